// Property descriptors and access, the Object functions, instanceof, object literals and for-in.
#include "Javascript/JSFixture.h"
#include "support/ConsoleCapture.h"

#include "Files/Code/Builtins.h"
#include "Files/Javascript/JS_Array.h"
#include "Files/Javascript/JS_ArrayMethods.h"
#include "Files/Javascript/JS_ForIn.h"
#include "Files/Javascript/JS_ObjectFunctions.h"
#include "Files/Javascript/JS_ObjectLiterals.h"
#include "Files/Javascript/JS_PropertyAccess.h"
#include "Files/Variable/VariableNames.h"

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace
{
// An object literal of (name, value) pairs through @@NewObject@@.
TKObjectBase* Literal(std::initializer_list<std::pair<const char*, RValue>> pairs)
{
    RValue args[16];
    int n = 0;
    for (const auto& pair : pairs)
    {
        RValue name = JSStr(pair.first); // moved in: the array's release is its only one
        std::memcpy(static_cast<void*>(&args[n++]), &name, sizeof name);
        args[n++] = pair.second;
    }
    RValue result;
    result.kind = KIND_UNDEFINED;
    F_JS_NewObject(result, nullptr, nullptr, n, args);
    for (int i = 0; i < n; i++)
        RValue_Release(&args[i]);
    return result.pObj;
}

TK_BUILTIN(Getter)
{
    result = JSNum(8);
}
double g_SetterSaw = 0;
TK_BUILTIN(Setter)
{
    g_SetterSaw = argc > 0 ? args[0].val : -1;
}

RValue Own(TKObjectBase* object, const char* name)
{
    RValue out;
    JS_GetOwnProperty(object, &out, name);
    return out;
}

RValue Value(TKObjectBase* object, const char* name)
{
    RValue out;
    JS_GetPropertyValue(object, &out, name);
    return out;
}

// The names an array of strings holds, in order.
std::vector<std::string> Names(const RValue& array)
{
    std::vector<std::string> names;
    TKObjectBase* store = JS_ElementStore(array.pObj);
    for (uint32_t i = 0; store != nullptr && i < store->m_slotCount; i++)
        names.push_back(JSText(store->m_slots[i]));
    return names;
}

// Every name a for-in loop over value yields, the loop body (when given) run on each; at most 1,000 steps.
std::vector<std::string> ForIn(const RValue& value, const std::function<void(const std::string&)>& body = {})
{
    std::vector<std::string> names;
    RValue iterator = JSCall(F_JS_ForInIterator, nullptr, {value});
    if (iterator.Kind() != KIND_ITERATOR) return names;
    while (names.size() < 1000)
    {
        RValue name = JSCall(F_JS_ForInIteratorGetNext, nullptr, {iterator});
        if (name.Kind() != KIND_STRING) break;
        names.push_back(JS_StringText(&name));
        RValue_Release(&name);
        if (body) body(names.back());
    }
    JSCall(F_JS_ForInIteratorDelete, nullptr, {iterator});
    return names;
}

std::string Thrown()
{
    std::string text = JSText(JS_ThrownValue);
    JS_ClearExceptionState();
    return text;
}
} // namespace

using JSProperties = JSRuntimeTest;

TEST_F(JSProperties, KeysNamesAndDescriptors)
{
    TKObjectBase* o = Literal({{"a", JSNum(1)}});
    RValue descriptor = JSObj(Literal({{"value", JSNum(2)}}));
    JSCall(F_JS_Object_defineProperty, nullptr, {JSObj(o), JSStr("b"), descriptor});
    EXPECT_FALSE(JS_ExceptionThrown);
    EXPECT_EQ(Own(o, "b").flags, 0u); // absent attributes are clear bits
    EXPECT_EQ(Names(JSCall(F_JS_Object_keys, nullptr, {JSObj(o)})), (std::vector<std::string>{"a"}));
    const auto all = Names(JSCall(F_JS_Object_getOwnPropertyNames, nullptr, {JSObj(o)}));
    EXPECT_EQ(std::set<std::string>(all.begin(), all.end()), (std::set<std::string>{"a", "b"}));

    // Round trips of a data and an accessor descriptor.
    RValue data = JSCall(F_JS_Object_getOwnPropertyDescriptor, nullptr, {JSObj(o), JSStr("a")});
    EXPECT_EQ(Value(data.pObj, "value").val, 1);
    for (const char* field : {"writable", "enumerable", "configurable"})
    {
        RValue truth = Value(data.pObj, field);
        EXPECT_EQ(truth.Kind(), KIND_BOOL);
        EXPECT_EQ(truth.val, 1) << field;
    }
    TKObjectBase* getter = JS_NewBuiltinFunction(Getter, 0);
    RValue accessor = JSObj(Literal({{"get", JSObj(getter)}, {"enumerable", JSBool(true)}}));
    JSCall(F_JS_Object_defineProperty, nullptr, {JSObj(o), JSStr("g"), accessor});
    EXPECT_EQ(Value(o, "g").val, 8);
    RValue back = JSCall(F_JS_Object_getOwnPropertyDescriptor, nullptr, {JSObj(o), JSStr("g")});
    EXPECT_EQ(Value(back.pObj, "get").pObj, getter);
    EXPECT_EQ(Value(back.pObj, "set").Kind(), KIND_UNDEFINED);
    EXPECT_EQ(Value(back.pObj, "enumerable").val, 1);
    EXPECT_EQ(Value(back.pObj, "configurable").val, 0);
    EXPECT_EQ(JSCall(F_JS_Object_getOwnPropertyDescriptor, nullptr, {JSObj(o), JSStr("none")}).Kind(), KIND_UNDEFINED);

    // get with value, or with writable (even false), is refused.
    RValue mixed = JSObj(Literal({{"get", JSObj(getter)}, {"value", JSNum(1)}}));
    JSCall(F_JS_Object_defineProperty, nullptr, {JSObj(o), JSStr("x"), mixed});
    EXPECT_EQ(Thrown(), "TypeError: NoMessage");
    RValue writable = JSObj(Literal({{"get", JSObj(getter)}, {"writable", JSBool(false)}}));
    JSCall(F_JS_Object_defineProperty, nullptr, {JSObj(o), JSStr("x"), writable});
    EXPECT_EQ(Thrown(), "TypeError: NoMessage");
    EXPECT_EQ(Own(o, "x").Kind(), KIND_UNSET);
}

