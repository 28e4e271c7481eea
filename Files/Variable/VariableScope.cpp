/*
 * Reads, writes and deletes variables along a chain of scope objects that starts at
 * JS_GlobalEnvironment and follows m_pEnclosingScope. Each operation looks for the first object
 * whose cell is set; unset cells count as absent, so the search passes on outwards. Accessor
 * objects found in a cell are run through their getter or setter instead of being read or
 * replaced.
 */
#include "Files/Variable/VariableScope.h"

#include "Files/Base/ArrayOps.h"
#include "Files/Base/ObjectBase.h"
#include "Files/Base/OwnerStack.h"
#include "Files/Base/RValue.h"
#include "Files/Javascript/JS_Runtime.h"
#include "Files/Javascript/JS_Realm.h"
#include "Files/Variable/VariableCell.h"

namespace
{
bool IsAccessor(const RValue* value)
{
    return value->Kind() == KIND_OBJECT && value->pObj != nullptr && value->pObj->m_objectKind == OBJECT_KIND_ACCESSOR;
}

// Reads cell with the index into out; true when the read gave a set value.
bool ReadsSet(RValue* cell, int arrayIndex, RValue* out)
{
    // out is released first, so it must already hold a valid value when it comes in.
    RValue_Release(out);
    out->kind = KIND_UNSET;
    // An unset cell holds nothing at any index; indexing it would report a non-array.
    if (cell->Kind() == KIND_UNSET) return false;
    return Array_GetValue(out, cell, arrayIndex) && out->Kind() != KIND_UNSET;
}
} // namespace

bool Variable_Scope_GetValue(int id, int arrayIndex, RValue* out)
{
    RValue_Release(out);
    out->kind = KIND_UNSET;
    for (TKObjectBase* scope = JS_GlobalEnvironment; scope != nullptr; scope = scope->m_pEnclosingScope)
    {
        if (!Variable_HasVariables(scope)) continue;
        RValue* cell = Variable_CellOf(scope, id);
        if (cell == nullptr || !ReadsSet(cell, arrayIndex, out)) continue;
        if (IsAccessor(out))
        {
            // The accessor is moved to a local because the getter writes its result into out,
            // where the accessor was.
            RValue accessor = *out;
            JS_CallGetter(scope, out, &accessor);
            RValue_Release(&accessor);
        }
        return true;
    }
    RValue_Release(out);
    out->kind = KIND_UNSET;
    return false;
}

void Variable_Scope_SetValue(int id, int arrayIndex, RValue* value)
{
    // When no object holds the variable, the write falls back to the start of the chain.
    TKObjectBase* target = JS_GlobalEnvironment;
    for (TKObjectBase* scope = JS_GlobalEnvironment; scope != nullptr; scope = scope->m_pEnclosingScope)
    {
        RValue* cell = Variable_HasVariables(scope) ? Variable_CellOf(scope, id) : nullptr;
        // Looks at the cell as a whole, not at the element: an array without an entry at
        // arrayIndex still receives the write.
        if (cell != nullptr && cell->Kind() != KIND_UNSET)
        {
            target = scope;
            break;
        }
    }
    if (target == nullptr || !Variable_HasVariables(target)) return;
    RValue* cell = Variable_CellOf(target, id);
    if (cell == nullptr) return;
    if (IsAccessor(cell))
    {
        JS_CallSetter(target, value, cell);
        return;
    }
    VM_PushOwner(target);
    // The kind and flags are noted before the write, since Array_SetValue works on this very cell;
    // the flags are put back afterwards.
    const bool wasUnset = cell->Kind() == KIND_UNSET;
    const uint32_t flags = cell->flags;
    Array_SetValue(cell, value, arrayIndex);
    cell->flags = wasUnset ? RVALUE_FLAGS_ALL : flags;
    VM_PopOwner();
}

bool Variable_Scope_Delete(int id, int arrayIndex)
{
    for (TKObjectBase* scope = JS_GlobalEnvironment; scope != nullptr; scope = scope->m_pEnclosingScope)
    {
        if (!Variable_HasVariables(scope)) continue;
        RValue* cell = Variable_CellOf(scope, id);
        if (cell == nullptr) continue;
        RValue read;
        const bool held = ReadsSet(cell, arrayIndex, &read);
        RValue_Release(&read);
        // Unlike the write, this tests the element itself, so an array lacking that index lets the
        // search go on to the enclosing scope.
        if (!held) continue;
        // The flag belongs to the whole cell, so it also guards each single element.
        if ((cell->flags & RVALUE_FLAG_CONFIGURABLE) == 0) return false;
        RValue unset;
        unset.kind = KIND_UNSET;
        VM_PushOwner(scope);
        Array_SetValue(cell, &unset, arrayIndex);
        VM_PopOwner();
        return true;
    }
    return true;
}
