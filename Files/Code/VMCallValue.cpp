// The call of a function value (the call instruction with a variable first type), as compiled ECMAScript calls a
// function held in a variable or a property: the function value on top of the stack, the this value below it, then
// the n arguments (argument 0 on top). A compiled script function is entered in the running frame like any script
// call; a built-in runs at once; a bound function goes through the runtime's call of its target.
#include "Files/Base/ObjectBase.h"
#include "Files/Base/ObjectRecycle.h"
#include "Files/Base/OwnerStack.h"
#include "Files/Base/ScriptRef.h"
#include "Files/Code/Code.h"
#include "Files/Code/ErrorRaise.h"
#include "Files/Code/VMHandlers.h"
#include "Files/Code/VMVariableRef.h"
#include "Files/Javascript/JS_Runtime.h"
#include "Files/Script/Script.h"

#include <cstddef>
#include <cstring>
#include <vector>

namespace
{
// Ends a call that runs nothing: the function value, the this value and the arguments give way to undefined.
uint8_t* Abandon(int n, uint8_t* sp)
{
    RValue result;
    result.kind = KIND_UNDEFINED;
    return VM_ReplaceArguments(sp, n + 2, &result);
}

// The this of the call: the function's bound this, an object or pointer as it is, else the value as an object.
// Null (after the error report) when the value has no object form.
TKObjectBase* ThisObject(const CScriptRef* function, const RValue& value, SVMFrame* frame)
{
    if (function->m_boundThis.Kind() == KIND_OBJECT) return function->m_boundThis.pObj;
    if (value.Kind() == KIND_OBJECT) return value.pObj;
    if (value.Kind() == KIND_PTR) return static_cast<TKObjectBase*>(value.ptr);
    RValue object;
    object.kind = KIND_UNDEFINED;
    if (F_JS_ToObject(&object, &value) == JS_OK && object.Kind() == KIND_OBJECT) return object.pObj;
    VM_ErrorWithFrame(frame, "could not convert rvalue of kind=%d to object", static_cast<int>(value.Kind()));
    return nullptr;
}

// Runs a built-in or a bound function with the arguments in place (through an aligned copy when they are not on an
// 8-byte boundary) and puts its result where the call's items were.
uint8_t* CallNow(CScriptRef* function, TKObjectBase* thisObject, int n, uint8_t* sp, SVMFrame* frame)
{
    uint8_t* at = sp + 32;
    auto* args = reinterpret_cast<RValue*>(at);
    std::vector<RValue> aligned;
    if (n > 0 && reinterpret_cast<uintptr_t>(at) % alignof(RValue) != 0)
    {
        aligned.resize(static_cast<size_t>(n));
        std::memcpy(static_cast<void*>(aligned.data()), at, sizeof(RValue) * static_cast<size_t>(n));
        args = aligned.data();
    }
    RValue result;
    result.kind = KIND_UNDEFINED;
    if (function->m_pNativeFunc != nullptr)
    {
        VM_PushOwner(nullptr);
        function->m_pNativeFunc(result, reinterpret_cast<CInstance*>(thisObject),
                                reinterpret_cast<CInstance*>(frame->other), n, args);
        VM_PopOwner();
    }
    else
        JS_CallFunction(thisObject, &result, function, n, args);
    if (!aligned.empty()) std::memcpy(at, static_cast<const void*>(aligned.data()), sizeof(RValue) * aligned.size());
    CurrentFrame = frame;
    return VM_ReplaceArguments(sp, n + 2, &result);
}

// Enters a compiled script function in the frame. Its arguments are laid out to end where the given ones end (so
// its result lands where the call's deepest item was), filled up with undefined to the function's "length".
uint8_t* EnterScript(CScriptRef* function, const SVMCode* code, TKObjectBase* thisObject, int n, uint8_t* sp,
                     SVMFrame* frame)
{
    const int length = function->m_length >= 0 ? function->m_length : JS_FunctionLength(function);
    const int count = n > length ? n : length;
    // The function and this values are no longer needed once the this object is found (an object or a new wrapper).
    VM_ReleaseAt(sp);
    VM_ReleaseAt(sp + 16);
    const std::ptrdiff_t padding = 16 * static_cast<std::ptrdiff_t>(count) - 32;
    if (sp - padding - frame->stackBlock < VM_STACK_GROW_MARGIN)
    {
        uint8_t* grown = VM_GrowStackBlock(frame, sp, static_cast<int32_t>(padding + VM_STACK_GROW_MARGIN));
        // No stack left (the frame is stopped): the call gives real 0 in place of its items.
        if (grown == nullptr) return VM_CallNothing(sp, n + 2);
        sp = grown;
    }
    uint8_t* end = sp + 32 + 16 * static_cast<std::ptrdiff_t>(n);
    uint8_t* args = end - 16 * static_cast<std::ptrdiff_t>(count);
    if (count != n) std::memmove(args, end - 16 * n, 16 * static_cast<size_t>(n));
    for (int i = n; i < count; ++i)
    {
        RValue undefined;
        undefined.kind = KIND_UNDEFINED;
        VM_StoreValue(args + 16 * i, &undefined);
    }

    TKObjectBase* locals = nullptr;
    if (code->buffer->m_pHandlers == nullptr) code->buffer->Predecode();
    if ((code->codeFlags & 4u) == 0 && !VM_LocalsUnreached(code->buffer, frame))
    {
        locals = ObjectBase_AllocateFast(VM_LocalSlotsFor(code->buffer, code->localCount), KIND_UNSET);
        locals->m_pClassName = "Locals";
        if (function->m_scope.Kind() == KIND_OBJECT) locals->m_pEnclosingScope = function->m_scope.pObj;
    }
    RValue arguments;
    arguments.kind = KIND_UNSET;
    if ((code->codeFlags & 1u) != 0)
    {
        std::vector<RValue> list(static_cast<size_t>(count));
        if (count > 0) std::memcpy(static_cast<void*>(list.data()), args, sizeof(RValue) * list.size());
        JS_CreateArgumentsObject(&arguments, function, count, list.data(), false);
    }
    const int32_t depth = frame->callDepth;
    uint8_t* top = VM_CallScript(code, count, reinterpret_cast<RValue*>(args), frame, args, locals,
                                 arguments.Kind() == KIND_OBJECT ? arguments.pObj : nullptr);
    if (frame->callDepth == depth)
    {
        // Nothing was entered (no stack left, or the frame stopped): the caller's level goes on with its own locals.
        if (locals != nullptr) ObjectBase_FreeFast(locals);
        return top;
    }
    // A locals object made here is freed by the return unless functions made inside the call captured it.
    if (locals != nullptr && (code->codeFlags & 2u) == 0) frame->localsGiven = 0;
    frame->self = thisObject;
    return top;
}
} // namespace

