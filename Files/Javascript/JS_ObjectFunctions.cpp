/*
 * Implements the Object constructor, the functions on it, the Object.prototype methods and the
 * Boolean and Number wrapper constructors. The functions on Object check argument 0 through
 * ObjectArgument, convert property names with NameOf and then work through the property operations
 * of JS_Object.h; the prototype methods take their object from self instead. Functions that go
 * through several properties first collect the names with OwnNames. A failure leaves an exception
 * pending and the builtin returns without storing its usual result, so a caller has to look at the
 * pending exception before it uses result.
 */
#include "Files/Javascript/JS_ObjectFunctions.h"

#include "Files/Base/StringValue.h"
#include "Files/Code/Builtins.h"
#include "Files/Code/ErrorRaise.h"
#include "Files/Javascript/JS_Array.h"
#include "Files/Javascript/JS_Conversions.h"
#include "Files/Javascript/JS_ForIn.h"
#include "Files/Javascript/JS_Function.h"
#include "Files/Javascript/JS_Object.h"
#include "Files/Javascript/JS_PropertyAccess.h"
#include "Files/Javascript/JS_TextObject.h"
#include "Files/Javascript/JS_Exceptions.h"
#include "Files/Support/Console.h"

#include <string>
#include <utility>
#include <vector>