TEST_F(JSProperties, AnObjectLiteralTakesWholePairsOnly)
{
    // A trailing name without its value adds nothing, whatever lies past the last argument; a name that is no text
    // is passed over with its value.
    RValue args[6] = {JSStr("a"), JSNum(1), JSNum(7), JSNum(2), JSStr("b"), JSNum(9)};
    RValue result;
    result.kind = KIND_UNDEFINED;
    F_JS_NewObject(result, nullptr, nullptr, 5, args);
    ASSERT_EQ(result.Kind(), KIND_OBJECT);
    EXPECT_EQ(Own(result.pObj, "a").val, 1);
    EXPECT_EQ(Own(result.pObj, "a").flags, JS_ATTR_ALL);
    EXPECT_EQ(Own(result.pObj, "b").Kind(), KIND_UNSET);
    EXPECT_EQ(Own(result.pObj, "7").Kind(), KIND_UNSET);
    for (RValue& arg : args)
        RValue_Release(&arg);
}

TEST_F(JSProperties, DescriptorFieldsAndRedefinition)
{
    // Inherited "value" and "get" fields count as present.
    TKObjectBase* base = Literal({{"value", JSNum(5)}});
    TKObjectBase* attributes = JS_NewObjectWithPrototype(base, "Object");
    RValue descriptor;
    RValue notAnObject = JSNum(1);
    ASSERT_EQ(JS_ToPropertyDescriptor(&descriptor, &notAnObject), 1);
    RValue attributesValue = JSObj(attributes);
    ASSERT_EQ(JS_ToPropertyDescriptor(&descriptor, &attributesValue), 0);
    EXPECT_EQ(descriptor.val, 5);
    TKObjectBase* getterBase = Literal({{"get", JSObj(JS_NewBuiltinFunction(Getter, 0))}});
    RValue inheritsGet = JSObj(JS_NewObjectWithPrototype(getterBase, "Object"));
    ASSERT_EQ(JS_ToPropertyDescriptor(&descriptor, &inheritsGet), 0);
    EXPECT_TRUE(JS_IsAccessorPair(&descriptor));

    // {get: undefined}: reads undefined and reports get undefined.
    TKObjectBase* o = JS_NewPlainObject();
    RValue undefinedGet = JSObj(Literal({{"get", JSKind(KIND_UNDEFINED)}}));
    JSCall(F_JS_Object_defineProperty, nullptr, {JSObj(o), JSStr("u"), undefinedGet});
    EXPECT_EQ(Value(o, "u").Kind(), KIND_UNDEFINED);
    RValue back = JSCall(F_JS_Object_getOwnPropertyDescriptor, nullptr, {JSObj(o), JSStr("u")});
    EXPECT_EQ(Value(back.pObj, "get").Kind(), KIND_UNDEFINED);

    // A non-configurable enumerable property redefined without "enumerable" loses it.
    JS_SetMemberReal(o, "e", 1, JS_ENUMERABLE | JS_WRITABLE);
    RValue plain = JSObj(Literal({{"value", JSNum(2)}, {"writable", JSBool(true)}}));
    JSCall(F_JS_Object_defineProperty, nullptr, {JSObj(o), JSStr("e"), plain});
    EXPECT_FALSE(JS_ExceptionThrown);
    EXPECT_EQ(Own(o, "e").flags, JS_WRITABLE);

    // A get field that is neither a function nor undefined is refused; only one of no script kind is reported.
    for (const RValue& field : {JSNum(3), JSStr("f"), JSObj(JS_NewPlainObject())})
    {
        RValue refused = JSObj(Literal({{"get", field}}));
        EXPECT_EQ(JS_ToPropertyDescriptor(&descriptor, &refused), 1) << field.Kind();
    }
    EXPECT_EQ(m_Errors.Text(), "");
    RValue pointer = JSObj(Literal({{"get", JSKind(KIND_PTR)}}));
    EXPECT_EQ(JS_ToPropertyDescriptor(&descriptor, &pointer), 1);
    EXPECT_TRUE(m_Errors.Contains("unhandled type for JS_IsCallable 3")) << m_Errors.Text();
}

TEST_F(JSProperties, PutAndCanPut)
{
    TKObjectBase* proto = JS_NewPlainObject();
    JS_SetMemberObject(proto, "s", JS_MakeBuiltinAccessorPair(Getter, Setter), JS_ATTR_ALL);
    JS_SetMemberReal(proto, "w", 1, JS_ATTR_ALL);
    TKObjectBase* o = JS_NewObjectWithPrototype(proto, "Object");
    // An inherited setter is called with o as this; no own property appears.
    RValue three = JSNum(3);
    EXPECT_EQ(JS_PutProperty(o, &three, "s", true), 1);
    EXPECT_EQ(g_SetterSaw, 3);
    EXPECT_EQ(Own(o, "s").Kind(), KIND_UNSET);
    // A new property gets 7; an existing one keeps its attributes.
    EXPECT_EQ(JS_PutProperty(o, &three, "n", true), 1);
    EXPECT_EQ(Own(o, "n").flags, JS_ATTR_ALL);
    JS_SetMemberReal(o, "k", 1, JS_WRITABLE);
    EXPECT_EQ(JS_PutProperty(o, &three, "k", true), 1);
    EXPECT_EQ(Own(o, "k").val, 3);
    EXPECT_EQ(Own(o, "k").flags, JS_WRITABLE);
    // Not writable: refused, with a TypeError only when asked.
    JS_SetMemberReal(o, "r", 1, 0);
    EXPECT_EQ(JS_PutProperty(o, &three, "r", false), 0);
    EXPECT_FALSE(JS_ExceptionThrown);
    EXPECT_EQ(JS_PutProperty(o, &three, "r", true), 0);
    EXPECT_EQ(Thrown(), "TypeError: NoMessage");
    // Not extensible, with a writable inherited property: CanPut says yes, the define refuses, no throw.
    o->m_flags &= ~OBJECT_FLAG_EXTENSIBLE;
    EXPECT_TRUE(JS_CanPut(o, "w"));
    EXPECT_EQ(JS_PutProperty(o, &three, "w", true), 2);
    EXPECT_FALSE(JS_ExceptionThrown);
    EXPECT_EQ(Own(o, "w").Kind(), KIND_UNSET);
    // With an inherited accessor the answer is the extensible bit.
    EXPECT_FALSE(JS_CanPut(o, "s"));
}

