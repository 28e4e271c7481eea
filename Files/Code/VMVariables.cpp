// Moving values between variables and the stack: the specialised pushes, the store (every target, delete forms),
// the local store, discarding and duplicating items.
#include "Files/Base/ArrayOps.h"
#include "Files/Base/ObjectBase.h"
#include "Files/Base/OwnerStack.h"
#include "Files/Base/ValueString.h"
#include "Files/Code/ErrorRaise.h"
#include "Files/Code/VMHandlers.h"
#include "Files/Code/VMInline.h"
#include "Files/Javascript/JS_Runtime.h"
#include "Files/Code/VMVariableRef.h"
#include "Files/Variable/BuiltinVariables.h"
#include "Files/Variable/DeclaredGlobals.h"
#include "Files/Variable/GlobalObject.h"
#include "Files/Variable/VariableAccess.h"
#include "Files/Variable/VariableNames.h"
#include "Files/Variable/VariableScope.h"

#include <cstdio>
#include <cstring>
#include <new>

uint8_t* VM_PushCopy(uint8_t* sp, const RValue* src)
{
    RValue copy(*src);
    sp -= sizeof(RValue);
    VM_StoreValue(sp, &copy);
    return sp;
}

RValue* VM_ObjectSlot(TKObjectBase* object, int slot)
{
    if (object->m_slots != nullptr && slot >= 0 && static_cast<uint32_t>(slot) < object->m_slotCount)
        return &object->m_slots[slot];
    return object->FindOrCreateVar(slot);
}

void VM_StoreArgumentsObject(TKObjectBase* locals, TKObjectBase* argumentsObject)
{
    if (VM_StoreNoArgumentsObject(locals, argumentsObject)) return;
    VM_PushOwner(locals);
    RValue* slot = VM_ObjectSlot(locals, 0);
    if (slot != nullptr)
    {
        RValue_Free(slot);
        slot->pObj = argumentsObject;
        slot->flags = 5;
        slot->kind = KIND_OBJECT;
        if (argumentsObject != nullptr) GC_WriteBarrier(VM_CurrentOwner(), argumentsObject);
    }
    VM_PopOwner();
}

uint8_t* VM_StackItemToValue(int type, uint8_t* item, RValue* value)
{
    value->flags = 0;
    value->v64 = 0;
    switch (type)
    {
        case VMT_REAL:
            value->val = VM_Read<double>(item);
            value->kind = KIND_REAL;
            return item + 8;
        case VMT_FLOAT:
            value->val = VM_Read<float>(item);
            value->kind = KIND_REAL;
            return item + 4;
        case VMT_INT:
            value->val = VM_Read<int32_t>(item);
            value->kind = KIND_REAL;
            return item + 4;
        case VMT_LONG:
            value->val = static_cast<double>(VM_Read<int64_t>(item));
            value->kind = KIND_REAL;
            return item + 8;
        case VMT_BOOL:
            value->val = VM_Read<int32_t>(item) != 0 ? 1.0 : 0.0;
            value->kind = KIND_BOOL;
            return item + 4;
        case VMT_VAR:
            VM_LoadValue(item, value);
            return item + 16;
        case VMT_STRING:
            value->pString = VM_Read<CValueString*>(item);
            value->kind = KIND_STRING;
            return item + 8;
        case VMT_UNDEFINED:
            value->kind = KIND_UNDEFINED;
            return item;
        default:
            value->kind = KIND_UNSET;
            return item;
    }
}

VM_HANDLER(DoPushLocal)
{
    const int id = static_cast<int>(VM_Read<uint32_t>(operand) & 0x0FFFFFFF);
    RValue* cell = frame->locals != nullptr ? VM_ObjectSlot(frame->locals, id - 100000) : nullptr;
    if (cell == nullptr || cell->kind == KIND_UNSET)
    {
        sp = VM_PushValue(sp, KIND_UNSET, 0.0);
        VM_ErrorWithFrame(frame, "local variable %s(%d, %d) not set before reading it.",
                          Code_Variable_GetName(frame->name, -7, id), id, VM_NO_INDEX);
        (void)word;
        return sp;
    }
    return VM_PushCopy(sp, cell);
}

