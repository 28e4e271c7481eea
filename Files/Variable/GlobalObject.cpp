/*
 * Owns the single global object and maps a variable id to its cell for reads and writes. A read
 * that comes back unset falls through to the built-in function table, so a function's name can be
 * used as a value. A write runs with the global object pushed as owner and settles the cell's
 * flags afterwards.
 */
#include "Files/Variable/GlobalObject.h"

#include "Files/Base/ArrayOps.h"
#include "Files/Base/ObjectBase.h"
#include "Files/Base/OwnerStack.h"
#include "Files/Base/ScriptRef.h"
#include "Files/Code/Builtins.h"
#include "Files/Variable/VariableCell.h"
#include "Files/Variable/VariableNames.h"

TKObjectBase* g_pGlobalObject = nullptr;

TKObjectBase* Variable_CreateGlobalObject(int slotCount)
{
    if (g_pGlobalObject != nullptr) TKObjectBase::Free(g_pGlobalObject);
    // Without slots it keeps its members by name: a recycled object's kept slot block would leave no place for the
    // members whose ids fall past that block's end.
    g_pGlobalObject = TKObjectBase::Allocate(slotCount, KIND_UNSET, slotCount > 0);
    return g_pGlobalObject;
}

bool Variable_Global_GetValue(int id, int arrayIndex, RValue* out)
{
    RValue* cell = Variable_CellOf(g_pGlobalObject, id);
    if (cell == nullptr) return false;
    const bool result = Array_GetValue(out, cell, arrayIndex);
    // The fetched value is tested, not the cell, so an unset result at arrayIndex also reaches the
    // name lookup.
    if (out->Kind() != KIND_UNSET) return result;
    const char* name = Code_Variable_GetGlobalName(id - VARIABLE_ID_BASE);
    int function = -1;
    if (name == nullptr || !Builtin_FindByName(name, &function) || function < 0 || function >= CALLABLE_SCRIPT_BASE)
        return result;
    BuiltinFunc entry = nullptr;
    Builtin_GetByIndex(function, nullptr, &entry, nullptr, nullptr);
    RValue_NewScriptRef(out);
    static_cast<CScriptRef*>(out->pObj)->m_pNativeFunc = entry;
    return true;
}

void Variable_Global_SetValue(int id, int arrayIndex, RValue* value)
{
    VM_PushOwner(g_pGlobalObject);
    if (RValue* cell = Variable_CellOf(g_pGlobalObject, id))
    {
        // Both are read before the store, which may change them; a cell that already held a value
        // gets its old flags back.
        const bool wasUnset = cell->Kind() == KIND_UNSET;
        const uint32_t flags = cell->flags;
        Array_SetValue(cell, value, arrayIndex);
        cell->flags = wasUnset ? RVALUE_FLAGS_ALL : flags;
    }
    VM_PopOwner();
}