TEST_F(JSProperties, ObjectFunctions)
{
    RValue number = JSCall(F_JS_Object, nullptr, {JSNum(5)});
    EXPECT_STREQ(number.pObj->m_pClassName, "Number");
    RValue constructed = JSCall(F_JS_Object_construct, nullptr, {JSNum(5)});
    EXPECT_STREQ(constructed.pObj->m_pClassName, "Number");
    RValue fresh = JSCall(F_JS_Object, nullptr, {JSKind(KIND_NULL)});
    EXPECT_STREQ(fresh.pObj->m_pClassName, "Object");
    EXPECT_NE(JSCall(F_JS_Object_construct, nullptr, {JSKind(KIND_NULL)}).pObj, nullptr);
    TKObjectBase* o = JS_NewPlainObject();
    EXPECT_EQ(JSCall(F_JS_Object, nullptr, {JSObj(o)}).pObj, o);
    EXPECT_EQ(JSCall(F_JS_Object_construct, nullptr, {JSObj(o)}).pObj, o);
    EXPECT_STREQ(JSCall(F_JS_Object_construct, nullptr, {JSStr("x")}).pObj->m_pClassName, "String");

    // create: the prototype, null, and properties that leave the prototype alone.
    EXPECT_EQ(JSCall(F_JS_Object_create, nullptr, {JSObj(o)}).pObj->m_pPrototype, o);
    EXPECT_EQ(JSCall(F_JS_Object_create, nullptr, {JSKind(KIND_NULL)}).pObj->m_pPrototype, nullptr);
    RValue properties = JSObj(Literal({{"a", JSObj(Literal({{"value", JSNum(1)}}))}}));
    RValue made = JSCall(F_JS_Object_create, nullptr, {JSObj(o), properties});
    EXPECT_EQ(Own(made.pObj, "a").val, 1);
    EXPECT_EQ(Own(o, "a").Kind(), KIND_UNSET);
    JSCall(F_JS_Object_create, nullptr, {JSNum(5)});
    EXPECT_EQ(Thrown(), "TypeError: NoMessage");
    RValue none =
        JSCall(F_JS_Object_getPrototypeOf, nullptr, {JSCall(F_JS_Object_create, nullptr, {JSKind(KIND_NULL)})});
    EXPECT_EQ(none.Kind(), KIND_NULL);

    // defineProperties converts everything first: one bad descriptor defines none.
    TKObjectBase* target = JS_NewPlainObject();
    RValue mixed = JSObj(Literal({{"a", JSObj(Literal({{"value", JSNum(1)}}))}, {"b", JSNum(5)}}));
    JSCall(F_JS_Object_defineProperties, nullptr, {JSObj(target), mixed});
    EXPECT_EQ(Thrown(), "TypeError: NoMessage");
    EXPECT_EQ(Own(target, "a").Kind(), KIND_UNSET);
    {
        CDebugConsoleCapture console;
        JSCall(F_JS_Object_defineProperties, nullptr, {JSObj(target), JSNum(5)});
        EXPECT_EQ(console.m_Text, "should be converting this to a Boolean or Number but they don't exist yet\n");
        EXPECT_EQ(Thrown(), "TypeError: NoMessage");
    }

    // Seal and freeze, also of an object with an accessor property.
    m_Errors.Clear();
    TKObjectBase* sealed = Literal({{"a", JSNum(1)}});
    JS_SetMemberReal(sealed, "hidden", 1, JS_CONFIGURABLE);
    sealed->m_flags &= ~OBJECT_FLAG_EXTENSIBLE;
    EXPECT_EQ(JSCall(F_JS_Object_isSealed, nullptr, {JSObj(sealed)}).val, 0);
    JSCall(F_JS_Object_seal, nullptr, {JSObj(sealed)});
    EXPECT_EQ(JSCall(F_JS_Object_isSealed, nullptr, {JSObj(sealed)}).val, 1);
    EXPECT_EQ(Own(sealed, "hidden").flags, 0u);
    // isSealed looks at enumerable properties only: a non-extensible object whose only configurable property is not
    // enumerable counts as sealed here (ES5 says false), and seal clears that property's bit all the same.
    TKObjectBase* hiddenOnly = JS_NewPlainObject();
    JS_SetMemberReal(hiddenOnly, "a", 1, JS_ENUMERABLE | JS_WRITABLE);
    JS_SetMemberReal(hiddenOnly, "hidden", 1, JS_CONFIGURABLE);
    hiddenOnly->m_flags &= ~OBJECT_FLAG_EXTENSIBLE;
    EXPECT_EQ(JSCall(F_JS_Object_isSealed, nullptr, {JSObj(hiddenOnly)}).val, 1);
    JSCall(F_JS_Object_seal, nullptr, {JSObj(hiddenOnly)});
    EXPECT_EQ(Own(hiddenOnly, "hidden").flags, 0u);
    TKObjectBase* withGetter = JS_NewPlainObject();
    JS_SetMemberObject(withGetter, "g", JS_MakeBuiltinAccessorPair(Getter, Setter), JS_ATTR_ALL);
    JSCall(F_JS_Object_freeze, nullptr, {JSObj(withGetter)});
    EXPECT_FALSE(JS_ExceptionThrown);
    EXPECT_EQ(JSCall(F_JS_Object_isFrozen, nullptr, {JSObj(withGetter)}).val, 1);
    EXPECT_EQ(JSCall(F_JS_Object_isExtensible, nullptr, {JSObj(withGetter)}).val, 0);
    EXPECT_EQ(Value(withGetter, "g").val, 8);
    EXPECT_EQ(m_Errors.Text(), "");
}