VM_HANDLER(DoPushGlobal)
{
    (void)word;
    const int id = static_cast<int>(VM_Read<uint32_t>(operand) & 0x0FFFFFFF);
    RValue value;
    Variable_Global_GetValue(id, VM_NO_INDEX, &value);
    sp -= sizeof(RValue);
    VM_StoreValue(sp, &value);
    if (value.kind == KIND_UNSET)
        VM_ErrorWithFrame(frame, "global variable name '%s' index (%d) not set before reading it.",
                          Code_Variable_GetName(frame->name, -5, id), id);
    return sp;
}

VM_HANDLER(DoPushBuiltin)
{
    (void)word;
    const int index = static_cast<int>(VM_Read<uint32_t>(operand) & 0x0FFFFFFF);
    RValue value;
    value.val = 0.0;
    value.flags = 0;
    value.kind = KIND_REAL;
    const int count = BuiltinVariableCount;
    // Read with no instance: only the global built-ins can be; an instance's own variable has nothing to read and
    // stays 0 (its getter would read through a null instance).
    if (index >= FirstGlobalBuiltinVariable && index < count && BuiltinVariables[index].getter != nullptr)
        BuiltinVariables[index].getter(nullptr, ARRAY_NO_INDEX, &value);
    sp -= sizeof(RValue);
    VM_StoreValue(sp, &value);
    if (index >= count)
        VM_ErrorWithFrame(frame, "DoPushBuiltin :: variable index is out of range %d max is %d", index, count);
    return sp;
}

VM_HANDLER(DoPushImmediate)
{
    (void)operand;
    (void)frame;
    return VM_PushItem(sp, static_cast<int32_t>(static_cast<int16_t>(word & 0xFFFF)));
}

bool BadReferenceSwitch = false;