namespace
{
// Releases the old payload before the kind changes, because afterwards result no longer tells what
// it held.
void SetBool(RValue& result, bool truth)
{
    RValue_Release(&result);
    result.kind = KIND_BOOL;
    result.val = truth ? 1.0 : 0.0;
}

// Argument 0 as an object; null (TypeError "NoMessage" raised) when it is none.
TKObjectBase* ObjectArgument(int argc, RValue* args)
{
    if (argc < 1 || args[0].Kind() != KIND_OBJECT || args[0].pObj == nullptr)
    {
        JS_ThrowTypeError("NoMessage");
        return nullptr;
    }
    return args[0].pObj;
}

// The text of a value by ToString into name; false when it failed (a 1 raises failure's TypeError).
bool NameOf(const RValue* value, std::string* name, const char* failure)
{
    // JS_EXCEPTION means that an exception is already pending, so only JS_NOT_APPLICABLE raises
    // failure's message here. In both cases name is left as it was.
    RValue text;
    const int code = F_JS_ToString(&text, value);
    if (code == JS_OK) *name = JS_StringText(&text);
    RValue_Release(&text);
    if (code == JS_NOT_APPLICABLE) JS_ThrowTypeError(failure);
    return code == JS_OK;
}

// Copies the names out before the caller acts on them, so a loop over the list can redefine
// properties or run getters without disturbing the walk over the object.
std::vector<std::string> OwnNames(TKObjectBase* object, bool enumerableOnly)
{
    std::vector<std::string> names;
    JS_ForEachOwnProperty(object, enumerableOnly,
                          [&names](const RValue& name) { names.push_back(JS_StringText(&name)); });
    return names;
}

void NamesArray(RValue& result, TKObjectBase* object, bool enumerableOnly)
{
    const std::vector<std::string> names = OwnNames(object, enumerableOnly);
    TKObjectBase* array = JS_NewArray(static_cast<uint32_t>(names.size()));
    // The array goes into result before it is filled, so it is already referenced while the loop
    // makes its strings.
    JS_SetObjectValue(&result, array);
    TKObjectBase* store = JS_ElementStore(array);
    for (size_t i = 0; i < names.size(); i++)
    {
        RValue name;
        name.kind = KIND_UNDEFINED;
        RValue_SetString(&name, names[i].c_str());
        JS_StoreWriteElement(store, static_cast<uint32_t>(i), &name, JS_ATTR_ALL);
        RValue_Release(&name);
    }
}

// Converts every enumerable own property of properties into a descriptor first, then defines them all on target;
// false with a TypeError raised when one does not convert or is refused.
bool DefineAll(TKObjectBase* target, TKObjectBase* properties)
{
    std::vector<std::pair<std::string, RValue>> list;
    bool ok = true;
    for (const std::string& name : OwnNames(properties, true))
    {
        RValue attributes;
        JS_GetPropertyValue(properties, &attributes, name.c_str());
        // A property that reads as unset by now, for example because an earlier getter removed it,
        // is passed over.
        if (attributes.Kind() == KIND_UNSET) continue;
        RValue descriptor;
        const int code = JS_ToPropertyDescriptor(&descriptor, &attributes);
        RValue_Release(&attributes);
        // Nothing has been defined on target yet when a conversion fails. The loop below still
        // runs, to release the descriptors gathered so far.
        if (code != 0)
        {
            ok = false;
            break;
        }
        list.emplace_back(name, descriptor);
        RValue_Release(&descriptor); // the list holds its own counted copy
    }
    for (auto& entry : list)
    {
        // After the first refusal ok stops further definitions while the releases go on.
        // Properties defined before the refusal stay on target.
        if (ok && JS_DefineOwnProperty(target, entry.first.c_str(), &entry.second, true) == 2) ok = false;
        RValue_Release(&entry.second);
    }
    if (!ok) JS_ThrowTypeError("NoMessage");
    return ok;
}

// Clears attribute bits of every own property and then the extensible bit (seal and freeze).
void Restrict(RValue& result, int argc, RValue* args, uint32_t clearedBits)
{
    // Calls the default define operation directly instead of going through the hook dispatch. Each
    // property is written back with its own value and fewer attribute bits, which that operation
    // accepts even for non-configurable properties, since bits are only taken away.
    TKObjectBase* object = ObjectArgument(argc, args);
    if (object == nullptr) return;
    for (const std::string& name : OwnNames(object, false))
    {
        RValue own;
        JS_GetOwnProperty(object, &own, name.c_str());
        RValue redefined = own;
        redefined.flags = own.flags & ~clearedBits;
        const int code = JS_DefaultDefineOwnProperty(object, name.c_str(), &redefined, true);
        // Only the copy is released; own is a view that took no reference.
        RValue_Release(&redefined);
        if (code == 2)
        {
            // Stopping here leaves the earlier properties restricted and the object still
            // extensible.
            JS_ThrowTypeError("NoMessage");
            return;
        }
    }
    // This has to come after the loop: the default define operation treats a property whose value
    // is undefined like a missing one and refuses it once the object is not extensible.
    object->m_flags &= ~OBJECT_FLAG_EXTENSIBLE;
    JS_SetObjectValue(&result, object);
}

// The cast changes no address, so it holds only while the TKObjectBase part lies at the very start
// of what self points to.
TKObjectBase* ThisObject(CInstance* self)
{
    return reinterpret_cast<TKObjectBase*>(self);
}

// The own property named by argument 0 of a method (unset when there is none or the name did not convert).
RValue OwnPropertyNamed(CInstance* self, int argc, RValue* args)
{
    // An omitted argument is converted as undefined rather than rejected. The value returned is a
    // view of the cell, so callers do not release it. Unset can mean a missing property or a
    // failed conversion; callers tell them apart by JS_ExceptionPending.
    RValue own;
    own.kind = KIND_UNSET;
    std::string name;
    RValue undefined;
    undefined.kind = KIND_UNDEFINED;
    if (ThisObject(self) != nullptr && NameOf(argc > 0 ? &args[0] : &undefined, &name, "NoMessage"))
        JS_GetOwnProperty(ThisObject(self), &own, name.c_str());
    return own;
}
} // namespace