TEST_F(JSProperties, ObjectPrototypeMethods)
{
    TKObjectBase* array = JS_NewArray(8);
    EXPECT_EQ(JSCallText(F_JS_Object_prototype_toString, array), "[object Array]");
    RValue arguments;
    JS_CreateArgumentsObject(&arguments, nullptr, 0, nullptr, true);
    EXPECT_EQ(JSCallText(F_JS_Object_prototype_toString, arguments.pObj), "[object Arguments]");
    TKObjectBase* o = Literal({{"a", JSNum(1)}, {"u", JSKind(KIND_UNDEFINED)}});
    const RValue enumerable = JSCall(F_JS_Object_prototype_propertyIsEnumerable, o, {JSStr("a")});
    EXPECT_EQ(enumerable.Kind(), KIND_REAL);
    EXPECT_EQ(enumerable.val, 1);
    EXPECT_EQ(JSCall(F_JS_Object_prototype_propertyIsEnumerable, o, {JSStr("u")}).val, 0);
    EXPECT_EQ(JSCall(F_JS_Object_prototype_propertyIsEnumerable, o, {JSStr("zz")}).val, 0);
    EXPECT_EQ(JSCall(F_JS_Object_prototype_hasOwnProperty, o, {JSStr("u")}).val, 1);
    EXPECT_EQ(JSCall(F_JS_Object_prototype_hasOwnProperty, o, {JSStr("zz")}).val, 0);
    TKObjectBase* child = JS_NewObjectWithPrototype(o, "Object");
    EXPECT_EQ(JSCall(F_JS_Object_prototype_isPrototypeOf, o, {JSObj(child)}).val, 1);
    EXPECT_EQ(JSCall(F_JS_Object_prototype_isPrototypeOf, o, {JSNum(5)}).val, 0);
    EXPECT_EQ(JSCall(F_JS_Object_prototype_valueOf, o).pObj, o);
}

TEST_F(JSProperties, InstanceOf)
{
    CScriptRef* constructor = JS_NewBuiltinFunction(Getter, 0);
    TKObjectBase* prototype = JS_NewPlainObject();
    JS_SetMemberObject(constructor, JS_InternalSlotName(0), prototype, JS_ATTR_METHOD);
    RValue instance = JSObj(JS_NewObjectWithPrototype(prototype, "Object"));
    EXPECT_EQ(JSCall(F_JS_InstanceOf, nullptr, {JSObj(constructor), instance}).val, 1);
    EXPECT_EQ(JSCall(F_JS_InstanceOf, nullptr, {JSObj(constructor), JSKind(KIND_NULL)}).val, 0);
    const struct
    {
        RValue constructor, value;
        const char* error;
    } cases[] = {
        {JSObj(constructor), JSKind(KIND_UNSET), "ReferenceError: lhs of instanceof does not exist"},
        {JSKind(KIND_UNSET), instance, "ReferenceError: rhs of instanceof does not exist"},
        {JSNum(1), instance, "TypeError: Trying to look for instances of something which isn't an object"},
        {JSObj(JS_NewPlainObject()), instance,
         "TypeError: Trying to find instances of something which isn't a function (2)"},
    };
    for (const auto& c : cases)
    {
        JSCall(F_JS_InstanceOf, nullptr, {c.constructor, c.value});
        EXPECT_EQ(Thrown(), c.error);
    }
    static_cast<CScriptRef*>(constructor)->m_pRuntimeHook = nullptr;
    JSCall(F_JS_InstanceOf, nullptr, {JSObj(constructor), instance});
    EXPECT_EQ(Thrown(), "TypeError: Trying to find instances of something which isn't a function (1)");
    CScriptRef* numberSlot = JS_NewBuiltinFunction(Getter, 0);
    JS_SetMemberReal(numberSlot, JS_InternalSlotName(0), 3, JS_ATTR_METHOD);
    JSCall(F_JS_InstanceOf, nullptr, {JSObj(numberSlot), instance});
    EXPECT_EQ(Thrown(), "TypeError: Left-hand side of instanceof is not an object");
}

TEST_F(JSProperties, ObjectLiteralsAndAccessorProperties)
{
    TKObjectBase* o = Literal({{"a", JSNum(1)}, {"a", JSNum(2)}});
    EXPECT_EQ(Own(o, "a").val, 2);
    EXPECT_EQ(Own(o, "a").flags, JS_ATTR_ALL);
    TKObjectBase* getter = JS_NewBuiltinFunction(Getter, 0);
    RValue pair = JSCall(F_JS_NewProperty, nullptr, {JSKind(KIND_UNDEFINED), JSObj(getter)});
    ASSERT_TRUE(JS_IsAccessorPair(&pair));
    EXPECT_EQ(JS_FindInternalSlot(pair.pObj, 0)->pObj, getter);
    EXPECT_EQ(JS_FindInternalSlot(pair.pObj, 1)->Kind(), KIND_ACCESSOR);
    EXPECT_EQ(JS_FindInternalSlot(pair.pObj, 1)->pObj, nullptr);
    EXPECT_EQ(JSCall(F_JS_Null, nullptr).Kind(), KIND_NULL);
    EXPECT_EQ(JSCall(F_JS_This, o).pObj, o);
    EXPECT_EQ(JSCall(F_JS_GlobalScope, nullptr).pObj, JS_GlobalObject());
}

TEST_F(JSProperties, ForInLevelsAndShadowing)
{
    EXPECT_TRUE(ForIn(JSKind(KIND_UNDEFINED)).empty());
    EXPECT_TRUE(ForIn(JSKind(KIND_NULL)).empty());
    EXPECT_TRUE(ForIn(JSNum(5)).empty()); // "[[PrimitiveValue]]" is internal
    TKObjectBase* base = Literal({{"p", JSNum(1)}, {"q", JSNum(2)}, {"r", JSNum(3)}});
    JS_SetMemberReal(base, "hidden", 1, JS_ATTR_METHOD);
    TKObjectBase* child = JS_NewObjectWithPrototype(base, "Object");
    JS_SetMemberReal(child, "p", 9, JS_ATTR_ALL); // a different value
    JS_SetMemberReal(child, "q", 2, JS_ATTR_ALL); // the same value: still yielded once
    const auto names = ForIn(JSObj(child));
    EXPECT_EQ(std::multiset<std::string>(names.begin(), names.end()), (std::multiset<std::string>{"p", "q", "r"}));

    // An array of capacity 8 with elements of flags 7: own named members, then 0, 1, 2, and nothing from the
    // prototypes, whose built-in methods have attributes 6.
    g_JSPrototypes.array = JS_NewObjectWithPrototype(g_JSPrototypes.object, "[[Array]]");
    JS_SetMemberObject(g_JSPrototypes.array, "join", JS_NewBuiltinFunction(Getter, 1), JS_ATTR_METHOD);
    JS_SetMemberObject(g_JSPrototypes.object, "hasOwnProperty", JS_NewBuiltinFunction(Getter, 1), JS_ATTR_METHOD);
    RValue array = JSCall(F_JS_NewArray, nullptr, {JSNum(1), JSNum(2), JSNum(3)});
    JS_SetMemberReal(array.pObj, "extra", 1, JS_ATTR_ALL);
    EXPECT_EQ(ForIn(array), (std::vector<std::string>{"extra", "0", "1", "2"}));

    // The debugger's in-place form with mask 0 lists internal names too.
    SJSForInIterator iterator;
    JS_ForInStart(&iterator, JS_NewNumberObject(1), 0, false, true);
    RValue name;
    std::set<std::string> all;
    while (JS_ForInNext(&iterator, &name))
        all.insert(JS_StringText(&name));
    RValue_Release(&name);
    JS_ForInRelease(&iterator);
    EXPECT_TRUE(all.count("[[PrimitiveValue]]"));

    // Deleting undefined does nothing; a non-iterator is the fatal stack error.
    JSCall(F_JS_ForInIteratorDelete, nullptr, {JSKind(KIND_UNDEFINED)});
    EXPECT_EQ(m_Errors.Text(), "");
    JSCall(F_JS_ForInIteratorGetNext, nullptr, {JSNum(1)});
    EXPECT_TRUE(m_Errors.Contains("For-in loop stack inbalance - expecting the iterator to be on top of the stack"));
}