namespace
{
// The first cell of member id along an object's chain, when it holds an accessor pair; null otherwise.
const RValue* FindAccessorMember(TKObjectBase* object, int id)
{
    for (; object != nullptr; object = object->m_pPrototype)
    {
        const RValue* cell = object->FindOwnVar(id);
        if (cell == nullptr || cell->Kind() == KIND_UNSET) continue;
        return JS_IsAccessorPair(cell) ? cell : nullptr;
    }
    return nullptr;
}

// The store into a member of an object held on the stack. A property of an ECMAScript object keeps its attributes
// (a new one is enumerable, configurable and writable) and a read-only one its value; a new member of an object that
// is not extensible becomes undefined.
void StoreMember(TKObjectBase* target, const SVMVariableRef& ref, RValue* value)
{
    RValue* cell = target->FindOrCreateVar(ref.id - 100000);
    const bool runtimeObject = target->m_defineOwnProperty != nullptr;
    const bool isNew = cell->Kind() == KIND_UNSET;
    if (runtimeObject && !isNew && (cell->flags & RVALUE_FLAG_WRITABLE) == 0) return;
    const uint32_t flags = isNew ? JS_ATTR_ALL : cell->flags;
    RValue undefined;
    undefined.kind = KIND_UNDEFINED;
    VM_PushOwner(target);
    Array_SetValue(cell, isNew && !target->IsExtensible() ? &undefined : value, ref.index);
    VM_PopOwner();
    if (runtimeObject) cell->flags = flags;
}

// The key of an element or property store or read as text (a new string value); false after the TypeError.
bool KeyText(const RValue* key, RValue* text)
{
    text->kind = KIND_UNDEFINED;
    if (F_JS_ToString(text, key) == JS_OK && text->Kind() == KIND_STRING) return true;
    RValue_Release(text);
    if (!JS_ExceptionPending) JS_ThrowTypeError("could not convert array-style access key to a string");
    return false;
}

// Second type of a store into target -12 that resets a local to undefined.
constexpr int kResetLocal = 9;
// The value a store pops, by the second type; false for a type without a value.
bool PopValue(int type, uint8_t** sp, RValue* value)
{
    value->flags = 0;
    value->v64 = 0;
    switch (type)
    {
        case VMT_REAL:
            value->val = VM_Read<double>(*sp);
            value->kind = KIND_REAL;
            *sp += 8;
            return true;
        case VMT_INT:
            value->val = VM_Read<int32_t>(*sp);
            value->kind = KIND_REAL;
            *sp += 4;
            return true;
        case VMT_LONG:
            value->v64 = VM_Read<int64_t>(*sp);
            value->kind = KIND_INT64;
            *sp += 8;
            return true;
        case VMT_BOOL:
            value->val = VM_Read<int32_t>(*sp) != 0 ? 1.0 : 0.0;
            value->kind = KIND_BOOL;
            *sp += 4;
            return true;
        case VMT_VAR:
            VM_LoadValue(*sp, value);
            *sp += 16;
            return true;
        case VMT_STRING:
            value->pString = VM_Read<CValueString*>(*sp);
            value->kind = KIND_STRING;
            *sp += 8;
            return true;
        default:
            return false;
    }
}

// The stack swap form of the store (first type 15): the top item (its size from the second type) moves below the
// next k bytes (k: bits 0-7, a signed count of 4-byte words), which move up to the top; then the stack pointer rises
// by bits 8-15 (a signed count of words). The verifier admits only forms that move and drop whole items.
uint8_t* PopSwap(uint32_t word, uint8_t* sp)
{
    const int size = VM_StackItemSizeInline(VM_Type2(word));
    const int k = static_cast<int8_t>(word & 0xFF) * 4;
    uint8_t item[16];
    std::memcpy(item, sp, static_cast<size_t>(size));
    if (k > 0) std::memmove(sp, sp + size, static_cast<size_t>(k));
    std::memcpy(sp + k, item, static_cast<size_t>(size));
    return sp + static_cast<int8_t>((word >> 8) & 0xFF) * 4;
}

// Target -12: the innermost of the running function's locals and its enclosing scopes whose cell of the slot is set.
bool StoreEnclosingLocal(const SVMVariableRef& ref, RValue* value, uint8_t** sp, bool isDelete, SVMFrame* frame)
{
    if (frame->locals == nullptr)
    {
        if (isDelete) *sp = VM_PushValue(*sp, KIND_BOOL, 0.0);
        return true;
    }
    const int slot = ref.id - 100000;
    for (TKObjectBase* scope = frame->locals; scope != nullptr; scope = scope->m_pEnclosingScope)
    {
        if (slot < 0 || static_cast<uint32_t>(slot) >= scope->m_slotCount) continue;
        RValue* cell = VM_ObjectSlot(scope, slot);
        if (cell == nullptr || cell->Kind() == KIND_UNSET) continue;
        if (isDelete)
        {
            const bool configurable = (cell->flags & RVALUE_FLAG_CONFIGURABLE) != 0;
            *sp = VM_PushValue(*sp, KIND_BOOL, configurable ? 1.0 : 0.0);
            if (!configurable) return true;
            RValue undefined;
            undefined.kind = KIND_UNDEFINED;
            VM_PushOwner(scope);
            Array_SetValue(cell, &undefined, ref.index);
            VM_PopOwner();
            return true;
        }
        VM_PushOwner(scope);
        Array_SetValue(cell, value, ref.index);
        VM_PopOwner();
        return true;
    }
    if (isDelete) *sp = VM_PushValue(*sp, KIND_BOOL, 0.0);
    return isDelete;
}

// Throws the ECMAScript error of the kind. Without the object model no realm gives a thrown error its text, so the
// same text is reported as an interpreter error instead.
void RaiseScriptError(void (*thrower)(const char*), const char* text, SVMFrame* frame)
{
    if (VM_ObjectModelOn())
        thrower(text);
    else
        VM_ErrorWithFrame(frame, "%s", text);
}

// A container of target -9 or -10 that holds no object (or array): the TypeError, or nothing while bad references
// are tolerated (a delete then leaves real 0).
void RefuseContainer(const char* format, const SVMVariableRef& ref, uint8_t** sp, bool isDelete, SVMFrame* frame)
{
    if (BadReferenceSwitch)
    {
        if (isDelete) *sp = VM_PushValue(*sp, KIND_REAL, 0.0);
        return;
    }
    char text[2048];
    std::snprintf(text, sizeof text, format, Variable_GetTargetObjectName(ref.target),
                  Code_Variable_GetName(frame->name, ref.target, ref.id), ref.id, ref.index);
    RaiseScriptError(JS_ThrowTypeError, text, frame);
}

// Deletes a member through the delete hook of the object (or the first one up its chain) and leaves the hook's
// result on the stack; without a hook, false.
void DeleteMember(TKObjectBase* object, const char* name, uint8_t** sp)
{
    RValue result;
    result.kind = KIND_BOOL;
    result.val = 0.0;
    if (JSDeletePropertyHook hook = JS_FindDeleteHook(object)) hook(object, &result, name, false);
    *sp -= sizeof(RValue);
    VM_StoreValue(*sp, &result);
}

// Target -9: the store into (or delete of) a member of the script object the container holds.
void StoreThroughObject(const SVMVariableRef& ref, RValue* container, RValue* value, uint8_t** sp, bool isDelete,
                        SVMFrame* frame)
{
    const uint32_t kind = container->Kind();
    if (isDelete && kind == KIND_UNSET)
    {
        RaiseScriptError(JS_ThrowReferenceError, "Cannot find variable to delete", frame);
        return;
    }
    if (kind != KIND_OBJECT && kind != KIND_PTR)
    {
        RefuseContainer("Variable %s.%s(%d, %d) cannot be resolved.", ref, sp, isDelete, frame);
        return;
    }
    TKObjectBase* target = container->pObj;
    if (target == nullptr)
    {
        if (isDelete) *sp = VM_PushValue(*sp, KIND_REAL, 0.0);
        return;
    }
    if (isDelete)
    {
        DeleteMember(target, Code_Variable_GetName(frame->name, ref.target, ref.id), sp);
        return;
    }
    // A member held as an accessor pair by the object or its prototypes is written through its setter.
    const RValue* accessor = FindAccessorMember(target, ref.id - 100000);
    if (accessor != nullptr)
    {
        RValue pair = *accessor;
        JS_CallSetter(target, value, &pair);
        RValue_Release(&pair);
    }
    else
        StoreMember(target, ref, value);
}

// Target -10: the store into an element of the array, or into (or delete of) the property named by the key of the
// object, that the container holds.
void StoreThroughKey(const SVMVariableRef& ref, RValue* container, RValue* key, RValue* value, uint8_t** sp,
                     bool isDelete, SVMFrame* frame)
{
    const uint32_t kind = container->Kind();
    if (isDelete && kind == KIND_UNSET)
    {
        RaiseScriptError(JS_ThrowReferenceError, "Cannot find variable to delete", frame);
        return;
    }
    if (kind == KIND_ARRAY)
    {
        if (!isDelete)
            Array_SetValue(container, value, static_cast<int>(key->Kind() == KIND_INT32 ? key->v32 : key->val));
        return;
    }
    if (kind != KIND_OBJECT)
    {
        RefuseContainer("Variable %s[%s](%d, %d) cannot be resolved.", ref, sp, isDelete, frame);
        return;
    }
    if (container->pObj == nullptr)
    {
        if (isDelete) *sp = VM_PushValue(*sp, KIND_REAL, 0.0);
        return;
    }
    RValue text;
    if (!KeyText(key, &text)) return;
    if (isDelete)
        DeleteMember(container->pObj, JS_StringText(&text), sp);
    else
    {
        // A property by key: through its setter when it is an accessor, else [[Put]].
        VM_PushOwner(container->pObj);
        JS_PutProperty(container->pObj, value, JS_StringText(&text), false);
        VM_PopOwner();
    }
    RValue_Release(&text);
}

// Stores value by target; false when the store failed.
bool Store(const SVMVariableRef& ref, RValue* value, uint8_t** sp, bool isDelete, SVMFrame* frame)
{
    switch (ref.target)
    {
        case -1:
            return isDelete || Variable_SetValue(frame->self, ref.id, ref.index, value);
        case -2:
            return isDelete || Variable_SetValue(frame->other, ref.id, ref.index, value);
        case -5:
            if (!isDelete) Variable_Global_SetValue(ref.id, ref.index, value);
            return true;
        case -6:
        case -8:
            if (isDelete) return true;
            if (Variable_IsDeclaredGlobal(ref.id))
            {
                Variable_Global_SetValue(ref.id, ref.index, value);
                return true;
            }
            return Variable_SetValue(frame->self, ref.id, ref.index, value);
        case -7:
        {
            TKObjectBase* locals = frame->locals;
            if (locals == nullptr)
            {
                if (isDelete) *sp = VM_PushValue(*sp, KIND_BOOL, 0.0);
                return true;
            }
            if (locals->m_slotCount == 0) return true;
            RValue* cell = VM_ObjectSlot(locals, ref.id - 100000);
            if (isDelete)
            {
                *sp = VM_PushValue(*sp, KIND_BOOL, cell != nullptr && cell->Kind() == KIND_UNDEFINED ? 1.0 : 0.0);
                return true;
            }
            if (cell == nullptr) return false;
            VM_PushOwner(locals);
            Array_SetValue(cell, value, ref.index);
            VM_PopOwner();
            return true;
        }
        case -13:
        {
            const int n = static_cast<int>(ref.refWord & 0xFF);
            const int level = static_cast<int>((ref.refWord >> 8) & 0xFF);
            if (isDelete)
            {
                *sp = VM_PushValue(*sp, KIND_BOOL, 0.0);
                return true;
            }
            if (level != 0)
            {
                VM_ErrorWithFrame(frame, "Unable to find any instance for argument scope '%d / %d'", n, level);
                return true;
            }
            if (n < CurrentArgCount)
            {
                uint8_t* at = reinterpret_cast<uint8_t*>(CurrentArgs + n);
                RValue argument;
                VM_LoadValue(at, &argument);
                argument = *value;
                VM_StoreValue(at, &argument);
            }
            return true;
        }
        case -11:
            if (isDelete)
                *sp = VM_PushValue(*sp, KIND_BOOL, Variable_Scope_Delete(ref.id, ref.index) ? 1.0 : 0.0);
            else
                Variable_Scope_SetValue(ref.id, ref.index, value);
            return true;
        case -12:
            return StoreEnclosingLocal(ref, value, sp, isDelete, frame);
        case -9:
        {
            // A member of the script object held in the value on the stack.
            RValue container;
            VM_LoadValue(*sp, &container);
            *sp += 16;
            StoreThroughObject(ref, &container, value, sp, isDelete, frame);
            RValue_Release(&container);
            return true;
        }
        case -10:
        {
            // Element of an array or property of an object held in a value on the stack: the container, then the key.
            RValue container, key;
            VM_LoadValue(*sp, &container);
            VM_LoadValue(*sp + 16, &key);
            *sp += 32;
            StoreThroughKey(ref, &container, &key, value, sp, isDelete, frame);
            RValue_Release(&container);
            RValue_Release(&key);
            return true;
        }
        default:
            if (ref.target >= 0) return isDelete || Variable_SetValueByTarget(ref.target, ref.id, ref.index, value);
            VM_ErrorWithFrame(frame, "Pop :: Execution Error - Variable references invalid object (%d).%s", ref.target,
                              Code_Variable_GetName(frame->name, ref.target, ref.id));
            return true;
    }
}

// Releases the containers a store of target -9 or -10 took from the stack (none: null).
void ReleaseContainers(uint8_t* containers, int32_t target)
{
    for (uint8_t* at = containers; at != nullptr && at < containers + (target == -10 ? 32 : 16); at += 16)
        VM_ReleaseAt(at);
}
} // namespace