TK_BUILTIN(F_JS_Object)
{
    const uint32_t kind = argc > 0 ? args[0].Kind() : KIND_UNDEFINED;
    if (kind == KIND_UNDEFINED || kind == KIND_NULL)
    {
        JS_SetObjectValue(&result, JS_NewPlainObject());
        return;
    }
    // Kinds that are neither primitive nor object are reported, and result stays untouched.
    if (!JS_IsPrimitiveKind(kind) && kind != KIND_OBJECT)
    {
        VM_Error("Calling ToObject on an unhandled type %d", kind);
        return;
    }
    F_JS_ToObject(&result, &args[0]);
}

TK_BUILTIN(F_JS_Object_construct)
{
    const uint32_t kind = argc > 0 ? args[0].Kind() : KIND_UNDEFINED;
    // Kinds that F_JS_Object reports as an error fall through to a new plain object here, as do
    // undefined, null and a missing argument.
    if (kind == KIND_OBJECT || (JS_IsPrimitiveKind(kind) && kind != KIND_UNDEFINED && kind != KIND_NULL))
    {
        if (F_JS_ToObject(&result, &args[0]) != JS_OK) JS_ThrowTypeError("Could not convert argument to new Object");
        return;
    }
    JS_SetObjectValue(&result, JS_NewPlainObject());
}

TK_BUILTIN(F_JS_Object_getPrototypeOf)
{
    TKObjectBase* object = ObjectArgument(argc, args);
    if (object == nullptr) return;
    // The end of a chain is a null pointer inside the runtime but has to reach the script as the
    // value null.
    if (object->m_pPrototype != nullptr)
    {
        JS_SetObjectValue(&result, object->m_pPrototype);
        return;
    }
    RValue_Release(&result);
    result.kind = KIND_NULL;
}

TK_BUILTIN(F_JS_Object_getOwnPropertyDescriptor)
{
    TKObjectBase* object = ObjectArgument(argc, args);
    if (object == nullptr) return;
    std::string name;
    RValue undefined;
    undefined.kind = KIND_UNDEFINED;
    // The object is checked before the name is converted, so a bad argument 0 raises its TypeError
    // before any conversion of the name can run script code.
    if (!NameOf(argc > 1 ? &args[1] : &undefined, &name, "Could not convert property name to a string")) return;
    RValue own;
    JS_GetOwnProperty(object, &own, name.c_str());
    // An absent property arrives as an unset cell, so JS_FromPropertyDescriptor settles what the
    // script gets for it.
    JS_FromPropertyDescriptor(&result, &own);
}

TK_BUILTIN(F_JS_Object_getOwnPropertyNames)
{
    if (TKObjectBase* object = ObjectArgument(argc, args)) NamesArray(result, object, false);
}

TK_BUILTIN(F_JS_Object_keys)
{
    if (TKObjectBase* object = ObjectArgument(argc, args)) NamesArray(result, object, true);
}

TK_BUILTIN(F_JS_Object_create)
{
    TKObjectBase* prototype = nullptr;
    // An explicit null asks for an object without a prototype. A missing argument is not the same:
    // it goes to ObjectArgument and raises the TypeError.
    if (argc < 1 || args[0].Kind() != KIND_NULL)
    {
        prototype = ObjectArgument(argc, args);
        if (prototype == nullptr) return;
    }
    TKObjectBase* object = JS_NewObjectWithPrototype(prototype, "Object");
    // An undefined second argument counts as omitted, while null and the other non-object values
    // raise a TypeError.
    if (argc > 1 && args[1].Kind() != KIND_UNDEFINED)
    {
        if (args[1].Kind() != KIND_OBJECT || args[1].pObj == nullptr)
        {
            JS_ThrowTypeError("NoMessage");
            return;
        }
        // result is set only after every definition has gone through, so a partly defined object
        // is not handed out.
        if (!DefineAll(object, args[1].pObj)) return;
    }
    JS_SetObjectValue(&result, object);
}