TEST_F(JSProperties, ForInFollowsTheOrderMembersWereAdded)
{
    // Registered in the opposite order first, so the member ids disagree with the order of addition.
    for (const char* name : {"forInX", "forInY", "forInZ"})
        Code_Variable_FindOrAddSlot(nullptr, name);
    TKObjectBase* literal = Literal({{"forInZ", JSNum(1)}, {"forInY", JSNum(2)}, {"forInX", JSNum(3)}});
    EXPECT_EQ(ForIn(JSObj(literal)), (std::vector<std::string>{"forInZ", "forInY", "forInX"}));

    // Plain puts append; a deleted member set again goes last.
    const RValue one = JSNum(1);
    TKObjectBase* object = JS_NewPlainObject();
    for (const char* name : {"forInZ", "forInX", "forInY"})
        ASSERT_EQ(JS_PutProperty(object, &one, name, false), 1);
    ASSERT_TRUE(JS_DeleteProperty(object, "forInZ", false));
    EXPECT_EQ(ForIn(JSObj(object)), (std::vector<std::string>{"forInX", "forInY"}));
    ASSERT_EQ(JS_PutProperty(object, &one, "forInZ", false), 1);
    EXPECT_EQ(ForIn(JSObj(object)), (std::vector<std::string>{"forInX", "forInY", "forInZ"}));
}

TEST_F(JSProperties, ForInVisitsTheMembersItStartedWithWhileTheLoopAddsAndDeletes)
{
    const RValue one = JSNum(1);
    // Each step deletes the member it reached, adds one, or both: the loop visits the members it started with, once
    // each and in order, and ends.
    const struct
    {
        const char* body;
        bool adds;
        bool deletes;
    } cases[] = {{"deleting", false, true}, {"adding", true, false}, {"renaming", true, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.body);
        TKObjectBase* object = JS_NewPlainObject();
        std::vector<std::string> names;
        for (int i = 0; i < 30; i++)
        {
            names.push_back("walk" + std::to_string(i));
            ASSERT_EQ(JS_PutProperty(object, &one, names.back().c_str(), false), 1);
        }
        const auto body = [&](const std::string& name)
        {
            if (c.adds)
            {
                EXPECT_EQ(JS_PutProperty(object, &one, (name + "x").c_str(), false), 1);
            }
            if (c.deletes)
            {
                EXPECT_TRUE(JS_DeleteProperty(object, name.c_str(), false));
            }
        };
        EXPECT_EQ(ForIn(JSObj(object), body), names);
        EXPECT_EQ(ForIn(JSObj(object)).size(), c.adds ? (c.deletes ? 30u : 60u) : 0u);
    }
}

// A for-in loop over an array yields its own enumerable named members, then the indices of the elements that are
// there and enumerable when it reaches them (array literals store theirs enumerable, writes through the put hook
// not), then the enumerable members of its prototypes; a loop that shrinks, empties or extends the array ends.
TEST_F(JSProperties, ForInOverArraysThatTheLoopChanges)
{
    g_JSPrototypes.array = JS_NewObjectWithPrototype(g_JSPrototypes.object, "[[Array]]");
    const RValue one = JSNum(1);
    const auto literal = [] { return JSCall(F_JS_NewArray, nullptr, {JSNum(1), JSNum(2), JSNum(3)}); };
    const struct
    {
        const char* what;
        std::function<RValue()> make;
        std::function<void(TKObjectBase*, const std::string&)> body;
        std::vector<std::string> names;
        uint32_t lengthAfter;
    } cases[] = {
        {"a literal", literal, {}, {"0", "1", "2"}, 3},
        {"an empty literal", [] { return JSCall(F_JS_NewArray, nullptr); }, {}, {}, 0},
        {"an array of three holes", [] { return JSCall(F_JS_Array, nullptr, {JSNum(3)}); }, {}, {}, 3},
        {"a named member and an element written by put",
         [&]
         {
             RValue a = literal();
             JS_SetMemberReal(a.pObj, "extra", 1, JS_ATTR_ALL);
             EXPECT_EQ(JS_PutProperty(a.pObj, &one, "1", false), 1);
             return a;
         },
         {},
         {"extra", "0", "2"},
         3},
        {"shrunk to one element at the first step",
         literal,
         [](TKObjectBase* a, const std::string& n)
         {
             if (n == "0")
             {
                 EXPECT_TRUE(JS_ArraySetLength(a, 1));
             }
         },
         {"0"},
         1},
        {"emptied at the second step",
         literal,
         [](TKObjectBase* a, const std::string& n)
         {
             if (n == "1")
             {
                 EXPECT_TRUE(JS_ArraySetLength(a, 0));
             }
         },
         {"0", "1"},
         0},
        {"the last element deleted at the first step",
         literal,
         [](TKObjectBase* a, const std::string& n)
         {
             if (n == "0")
             {
                 EXPECT_TRUE(JS_DeleteProperty(a, "2", false));
             }
         },
         {"0", "1"},
         3},
        {"an element pushed at each step",
         literal,
         [](TKObjectBase* a, const std::string&) { JSCall(F_JS_Array_prototype_push, a, {JSNum(4)}); },
         {"0", "1", "2"},
         6},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        RValue array = c.make();
        ASSERT_EQ(array.Kind(), KIND_OBJECT);
        const auto body = [&](const std::string& name)
        {
            if (c.body) c.body(array.pObj, name);
        };
        EXPECT_EQ(ForIn(array, body), c.names);
        EXPECT_EQ(JS_ArrayLength(array.pObj), c.lengthAfter);
        // The walk reads elements in place: the element store never gains members of its own.
        TKObjectBase* store = JS_ElementStore(array.pObj);
        ASSERT_NE(store, nullptr);
        EXPECT_TRUE(store->m_pVars == nullptr || store->m_pVars->GetCount() == 0);
    }

    // An enumerable member of Object.prototype follows the elements, once, unless an own member shadows it.
    JS_SetMemberReal(g_JSPrototypes.object, "inherited", 1, JS_ATTR_ALL);
    RValue array = literal();
    EXPECT_EQ(ForIn(array), (std::vector<std::string>{"0", "1", "2", "inherited"}));
    JS_SetMemberReal(array.pObj, "inherited", 2, JS_ATTR_ALL);
    EXPECT_EQ(ForIn(array), (std::vector<std::string>{"inherited", "0", "1", "2"}));
    EXPECT_TRUE(JS_DeleteProperty(g_JSPrototypes.object, "inherited", false));
}