VM_HANDLER(DoPop)
{
    const int t1 = VM_Type1(word);
    if (t1 == VMT_SPECIAL) return PopSwap(word, sp);
    if (t1 != VMT_INT && t1 != VMT_VAR)
    {
        VM_ErrorWithFrame(frame, "Pop :: Execution Error - Instruction malformed");
        VM_StopFrame(frame); // the value stays where the code expects it gone
        return sp;
    }
    const int t2 = VM_Type2(word);
    RValue value;
    bool haveValue = false;
    if (t1 == VMT_INT)
    {
        if (t2 == VMT_LONG)
        {
            // An int-typed store converts a long to a real.
            value.val = static_cast<double>(VM_Read<int64_t>(sp));
            value.flags = 0;
            value.kind = KIND_REAL;
            sp += 8;
        }
        else if (!PopValue(t2, &sp, &value))
        {
            VM_ErrorWithFrame(frame, "Pop :: Execution Engine");
            VM_StopFrame(frame); // the value stays where the code expects it gone
            return sp;
        }
        haveValue = true;
    }
    SVMVariableRef ref;
    if (haveValue && (word & VM_OPERAND_BIT) != 0 && (VM_Read<uint32_t>(operand) & 0x10000000u) != 0)
        value.flags &= ~RVALUE_FLAG_CONFIGURABLE;
    sp = VM_DecodeVariableRef(word, sp, operand, &ref);
    // The containers of targets -10 and -9 lie above the value of a variable-typed store.
    uint8_t* containers = nullptr;
    if (ref.target == -10 || ref.target == -9)
    {
        containers = sp;
        sp += ref.target == -10 ? 32 : 16;
    }
    bool isDelete = false;
    if (!haveValue && t2 == kResetLocal && ref.target == -12)
    {
        // Resets a local of the running function to undefined (slot 0 holds the arguments and stays).
        if (frame->locals != nullptr && ref.id != 100000)
        {
            if (RValue* cell = VM_ObjectSlot(frame->locals, ref.id - 100000))
            {
                RValue undefined;
                undefined.kind = KIND_UNDEFINED;
                Array_SetValue(cell, &undefined, ref.index);
            }
        }
        return sp;
    }
    if (!haveValue)
    {
        if (t2 == VMT_DELETE)
            isDelete = true;
        else if (!PopValue(t2, &sp, &value))
        {
            VM_ErrorWithFrame(frame, "Pop :: Execution Engine");
            VM_StopFrame(frame); // the value stays where the code expects it gone; the containers were taken
            ReleaseContainers(containers, ref.target);
            return sp;
        }
    }
    if (!isDelete && value.Kind() == KIND_UNSET && VM_ObjectModelOn())
    {
        // Nothing is stored from a variable that was never set.
        char text[2048];
        std::snprintf(text, sizeof text, "Attempting to set variable %s to an invalid value",
                      Code_Variable_GetName(frame->name, ref.target, ref.id));
        JS_ThrowReferenceError(text);
        ReleaseContainers(containers, ref.target);
        return sp;
    }
    if (containers != nullptr)
    {
        // Move the containers to where the store reads them, after the value has been taken.
        uint8_t* place = sp - (ref.target == -10 ? 32 : 16);
        std::memmove(place, containers, ref.target == -10 ? 32 : 16);
        sp = place;
    }
    g_bArrayError = false;
    uint8_t* const containersEnd = sp + (ref.target == -10 ? 32 : ref.target == -9 ? 16 : 0);
    const bool ok = Store(ref, &value, &sp, isDelete, frame);
    // A delete always leaves one result, whatever its target did, so the code after it finds the item it expects.
    if (isDelete && sp == containersEnd) sp = VM_PushValue(sp, KIND_BOOL, 0.0);
    if (g_bArrayError)
        VM_ErrorWithFrame(frame, "Pop :: Execution Error - Variable Index [%d,%d] out of range [%d,%d] - %d.%s(%d,%d)",
                          g_ArrayErrorRow, g_ArrayErrorColumn, g_ArrayErrorRowCount, g_ArrayErrorRowLength, ref.target,
                          Code_Variable_GetName(frame->name, ref.target, ref.id), ref.id, ref.index);
    else if (!ok)
        VM_ErrorWithFrame(frame, "Pop :: Execution Error - Variable set failed %s - read only variable?",
                          Code_Variable_GetName(frame->name, ref.target, ref.id));
    if (!isDelete) RValue_Release(&value);
    return sp;
}