TK_BUILTIN(F_JS_Object_defineProperty)
{
    TKObjectBase* object = ObjectArgument(argc, args);
    if (object == nullptr) return;
    std::string name;
    RValue undefined;
    undefined.kind = KIND_UNDEFINED;
    if (!NameOf(argc > 1 ? &args[1] : &undefined, &name, "NoMessage")) return;
    RValue descriptor;
    if (JS_ToPropertyDescriptor(&descriptor, argc > 2 ? &args[2] : &undefined) != 0)
    {
        JS_ThrowTypeError("NoMessage");
        return;
    }
    const int code = JS_DefineOwnProperty(object, name.c_str(), &descriptor, true);
    RValue_Release(&descriptor);
    // The throw flag passed above makes the default operation report a refusal as 2 and leave the
    // raising to its caller.
    if (code == 2)
    {
        JS_ThrowTypeError("NoMessage");
        return;
    }
    JS_SetObjectValue(&result, object);
}

TK_BUILTIN(F_JS_Object_defineProperties)
{
    TKObjectBase* object = ObjectArgument(argc, args);
    if (object == nullptr) return;
    const uint32_t kind = argc > 1 ? args[1].Kind() : KIND_UNDEFINED;
    // With fewer than two arguments kind is undefined, and the short circuit keeps args[1] from
    // being read.
    if (kind != KIND_OBJECT || args[1].pObj == nullptr)
    {
        // These branches only choose a message; the TypeError below is raised for numbers,
        // strings, undefined and null alike.
        if (kind == KIND_REAL || kind == KIND_INT32 || kind == KIND_INT64)
            DebugConsole->Output("should be converting this to a Boolean or Number but they don't exist yet\n");
        else if (kind == KIND_STRING)
            DebugConsole->Output("should be converting this to a String but they don't exist yet\n");
        else if (kind != KIND_UNDEFINED && kind != KIND_NULL)
            VM_Error("unhandled type for F_JS_ToObject");
        JS_ThrowTypeError("NoMessage");
        return;
    }
    if (DefineAll(object, args[1].pObj)) JS_SetObjectValue(&result, object);
}

TK_BUILTIN(F_JS_Object_seal)
{
    // Writable stays set where it was, so the values of a sealed object can still change.
    Restrict(result, argc, args, JS_CONFIGURABLE);
}

TK_BUILTIN(F_JS_Object_freeze)
{
    Restrict(result, argc, args, JS_CONFIGURABLE | JS_WRITABLE);
}

TK_BUILTIN(F_JS_Object_preventExtensions)
{
    TKObjectBase* object = ObjectArgument(argc, args);
    if (object == nullptr) return;
    // Members stored once the object is not extensible are refused, the index members of a String object included.
    JS_StringMakeIndexMembers(object);
    // Unlike seal and freeze, this leaves the attributes of the existing properties as they are.
    object->m_flags &= ~OBJECT_FLAG_EXTENSIBLE;
    JS_SetObjectValue(&result, object);
}

TK_BUILTIN(F_JS_Object_isSealed)
{
    TKObjectBase* object = ObjectArgument(argc, args);
    if (object == nullptr) return;
    for (const std::string& name : OwnNames(object, true))
    {
        RValue own;
        JS_GetOwnProperty(object, &own, name.c_str());
        // One configurable property settles the answer. own is a view, so the early return has
        // nothing to release.
        if ((own.flags & JS_CONFIGURABLE) != 0) return SetBool(result, false);
    }
    // With no names to check, this alone decides: an empty object counts as sealed once it is not
    // extensible.
    SetBool(result, !object->IsExtensible());
}

TK_BUILTIN(F_JS_Object_isFrozen)
{
    TKObjectBase* object = ObjectArgument(argc, args);
    if (object == nullptr) return;
    for (const std::string& name : OwnNames(object, true))
    {
        RValue own;
        JS_GetOwnProperty(object, &own, name.c_str());
        // An accessor pair has no value of its own to write, so its writable bit is ignored; the
        // configurable bit counts for both sorts of property.
        const bool writableData = own.Kind() != KIND_UNSET && !JS_IsAccessorPair(&own) && (own.flags & JS_WRITABLE);
        if (writableData || (own.flags & JS_CONFIGURABLE) != 0) return SetBool(result, false);
    }
    SetBool(result, !object->IsExtensible());
}