// The Object functions' refusals: each raises its TypeError and gives no object; a value of the script language's
// own kinds is reported as an error besides.
TEST_F(JSProperties, ObjectFunctionsRefuseWhatTheyCannotUse)
{
    RValue pointer;
    pointer.kind = KIND_PTR;
    pointer.ptr = nullptr;

    // Object() of a value of a foreign kind makes nothing and says so.
    m_Errors.Clear();
    EXPECT_EQ(JSCall(F_JS_Object, nullptr, {pointer}).Kind(), KIND_UNDEFINED);
    EXPECT_TRUE(m_Errors.Contains("Calling ToObject on an unhandled type 3")) << m_Errors.Text();

    // getPrototypeOf gives the prototype itself.
    TKObjectBase* base = JS_NewPlainObject();
    TKObjectBase* derived = JS_NewObjectWithPrototype(base, "Object");
    RValue found = JSCall(F_JS_Object_getPrototypeOf, nullptr, {JSObj(derived)});
    ASSERT_EQ(found.Kind(), KIND_OBJECT);
    EXPECT_EQ(found.pObj, base);

    // create with properties that are not an object.
    for (const RValue& properties : {JSNum(1), JSKind(KIND_NULL), JSObj(nullptr)})
    {
        SCOPED_TRACE(properties.Kind());
        EXPECT_EQ(JSCall(F_JS_Object_create, nullptr, {JSObj(base), properties}).Kind(), KIND_UNDEFINED);
        EXPECT_EQ(Thrown(), "TypeError: NoMessage");
    }
    EXPECT_EQ(JSCall(F_JS_Object_create, nullptr, {JSObj(base), JSKind(KIND_UNDEFINED)}).pObj->m_pPrototype, base);
    EXPECT_FALSE(JS_ExceptionThrown);

    // defineProperty that changes a property which is not configurable.
    TKObjectBase* fixed = JS_NewPlainObject();
    JS_SetMemberReal(fixed, "a", 1, 0);
    RValue change = JSObj(Literal({{"value", JSNum(2)}}));
    EXPECT_EQ(JSCall(F_JS_Object_defineProperty, nullptr, {JSObj(fixed), JSStr("a"), change}).Kind(), KIND_UNDEFINED);
    EXPECT_EQ(Thrown(), "TypeError: NoMessage");
    EXPECT_EQ(Own(fixed, "a").val, 1);
    RValue same = JSObj(Literal({{"value", JSNum(1)}}));
    EXPECT_EQ(JSCall(F_JS_Object_defineProperty, nullptr, {JSObj(fixed), JSStr("a"), same}).pObj, fixed);
    EXPECT_FALSE(JS_ExceptionThrown);

    // defineProperties with properties of each kind that is not an object: a note for texts and numbers, an error
    // for a foreign kind, and the TypeError for all.
    struct
    {
        RValue properties;
        const char* note;
        const char* error;
    } cases[] = {
        {JSStr("ab"), "should be converting this to a String but they don't exist yet\n", nullptr},
        {JSInt32(2), "should be converting this to a Boolean or Number but they don't exist yet\n", nullptr},
        {JSKind(KIND_UNDEFINED), "", nullptr},
        {JSKind(KIND_NULL), "", nullptr},
        {pointer, "", "unhandled type for F_JS_ToObject"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.properties.Kind());
        m_Errors.Clear();
        CDebugConsoleCapture console;
        TKObjectBase* target = JS_NewPlainObject();
        EXPECT_EQ(JSCall(F_JS_Object_defineProperties, nullptr, {JSObj(target), c.properties}).Kind(), KIND_UNDEFINED);
        EXPECT_EQ(Thrown(), "TypeError: NoMessage");
        EXPECT_EQ(console.m_Text, c.note);
        if (c.error != nullptr)
            EXPECT_TRUE(m_Errors.Contains(c.error)) << m_Errors.Text();
        else
            EXPECT_FALSE(m_Errors.Contains("unhandled type")) << m_Errors.Text();
    }
    for (auto& c : cases)
        RValue_Release(&c.properties);
}

// toLocaleString calls the object's own toString with the object as this; a toString that cannot be called raises a
// TypeError.
TEST_F(JSProperties, ToLocaleStringCallsTheObjectsToString)
{
    TKObjectBase* object = JS_NewPlainObject();
    JS_SetMemberObject(object, "toString", JS_NewBuiltinFunction(F_JS_Object_prototype_toString, 0), JS_ATTR_ALL);
    RValue text = JSCall(F_JS_Object_prototype_toLocaleString, object);
    EXPECT_EQ(JSText(text), "[object Object]");
    RValue_Release(&text);
    JS_SetMemberObject(object, "toString", JS_NewBuiltinFunction(F_JS_Object_prototype_valueOf, 0), JS_ATTR_ALL);
    RValue self = JSCall(F_JS_Object_prototype_toLocaleString, object);
    ASSERT_EQ(self.Kind(), KIND_OBJECT);
    EXPECT_EQ(self.pObj, object);

    RValue pointer;
    pointer.kind = KIND_PTR;
    pointer.ptr = nullptr;
    struct
    {
        RValue toString;
        bool reported;
    } cases[] = {{JSNum(3), false}, {JSStr("f"), false}, {JSObj(JS_NewPlainObject()), false}, {pointer, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.toString.Kind());
        m_Errors.Clear();
        TKObjectBase* holder = JS_NewObjectWithPrototype(nullptr, "Object");
        JS_SetMember(holder, "toString", &c.toString, JS_ATTR_ALL);
        EXPECT_EQ(JSCall(F_JS_Object_prototype_toLocaleString, holder).Kind(), KIND_UNDEFINED);
        EXPECT_EQ(Thrown(), "TypeError: NoMessage");
        EXPECT_EQ(m_Errors.Contains("unhandled type for JS_IsCallable"), c.reported) << m_Errors.Text();
    }
    for (auto& c : cases)
        RValue_Release(&c.toString);
    // Without toString anywhere on the chain.
    EXPECT_EQ(JSCall(F_JS_Object_prototype_toLocaleString, JS_NewObjectWithPrototype(nullptr, "Object")).Kind(),
              KIND_UNDEFINED);
    EXPECT_EQ(Thrown(), "TypeError: NoMessage");
}