VM_HANDLER(DoPopLocal)
{
    (void)word;
    const uint32_t w = VM_Read<uint32_t>(operand);
    int index = VM_NO_INDEX;
    if ((w & 0x80000000u) == 0)
    {
        index = VM_Read<int32_t>(sp);
        sp += 4;
    }
    if ((w & 0x20000000u) == 0) sp += 4;
    TKObjectBase* locals = frame->locals;
    if (index == VM_NO_INDEX && locals != nullptr && locals->m_slotCount != 0)
    {
        // A plain number stored whole over a cell that holds nothing counted is a copy of the bytes.
        const uint32_t kind = VM_KindAt(sp) & KIND_MASK;
        if (kind == KIND_REAL || kind == KIND_INT64 || kind == KIND_BOOL)
        {
            RValue* cell = VM_ObjectSlot(locals, static_cast<int>(w & 0x0FFFFFFF) - 100000);
            if (cell != nullptr && !RValue_IsCountedKind(cell->kind))
            {
                VM_CopyCellWords(cell, sp);
                return sp + 16;
            }
        }
    }
    else if (locals != nullptr && locals->m_slots != nullptr)
    {
        // The same for an element of an array the local holds, when the element can be written in place.
        const uint32_t kind = VM_KindAt(sp) & KIND_MASK;
        const uint32_t slot = (w & 0x0FFFFFFF) - 100000u;
        if ((kind == KIND_REAL || kind == KIND_INT64 || kind == KIND_BOOL) && slot < locals->m_slotCount &&
            Array_SetPlainFast(&locals->m_slots[slot], sp, index))
            return sp + 16;
    }
    RValue stackValue;
    VM_LoadValue(sp, &stackValue);
    RValue* value = &stackValue;
    if (locals != nullptr && locals->m_slotCount != 0)
    {
        VM_PushOwner(locals);
        Array_SetValue(VM_ObjectSlot(locals, static_cast<int>(w & 0x0FFFFFFF) - 100000), value, index);
        VM_PopOwner();
    }
    RValue_Release(value);
    return sp + 16;
}

