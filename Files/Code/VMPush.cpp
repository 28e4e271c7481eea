// The general push: constants carried by the instruction and variables of every scope.
#include "Files/Object/ObjectTable.h"
#include "Files/Base/ArrayOps.h"
#include "Files/Base/ObjectBase.h"
#include "Files/Base/OwnerStack.h"
#include "Files/Base/ValueString.h"
#include "Files/Code/ErrorRaise.h"
#include "Files/Code/VMInline.h"
#include "Files/Code/VMVariableRef.h"
#include "Files/Variable/BuiltinVariables.h"
#include "Files/Variable/DeclaredGlobals.h"
#include "Files/Variable/GlobalObject.h"
#include "Files/Variable/VariableAccess.h"
#include "Files/Variable/VariableNames.h"
#include "Files/Variable/VariableScope.h"
#include "Files/Javascript/JS_Runtime.h"
#include "Files/Object/ObjectTable.h"
#include "Files/Runner/StringChunk.h"

#include <cstdio>
#include <new>

const char* const* g_VMExpressionStrings = nullptr;
uint32_t g_VMExpressionStringCount = 0;

namespace
{
// Reads variable ref.id of the target into cell; false when the read failed.
bool ReadByTarget(const SVMVariableRef& ref, SVMFrame* frame, RValue* cell)
{
    switch (ref.target)
    {
        case -1:
            return Variable_GetValue(frame->self, ref.id, ref.index, cell);
        case -2:
            return Variable_GetValue(frame->other, ref.id, ref.index, cell);
        case -4:
            InstanceNotFound = true;
            return false;
        case -5:
            return Variable_Global_GetValue(ref.id, ref.index, cell);
        case -6:
            return Variable_IsDeclaredGlobal(ref.id) ? Variable_Global_GetValue(ref.id, ref.index, cell)
                                                     : Variable_GetValue(frame->self, ref.id, ref.index, cell);
        case -7:
            if (frame->locals == nullptr || frame->locals->m_slotCount == 0) return false;
            return Array_GetValue(cell, VM_ObjectSlot(frame->locals, ref.id - 100000), ref.index);
        case -8:
            if (ref.id >= 100000 && frame->locals != nullptr &&
                Array_GetValue(cell, VM_ObjectSlot(frame->locals, ref.id - 100000), ref.index))
                return true;
            return Variable_GetValue(frame->self, ref.id, ref.index, cell);
        case -13:
        {
            const int n = ref.id & 0xFF;
            if (((ref.id >> 8) & 0xFF) != 0 || n >= CurrentArgCount) return false;
            RValue argument;
            VM_LoadValue(reinterpret_cast<const uint8_t*>(CurrentArgs + n), &argument);
            new (cell) RValue(argument);
            return true;
        }
        case -11:
            return Variable_Scope_GetValue(ref.id, ref.index, cell);
        case -12:
        {
            // The innermost of the running function's locals and its enclosing scopes that holds the variable.
            const int slot = ref.id - 100000;
            for (TKObjectBase* scope = frame->locals; scope != nullptr; scope = scope->m_pEnclosingScope)
            {
                if (slot < 0 || static_cast<uint32_t>(slot) >= scope->m_slotCount) continue;
                RValue read;
                if (Array_GetValue(&read, VM_ObjectSlot(scope, slot), ref.index) && read.Kind() != KIND_UNSET)
                {
                    *cell = read;
                    RValue_Release(&read);
                    return true;
                }
                RValue_Release(&read);
            }
            return false;
        }
        case -14:
            return true;
        default:
            return Variable_GetValueByTarget(ref.target, ref.id, ref.index, cell);
    }
}

// A failed read names why it failed; a read that worked but found the variable never set says so (with the object
// model on an unset value is pushed as it is).
void ReportRead(const SVMVariableRef& ref, SVMFrame* frame, RValue* cell, bool ok)
{
    const char* name = Code_Variable_GetName(frame->name, ref.target, ref.id);
    if (ok)
    {
        if (cell->kind == KIND_UNSET && !VM_ObjectModelOn())
            VM_ErrorWithFrame(frame, "Variable %s.%s(%d, %d) not set before reading it.",
                              Variable_GetTargetObjectName(ref.target), name, ref.id, ref.index);
        return;
    }
    if (g_bArrayError)
        VM_ErrorWithFrame(frame, "Push :: Execution Error - Variable Index [%d,%d] out of range [%d,%d] - %d.%s(%d,%d)",
                          g_ArrayErrorRow, g_ArrayErrorColumn, g_ArrayErrorRowCount, g_ArrayErrorRowLength, ref.target,
                          name, ref.id, ref.index);
    else if (InstanceNotFound)
        VM_ErrorWithFrame(frame, "Unable to find any instance for object index '%d' name '%s'", ref.target,
                          Object_GetName(ref.target));
    else
        VM_ErrorWithFrame(frame, "Push :: Execution Error - Variable Get %d.%s(%d, %d)", ref.target, name, ref.id,
                          ref.index);
}

// A member of object looked up in the object and then along its prototype chain; an accessor's getter runs with the
// object as this. Undefined when no object on the chain has it.
void ReadMember(TKObjectBase* object, const SVMVariableRef& ref, RValue* result)
{
    result->kind = KIND_UNSET;
    for (TKObjectBase* at = object; at != nullptr && result->Kind() == KIND_UNSET; at = at->m_pPrototype)
    {
        if (RValue* cell = VM_OwnMember(at, ref.id - 100000)) Array_GetValue(result, cell, ref.index);
    }
    if (result->Kind() == KIND_OBJECT && result->pObj != nullptr && result->pObj->m_objectKind == OBJECT_KIND_ACCESSOR)
    {
        RValue accessor = *result;
        JS_CallGetter(object, result, &accessor);
        RValue_Release(&accessor);
    }
    if (result->Kind() == KIND_UNSET) result->kind = KIND_UNDEFINED;
}

// Target -9: a member of the script object held in the value on top of the stack (a primitive value is read through
// its object form); the container's place receives the result.
uint8_t* PushMember(const SVMVariableRef& ref, uint8_t* sp, SVMFrame* frame)
{
    RValue container;
    VM_LoadValue(sp, &container);
    const uint32_t kind = container.Kind();
    // An object's own member holding a plain number or an object other than an accessor is copied as it is.
    if (ref.index == VM_NO_INDEX && VM_PushMemberFast(ref.id - 100000, sp)) return sp;
    RValue result;
    result.kind = KIND_UNDEFINED;
    if ((kind == KIND_OBJECT || kind == KIND_PTR) && container.pObj != nullptr)
        ReadMember(container.pObj, ref, &result);
    else if (kind == KIND_UNDEFINED || kind == KIND_UNSET || !VM_ObjectModelOn())
    {
        // A tolerated bad reference reads as undefined; otherwise the read throws (an error report without the
        // ECMAScript runtime).
        if (!BadReferenceSwitch)
        {
            char text[2048];
            std::snprintf(text, sizeof text, "Variable %s.%s(%d, %d) cannot be resolved.", "<unknown_object>",
                          Code_Variable_GetName(frame->name, ref.target, ref.id), ref.id, ref.index);
            if (!VM_ObjectModelOn())
                VM_ErrorWithFrame(frame, "%s", text);
            else if (kind == KIND_UNDEFINED)
                JS_ThrowTypeError(text);
            else
                JS_ThrowReferenceError(text);
        }
    }
    else if (kind != KIND_OBJECT && kind != KIND_PTR)
    {
        RValue object;
        object.kind = KIND_UNDEFINED;
        if (F_JS_ToObject(&object, &container) == JS_OK && object.Kind() == KIND_OBJECT)
            ReadMember(object.pObj, ref, &result);
        else
            JS_ThrowTypeError("unable to convert to object");
        RValue_Release(&object);
    }
    RValue_Release(&container);
    VM_StoreValue(sp, &result);
    return sp;
}

// A property of an object by a key of any kind, taken as its text (an Array's own hook reads the elements).
void ReadByKey(TKObjectBase* object, RValue* key, RValue* result)
{
    result->kind = KIND_UNDEFINED;
    RValue text;
    text.kind = KIND_UNDEFINED;
    if (F_JS_ToString(&text, key) == JS_OK && text.Kind() == KIND_STRING)
        JS_GetPropertyValue(object, result, JS_StringText(&text));
    else if (!JS_ExceptionPending)
        JS_ThrowTypeError("could not convert array-style access key to a string");
    RValue_Release(&text);
    if (result->Kind() == KIND_UNSET) result->kind = KIND_UNDEFINED;
}

uint8_t* PushVariable(uint32_t word, uint8_t* sp, const uint8_t* operand, SVMFrame* frame)
{
    SVMVariableRef ref;
    sp = VM_DecodeVariableRef(word, sp, operand, &ref);
    if (ref.target == -9) return PushMember(ref, sp, frame);
    if (ref.target == -10)
    {
        // Element of an array held on the stack: the container on top, the key below it.
        RValue containerValue, keyValue;
        VM_LoadValue(sp, &containerValue);
        VM_LoadValue(sp + 16, &keyValue);
        RValue* container = &containerValue;
        RValue* key = &keyValue;
        RValue result;
        if (container->Kind() == KIND_ARRAY)
        {
            const int index = static_cast<int>(key->Kind() == KIND_INT32 ? key->v32 : key->val);
            if (!Array_GetValue(&result, container, index)) result.kind = KIND_UNDEFINED;
        }
        else if (container->Kind() == KIND_OBJECT && container->pObj != nullptr)
        {
            ReadByKey(container->pObj, key, &result);
        }
        else if (VM_ObjectModelOn() && JS_IsPrimitiveKind(container->Kind()))
        {
            // A text, number or boolean is read through its wrapper object: 'ab'[0] is "a", 'ab'["length"] 2;
            // undefined and null have none and read undefined, as before.
            RValue object;
            object.kind = KIND_UNDEFINED;
            if (F_JS_ToObject(&object, container) == JS_OK && object.Kind() == KIND_OBJECT)
                ReadByKey(object.pObj, key, &result);
            else
                result.kind = KIND_UNDEFINED;
            RValue_Release(&object);
        }
        else
        {
            result.kind = KIND_UNDEFINED;
            result.v64 = 0;
        }
        RValue_Release(container);
        RValue_Release(key);
        VM_StoreValue(sp + 16, &result);
        return sp + 16;
    }
    // A whole local holding a plain number is copied straight onto the stack.
    if ((ref.target == -7 || (ref.target == -8 && ref.id >= 100000)) && ref.index == VM_NO_INDEX &&
        frame->locals != nullptr && frame->locals->m_slotCount != 0)
    {
        const RValue* cell = VM_ObjectSlot(frame->locals, ref.id - 100000);
        const uint32_t kind = cell != nullptr ? cell->Kind() : KIND_UNSET;
        if (kind == KIND_REAL || kind == KIND_INT64 || kind == KIND_BOOL)
        {
            sp -= sizeof(RValue);
            VM_CopyCellWords(sp, cell);
            return sp;
        }
    }
    // So is an argument of the running script holding a plain number (an argument read takes no index).
    if (ref.target == -13 && ((ref.id >> 8) & 0xFF) == 0 && (ref.id & 0xFF) < CurrentArgCount)
    {
        const RValue* argument = CurrentArgs + (ref.id & 0xFF);
        const uint32_t kind = argument->Kind();
        if (kind == KIND_REAL || kind == KIND_INT64 || kind == KIND_BOOL)
        {
            sp -= sizeof(RValue);
            VM_CopyCellWords(sp, argument);
            return sp;
        }
    }
    RValue result;
    result.v64 = 0;
    result.flags = 0;
    result.kind = KIND_UNSET;
    InstanceNotFound = false;
    g_bArrayError = false;
    const bool ok = ReadByTarget(ref, frame, &result);
    if (!ok || result.kind == KIND_UNSET) ReportRead(ref, frame, &result, ok);
    sp -= sizeof(RValue);
    VM_StoreValue(sp, &result);
    return sp;
}
} // namespace

VM_HANDLER(DoPush)
{
    switch (VM_Type1(word))
    {
        case VMT_REAL:
        case VMT_LONG:
            sp -= 8;
            std::memcpy(sp, operand, 8);
            return sp;
        case VMT_FLOAT:
        case VMT_INT:
        case VMT_BOOL:
            sp -= 4;
            std::memcpy(sp, operand, 4);
            return sp;
        case VMT_VAR:
            return PushVariable(word, sp, operand, frame);
        case VMT_STRING:
            return VM_PushItem(sp, new CValueString(String_GetByIndex(VM_Read<uint32_t>(operand))));
        case VMT_EXPRSTRING:
        {
            const uint32_t index = VM_Read<uint32_t>(operand);
            const char* text = g_VMExpressionStrings != nullptr && index < g_VMExpressionStringCount
                                   ? g_VMExpressionStrings[index]
                                   : nullptr;
            return VM_PushItem(sp, text != nullptr ? new CValueString(text) : static_cast<CValueString*>(nullptr));
        }
        case VMT_SPECIAL:
            return VM_PushItem(sp, static_cast<int32_t>(static_cast<int16_t>(word & 0xFFFF)));
        default:
            return sp;
    }
}