// for-in over a value of a foreign kind raises a TypeError; the loop's next and delete steps given anything but an
// iterator report the stack imbalance and touch nothing.
TEST_F(JSProperties, ForInRefusesWhatIsNoObjectOrNoIterator)
{
    RValue pointer;
    pointer.kind = KIND_PTR;
    pointer.ptr = nullptr;
    m_Errors.Clear();
    RValue iterator = JSCall(F_JS_ForInIterator, nullptr, {pointer});
    EXPECT_EQ(iterator.Kind(), KIND_UNDEFINED);
    EXPECT_EQ(Thrown(), "TypeError: Cannot convert argument of for-in loop to an object");
    for (JSBuiltin step : {F_JS_ForInIteratorGetNext, F_JS_ForInIteratorDelete})
    {
        m_Errors.Clear();
        RValue out = JSCall(step, nullptr, {JSNum(1)});
        EXPECT_EQ(out.Kind(), KIND_UNDEFINED);
        EXPECT_TRUE(m_Errors.Contains("For-in loop stack inbalance - expecting the iterator to be on top of the stack "
                                      "at this point"))
            << m_Errors.Text();
    }
    // Undefined, null and nothing at all give no iterator and no error.
    m_Errors.Clear();
    EXPECT_EQ(JSCall(F_JS_ForInIterator, nullptr, {JSKind(KIND_NULL)}).Kind(), KIND_UNDEFINED);
    EXPECT_EQ(JSCall(F_JS_ForInIterator, nullptr).Kind(), KIND_UNDEFINED);
    JSCall(F_JS_ForInIteratorDelete, nullptr, {JSKind(KIND_UNDEFINED)});
    EXPECT_FALSE(JS_ExceptionThrown);
    EXPECT_EQ(m_Errors.Text(), "");
}

// @@Other@@ gives the other instance, @@This@@ the self one.
TEST_F(JSProperties, ThisAndOtherGiveTheirInstances)
{
    TKObjectBase* self = JS_NewPlainObject();
    TKObjectBase* other = JS_NewPlainObject();
    const std::pair<JSBuiltin, TKObjectBase*> kCases[] = {{F_JS_This, self}, {F_JS_Other, other}};
    for (const auto& [routine, expected] : kCases)
    {
        RValue result;
        result.kind = KIND_UNDEFINED;
        routine(result, reinterpret_cast<CInstance*>(self), reinterpret_cast<CInstance*>(other), 0, nullptr);
        ASSERT_EQ(result.Kind(), KIND_OBJECT);
        EXPECT_EQ(result.pObj, expected);
    }
}

// Defining a member of a String object whose index members are not made yet makes them first, so they keep their
// place before it.
TEST_F(JSProperties, DefiningOnAFreshStringObjectMakesItsIndicesFirst)
{
    RValue text = JSStr("ab");
    RValue made = JSCall(F_JS_Object, nullptr, {text});
    ASSERT_EQ(made.Kind(), KIND_OBJECT);
    RValue descriptor = JSObj(Literal({{"value", JSNum(1)}, {"enumerable", JSBool(true)}}));
    JSCall(F_JS_Object_defineProperty, nullptr, {made, JSStr("x"), descriptor});
    EXPECT_FALSE(JS_ExceptionThrown);
    EXPECT_EQ(ForIn(made), (std::vector<std::string>{"0", "1", "x"}));
    EXPECT_EQ(JSText(Own(made.pObj, "1")), "b");
    RValue_Release(&text);
}

// instanceof answers a boolean, whichever way; a null constructor object answers false.
TEST_F(JSProperties, InstanceOfAnswersABoolean)
{
    CScriptRef* constructor = JS_NewBuiltinFunction(Getter, 0);
    TKObjectBase* prototype = JS_NewPlainObject();
    JS_SetMemberObject(constructor, JS_InternalSlotName(0), prototype, JS_ATTR_METHOD);
    const struct
    {
        RValue constructor, value;
        double answer;
    } kCases[] = {
        {JSObj(constructor), JSObj(JS_NewObjectWithPrototype(prototype, "Object")), 1},
        {JSObj(constructor), JSObj(JS_NewPlainObject()), 0},
        {JSObj(constructor), JSNum(4), 0},
        {JSObj(nullptr), JSObj(JS_NewPlainObject()), 0},
    };
    for (const auto& c : kCases)
    {
        RValue answer = JSCall(F_JS_InstanceOf, nullptr, {c.constructor, c.value});
        EXPECT_EQ(answer.Kind(), KIND_BOOL);
        EXPECT_EQ(answer.val, c.answer);
        EXPECT_FALSE(JS_ExceptionThrown);
    }
}