VM_HANDLER(DoPopNull)
{
    if (word >= VM_BREAK_WORD_MIN) return DoBreak(word, sp, operand, frame);
    switch (VM_Type1(word))
    {
        case VMT_REAL:
        case VMT_LONG:
            return sp + 8;
        case VMT_STRING:
            if (CValueString* s = VM_Read<CValueString*>(sp)) s->Release();
            return sp + 8;
        case VMT_VAR:
            if (VM_KindAt(sp) == KIND_UNSET) VM_ErrorWithFrame(frame, "DoPopNull : Could not find variable");
            VM_ReleaseAt(sp);
            return sp + 16;
        case VMT_FLOAT:
        case VMT_INT:
        case VMT_BOOL:
            return sp + 4;
        default:
            return sp;
    }
}

VM_HANDLER(DoDup)
{
    (void)operand;
    const int type = static_cast<int>((word >> 16) & 0xFF);
    if ((word & 0xFF00) != 0)
    {
        if (type >= 7) return sp;
        if (type != VMT_VAR)
        {
            VM_Error("Argument type %d currently unhandled by DoDup swap mode", type);
            return sp;
        }
        // The top (bits 4-7) variables move below the next (bits 0-3) ones.
        const size_t top = ((word >> 4) & 0xF) * 16u;
        const size_t next = (word & 0xF) * 16u;
        uint8_t saved[15 * 16];
        std::memcpy(saved, sp, top);
        std::memmove(sp, sp + top, next);
        std::memcpy(sp + next, saved, top);
        return sp;
    }
    if (type > VMT_STRING) return sp;
    const int count = static_cast<int>(word & 0xFF) + 1;
    const int size = VM_StackItemSizeInline(type);
    (void)frame;
    // Deepest first, so the copies keep the order of the originals.
    uint8_t* originals = sp;
    for (int i = count - 1; i >= 0; --i)
    {
        uint8_t* source = originals + size * i;
        if (type == VMT_VAR)
        {
            RValue original;
            VM_LoadValue(source, &original);
            sp = VM_PushCopy(sp, &original);
            continue;
        }
        sp -= size;
        std::memcpy(sp, source, static_cast<size_t>(size));
        // Counted strings are duplicated with their reference count (DoPopNull releases each copy).
        if (type == VMT_STRING)
        {
            if (CValueString* s = VM_Read<CValueString*>(sp)) s->AddRef();
        }
    }
    return sp;
}
