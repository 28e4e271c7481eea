#include "Files/Javascript/JS_ObjectLiterals.h"

#include "Files/Base/OwnerStack.h"
#include "Files/Javascript/JS_Object.h"
#include "Files/Javascript/JS_Prototypes.h"

namespace
{
void SetObject(RValue& result, CInstance* instance)
{
    JS_SetObjectValue(&result, reinterpret_cast<TKObjectBase*>(instance));
}
} // namespace

void F_JS_This(RValue& result, CInstance* self, CInstance*, int, RValue*)
{
    SetObject(result, self);
}

void F_JS_Other(RValue& result, CInstance*, CInstance* other, int, RValue*)
{
    SetObject(result, other);
}

void F_JS_Null(RValue& result, CInstance*, CInstance*, int, RValue*)
{
    RValue_Release(&result);
    result.kind = KIND_NULL;
}

void F_JS_GlobalScope(RValue& result, CInstance*, CInstance*, int, RValue*)
{
    JS_SetObjectValue(&result, JS_GlobalObject());
}

void F_JS_InstanceOf(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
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

void F_JS_NewObject(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    TKObjectBase* object = JS_NewPlainObject();
    JS_SetObjectValue(&result, object);
    for (int i = 0; i + 1 < argc; i += 2)
    {
        if (args[i].Kind() != KIND_STRING) continue;
        JS_SetMember(object, JS_StringText(&args[i]), &args[i + 1], JS_ATTR_ALL);
    }
}

void F_JS_NewProperty(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    TKObjectBase* pair = JS_NewAccessorPair();
    JS_SetObjectValue(&result, pair);
    for (int slot = 0; slot < 2; slot++)
    {
        const int argument = slot == 0 ? 1 : 0; // the getter comes second
        const RValue* value = argument < argc ? &args[argument] : nullptr;
        JS_SetAccessor(pair, slot, value != nullptr && JS_IsFunctionValue(value) ? value->pObj : nullptr);
    }
}