// A member write by name into an Array: an index name writes the element, another name defines a hidden member,
// and a refused define answers 0 without raising.
TEST_F(JSProperties, ArrayWritesByName)
{
    RValue made = JSCall(F_JS_NewArray, nullptr, {JSNum(1), JSNum(2)});
    TKObjectBase* array = made.pObj;
    const RValue nine = JSNum(9);
    EXPECT_EQ(JS_ArrayElementWriteByName(array, "1", &nine), 1);
    EXPECT_EQ(Value(array, "1").val, 9);
    RValue flagged = JSNum(5);
    flagged.flags = JS_ATTR_ALL;
    EXPECT_EQ(JS_ArrayElementWriteByName(array, "name", &flagged), 1);
    EXPECT_EQ(Own(array, "name").val, 5);
    EXPECT_EQ(Own(array, "name").flags, 0u);
    EXPECT_EQ(JS_ArrayElementWriteByName(array, "name", &nine), 0);
    EXPECT_FALSE(JS_ExceptionThrown);
    EXPECT_EQ(Own(array, "name").val, 5);
    // Index names: digits only, at most ten of them, at most 2^31 - 1; any other name is a member's.
    const struct
    {
        const char* name;
        bool index;
        uint32_t value;
    } names[] = {
        {"0", true, 0},           {"17", true, 17},          {"2147483647", true, 2147483647u},
        {"2147483648", false, 0}, {"02147483648", false, 0}, {"1x", false, 0},
        {"-1", false, 0},
    };
    for (const auto& n : names)
    {
        uint32_t index = 12345;
        EXPECT_EQ(JS_ArrayIndexOfName(n.name, &index), n.index) << n.name;
        EXPECT_EQ(index, n.index ? n.value : 12345u) << n.name;
    }
    EXPECT_EQ(JS_ArrayElementWriteByName(array, "2147483648", &flagged), 1);
    EXPECT_EQ(Value(array, "0").val, 1);              // the element stays
    ASSERT_NE(array->FindVar("2147483648"), nullptr); // a member of the map, not an element
    EXPECT_EQ(array->FindVar("2147483648")->val, 5);
}

// Called with fewer arguments than they read, defineProperties and the for-in start read none beyond them.
TEST_F(JSProperties, RoutinesReadNoArgumentBeyondTheCount)
{
    std::vector<RValue> one = {JSObj(JS_NewPlainObject())};
    RValue result;
    result.kind = KIND_UNDEFINED;
    F_JS_Object_defineProperties(result, nullptr, nullptr, 1, one.data());
    EXPECT_EQ(result.Kind(), KIND_UNDEFINED);
    EXPECT_EQ(Thrown(), "TypeError: NoMessage");
    F_JS_ForInIterator(result, nullptr, nullptr, 0, nullptr);
    EXPECT_EQ(result.Kind(), KIND_UNDEFINED);
    // A String object's missing member reads unset, with no attributes.
    RValue text = JSStr("ab");
    RValue made = JSCall(F_JS_Object, nullptr, {text});
    RValue missing;
    missing.flags = JS_ATTR_ALL;
    JS_GetOwnProperty(made.pObj, &missing, "missing");
    EXPECT_EQ(missing.Kind(), KIND_UNSET);
    EXPECT_EQ(missing.flags, 0u);
    RValue_Release(&text);
}

// A member defined from a cell of the accessor kind (a getter or setter slot copied from a pair) keeps the function
// it names and the flags it carries; a second definition replaces the function.
TEST_F(JSProperties, AnAccessorCellIsStoredWithItsFunction)
{
    TKObjectBase* object = JS_NewPlainObject();
    TKObjectBase* first = JS_NewBuiltinFunction(F_JS_Null, 0);
    TKObjectBase* second = JS_NewBuiltinFunction(F_JS_Null, 0);
    RValue cell;
    cell.kind = KIND_ACCESSOR;
    cell.pObj = first;
    cell.flags = JS_ATTR_ALL;
    EXPECT_EQ(JS_DefineOwnProperty(object, "g", &cell, false), 1);
    RValue* stored = object->FindVar("g");
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->Kind(), KIND_ACCESSOR);
    EXPECT_EQ(stored->pObj, first);
    EXPECT_EQ(stored->flags, JS_ATTR_ALL);
    cell.pObj = second;
    cell.flags = JS_ENUMERABLE | JS_CONFIGURABLE;
    EXPECT_EQ(JS_DefineOwnProperty(object, "g", &cell, false), 1);
    stored = object->FindVar("g");
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->Kind(), KIND_ACCESSOR);
    EXPECT_EQ(stored->pObj, second);
    EXPECT_EQ(stored->flags, JS_ENUMERABLE | JS_CONFIGURABLE);
}

// isSealed and isFrozen look at the enumerable own properties only: a non-extensible object whose only configurable
// or writable member is hidden from enumeration counts as sealed and frozen; the same member made enumerable does not.
TEST_F(JSProperties, IsSealedAndIsFrozenWalkOnlyTheEnumerableMembers)
{
    struct
    {
        uint32_t flags;
        bool sealed;
        bool frozen;
    } cases[] = {
        {JS_CONFIGURABLE | JS_WRITABLE, true, true},
        {JS_WRITABLE, true, true},
        {JS_ENUMERABLE | JS_WRITABLE, true, false},
        {JS_ENUMERABLE | JS_CONFIGURABLE, false, false},
        {JS_ENUMERABLE, true, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.flags);
        TKObjectBase* object = JS_NewPlainObject();
        JS_SetMemberReal(object, "hidden", 1, c.flags);
        JSCall(F_JS_Object_preventExtensions, nullptr, {JSObj(object)});
        EXPECT_EQ(JSCall(F_JS_Object_isSealed, nullptr, {JSObj(object)}).val != 0, c.sealed);
        EXPECT_EQ(JSCall(F_JS_Object_isFrozen, nullptr, {JSObj(object)}).val != 0, c.frozen);
        EXPECT_FALSE(JS_ExceptionThrown);
    }
}

// An object that declares no members is an empty level for for-in even when members were stored on it: the walk
// passes over it, as the scope chain's lookups do.
TEST_F(JSProperties, ForInPassesOverAnObjectThatDeclaresNoMembers)
{
    TKObjectBase* bare = TKObjectBase::Allocate(0, KIND_UNSET, false);
    RValue one = JSNum(1);
    bare->AddValue("a", &one, JS_ATTR_ALL);
    ASSERT_EQ(bare->m_slotCount, 0u);
    ASSERT_NE(bare->m_pVars, nullptr);
    std::vector<std::string> names;
    JS_ForEachOwnProperty(bare, true, [&names](const RValue& name) { names.push_back(JS_StringText(&name)); });
    EXPECT_TRUE(names.empty());
    // The same member on a plain object is walked.
    TKObjectBase* plain = JS_NewPlainObject();
    plain->AddValue("a", &one, JS_ATTR_ALL);
    JS_ForEachOwnProperty(plain, true, [&names](const RValue& name) { names.push_back(JS_StringText(&name)); });
    EXPECT_EQ(names, (std::vector<std::string>{"a"}));
}