TK_BUILTIN(F_JS_Object_isExtensible)
{
    if (TKObjectBase* object = ObjectArgument(argc, args)) SetBool(result, object->IsExtensible());
}

TK_BUILTIN(F_JS_Object_prototype_toString)
{
    const TKObjectBase* object = ThisObject(self);
    // A className of "Array" gives "[object Array]"; a null this or a missing className gives
    // "[object Object]".
    const char* className = object != nullptr && object->m_pClassName != nullptr ? object->m_pClassName : "Object";
    const std::string text = std::string("[object ") + className + "]";
    RValue_SetString(&result, text.c_str());
}

TK_BUILTIN(F_JS_Object_prototype_toLocaleString)
{
    TKObjectBase* object = ThisObject(self);
    RValue method;
    // The lookup starts at the object itself, so a toString of its own or of a nearer prototype
    // wins over the one on Object.prototype. method is a view and is not released.
    if (object != nullptr) JS_GetProperty(object, &method, "toString");
    const uint32_t kind = method.Kind();
    if (!JS_IsFunctionValue(&method))
    {
        if (kind != KIND_OBJECT && kind != KIND_UNSET && !JS_IsPrimitiveKind(kind))
            VM_Error("unhandled type for JS_IsCallable %d", kind);
        JS_ThrowTypeError("NoMessage");
        return;
    }
    JS_CallFunction(object, &result, method.pObj, 0, nullptr);
}

TK_BUILTIN(F_JS_Object_prototype_valueOf)
{
    JS_SetObjectValue(&result, ThisObject(self));
}

TK_BUILTIN(F_JS_Object_prototype_hasOwnProperty)
{
    const RValue own = OwnPropertyNamed(self, argc, args);
    // Without this check a name that failed to convert would be answered with false, because own
    // is unset in that case too.
    if (JS_ExceptionPending) return;
    SetBool(result, own.Kind() != KIND_UNSET);
}

TK_BUILTIN(F_JS_Object_prototype_isPrototypeOf)
{
    bool found = false;
    // The walk starts at the argument's prototype, so an object is not its own prototype. A
    // non-object argument gives false without an error.
    if (argc > 0 && args[0].Kind() == KIND_OBJECT && args[0].pObj != nullptr)
        for (TKObjectBase* level = args[0].pObj->m_pPrototype; level != nullptr && !found; level = level->m_pPrototype)
            found = level == ThisObject(self);
    SetBool(result, found);
}

TK_BUILTIN(F_JS_Object_prototype_propertyIsEnumerable)
{
    const RValue own = OwnPropertyNamed(self, argc, args);
    if (JS_ExceptionPending) return;
    const bool enumerable =
        own.Kind() != KIND_UNSET && own.Kind() != KIND_UNDEFINED && (own.flags & JS_ENUMERABLE) != 0;
    RValue_Release(&result);
    result.kind = KIND_REAL;
    result.val = enumerable ? 1.0 : 0.0;
}

TK_BUILTIN(F_JS_Boolean_construct)
{
    // The short circuit makes a missing argument false.
    JS_SetObjectValue(&result, JS_NewBooleanObject(argc > 0 && JS_ToBoolean(&args[0])));
}

TK_BUILTIN(F_JS_Number_construct)
{
    RValue number;
    number.kind = KIND_REAL;
    number.val = 0.0;
    // The failed conversion may have written to number, so the 0 is set again before the wrapper
    // is made.
    if (argc > 0 && F_JS_ToNumber(&number, &args[0]) != JS_OK) number.val = 0.0;
    JS_SetObjectValue(&result, JS_NewNumberObject(number.val));
}
