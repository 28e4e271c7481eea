/*
 * Runtime built-ins that compiled script calls for scope objects, instanceof and literals. Each
 * one leaves its answer in result, mostly through JS_SetObjectValue, which releases the old
 * payload first. The literal built-ins create their object, store it in result and then fill it
 * from the argument list. The instanceof built-in raises script errors and hands the actual test
 * to the hook of the right-hand function.
 */
#include "Files/Javascript/JS_ObjectLiterals.h"

#include "Files/Base/OwnerStack.h"
#include "Files/Code/Builtins.h"
#include "Files/Javascript/JS_Object.h"
#include "Files/Javascript/JS_Prototypes.h"

namespace
{
void SetObject(RValue& result, CInstance* instance)
{
    // The cast only works if the TKObjectBase part of an instance sits at its start address.
    JS_SetObjectValue(&result, reinterpret_cast<TKObjectBase*>(instance));
}
} // namespace

TK_BUILTIN(F_JS_This)
{
    SetObject(result, self);
}

TK_BUILTIN(F_JS_Other)
{
    SetObject(result, other);
}

TK_BUILTIN(F_JS_Null)
{
    RValue_Release(&result);
    result.kind = KIND_NULL;
}

TK_BUILTIN(F_JS_GlobalScope)
{
    JS_SetObjectValue(&result, JS_GlobalObject());
}

TK_BUILTIN(F_JS_InstanceOf)
{
    // The operands arrive reversed: args[1] is the left-hand side and args[0] the right. Testing
    // argc here also covers the read of args[0] below.
    if (argc < 2 || args[1].Kind() == KIND_UNSET)
    {
        JS_ThrowReferenceError("lhs of instanceof does not exist");
        return;
    }
    if (args[0].Kind() == KIND_UNSET)
    {
        JS_ThrowReferenceError("rhs of instanceof does not exist");
        return;
    }
    // The answer starts as false, so a null right-hand object and the TypeErrors below all leave a
    // valid bool behind.
    RValue_Release(&result);
    result.kind = KIND_BOOL;
    result.val = 0.0;
    if (args[0].Kind() != KIND_OBJECT)
    {
        JS_ThrowTypeError("Trying to look for instances of something which isn't an object");
        return;
    }
    TKObjectBase* constructor = args[0].pObj;
    if (constructor == nullptr) return;
    if (!JS_IsMethod(constructor))
    {
        JS_ThrowTypeError("Trying to find instances of something which isn't a function (2)");
        return;
    }
    JSHasInstance hasInstance = JS_GetHasInstance(constructor);
    if (hasInstance == nullptr)
    {
        JS_ThrowTypeError("Trying to find instances of something which isn't a function (1)");
        return;
    }
    const int answer = hasInstance(constructor, &args[1]);
    if (answer == 2)
    {
        JS_ThrowTypeError("Left-hand side of instanceof is not an object");
        return;
    }
    result.val = answer == 1 ? 1.0 : 0.0;
}

TK_BUILTIN(F_JS_NewObject)
{
    TKObjectBase* object = JS_NewPlainObject();
    JS_SetObjectValue(&result, object);
    // Arguments are name and value pairs. With argc 5 the loop handles 0/1 and 2/3, and the
    // unpaired args[4] is ignored. A pair whose name is not a string is skipped.
    for (int i = 0; i + 1 < argc; i += 2)
    {
        if (args[i].Kind() != KIND_STRING) continue;
        JS_SetMember(object, JS_StringText(&args[i]), &args[i + 1], JS_ATTR_ALL);
    }
}

TK_BUILTIN(F_JS_NewProperty)
{
    TKObjectBase* pair = JS_NewAccessorPair();
    JS_SetObjectValue(&result, pair);
    for (int slot = 0; slot < 2; slot++)
    {
        const int argument = slot == 0 ? 1 : 0; // the getter comes second
        // A missing or non-function argument becomes a null accessor, so both slots are written in
        // either case.
        const RValue* value = argument < argc ? &args[argument] : nullptr;
        JS_SetAccessor(pair, slot, value != nullptr && JS_IsFunctionValue(value) ? value->pObj : nullptr);
    }
}