uint8_t* VM_CallValue(int n, uint8_t* sp, SVMFrame* frame)
{
    RValue value, thisValue;
    VM_LoadValue(sp, &value);
    VM_LoadValue(sp + 16, &thisValue);
    if (value.Kind() == KIND_UNSET)
    {
        JS_ThrowReferenceError("Invalid callv target");
        return Abandon(n, sp);
    }
    if (value.Kind() != KIND_OBJECT || value.pObj == nullptr || !JS_IsMethod(value.pObj))
    {
        if (!BadReferenceSwitch) JS_ThrowTypeError("Invalid callv target #2");
        return Abandon(n, sp);
    }
    auto* function = static_cast<CScriptRef*>(value.pObj);
    const CCode* code = function->m_pScript != nullptr ? function->m_pScript->GetCode() : nullptr;
    if (code == nullptr && function->m_pNativeFunc == nullptr && JS_BoundTargetOf(function) == nullptr)
    {
        JS_ThrowTypeError("Invalid callv target #1");
        return Abandon(n, sp);
    }
    TKObjectBase* thisObject = ThisObject(function, thisValue, frame);
    if (thisObject == nullptr) return Abandon(n, sp);
    if (code == nullptr) return CallNow(function, thisObject, n, sp, frame);
    if (code->m_vmCode.buffer == nullptr) return Abandon(n, sp); // a script without bytecode gives undefined
    return EnterScript(function, &code->m_vmCode, thisObject, n, sp, frame);
}

VM_HANDLER(DoCallValue)
{
    (void)operand;
    return VM_CallValue(static_cast<int>(word & 0xFFFF), sp, frame);
}
