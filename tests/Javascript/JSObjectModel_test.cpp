// The object model: the default delete and define hooks, hook lookup along the chain, accessor pairs and
// hasInstance.
#include "Files/Code/Builtins.h"
#include "Javascript/JSFixture.h"

#include "Files/Javascript/JS_Object.h"
#include "Files/Variable/VariableNames.h"

#include <cmath>
#include <vector>

namespace
{
// A hand-made Array of n elements 0 .. n-1 (its element store in internal slot 1).
TKObjectBase* ArrayOf(int n)
{
    TKObjectBase* array = JS_NewObjectWithPrototype(g_JSPrototypes.object, "Array");
    TKObjectBase* store = TKObjectBase::Allocate(n, KIND_UNDEFINED, true);
    for (int i = 0; i < n; i++)
        store->m_slots[i] = JSNum(i);
    JS_SetMemberObject(array, JS_InternalSlotName(1), store, 0);
    return array;
}

RValue Own(TKObjectBase* object, const char* name)
{
    RValue out;
    JS_GetOwnProperty(object, &out, name);
    return out;
}

RValue WithFlags(RValue value, uint32_t flags)
{
    value.flags = flags;
    return value;
}

std::vector<TKObjectBase*> g_HookCalls;
void RecordingHook(TKObjectBase* object, RValue* out, const char* name)
{
    g_HookCalls.push_back(object);
    JS_DefaultGetOwnProperty(object, out, name);
}

double g_GetterResult = 0;
TKObjectBase* g_GetterThis = nullptr;
bool RawGetter(CInstance* self, int, RValue* out)
{
    g_GetterThis = reinterpret_cast<TKObjectBase*>(self);
    RValue_Release(out);
    out->kind = KIND_REAL;
    out->val = g_GetterResult;
    return true;
}
double g_SetterValue = 0;
bool RawSetter(CInstance*, int, RValue* value)
{
    g_SetterValue = value->val;
    return true;
}
TK_BUILTIN(BuiltinGetter)
{
    result = JSNum(42);
}

TKObjectBase* PairWith(TKObjectBase* getter, TKObjectBase* setter)
{
    TKObjectBase* pair = JS_NewAccessorPair();
    if (getter != nullptr) JS_SetAccessor(pair, 0, getter);
    if (setter != nullptr) JS_SetAccessor(pair, 1, setter);
    return pair;
}
} // namespace

using JSObjectModel = JSRuntimeTest;

TEST_F(JSObjectModel, DeleteOnAnArrayElementStore)
{
    TKObjectBase* array = ArrayOf(10);
    TKObjectBase* store = JS_InternalSlotObject(array, 1);
    EXPECT_TRUE(JS_DeleteProperty(array, "3", false));
    EXPECT_EQ(store->m_slotCount, 10u);
    EXPECT_EQ(store->m_slots[3].Kind(), KIND_UNDEFINED);
    EXPECT_FALSE(JS_DeleteProperty(array, "12", false));
    store->m_slots[3] = JSNum(3);
    EXPECT_TRUE(JS_DeleteProperty(array, "03", false));
    EXPECT_EQ(store->m_slots[3].Kind(), KIND_UNDEFINED);
    // A name with a minus sign is a named property.
    JS_SetMemberReal(array, "-1", 5, JS_ATTR_ALL);
    EXPECT_TRUE(JS_DeleteProperty(array, "-1", false));
    EXPECT_EQ(Own(array, "-1").Kind(), KIND_UNSET);
    EXPECT_EQ(store->m_slots[9].val, 9);
}

TEST_F(JSObjectModel, DeleteOfNamedProperties)
{
    TKObjectBase* object = JS_NewPlainObject();
    JS_SetMemberReal(object, "fixed", 1, JS_WRITABLE);
    EXPECT_TRUE(JS_DeleteProperty(object, "absent", false));
    EXPECT_FALSE(JS_DeleteProperty(object, "fixed", false));
    EXPECT_EQ(m_Errors.Text(), "");
    EXPECT_FALSE(JS_DeleteProperty(object, "fixed", true));
    EXPECT_TRUE(m_Errors.Contains("TypeError: Trying to delete a non-configurable variable in a strict mode script."));
    EXPECT_EQ(Own(object, "fixed").val, 1);
    // An object with no delete hook on its chain (an accessor pair) deletes nothing, not even an absent name.
    EXPECT_FALSE(JS_DeleteProperty(JS_NewAccessorPair(), "absent", false));
}

TEST_F(JSObjectModel, Redefinition)
{
    TKObjectBase* object = JS_NewPlainObject();
    RValue text = JSStr("text");
    // A writable data property takes a value of another kind and its flags.
    JS_SetMemberReal(object, "a", 1, JS_ATTR_ALL);
    RValue newText = WithFlags(text, JS_ENUMERABLE);
    EXPECT_EQ(JS_DefineOwnProperty(object, "a", &newText, false), 1);
    EXPECT_EQ(JSText(Own(object, "a")), "text");
    EXPECT_EQ(Own(object, "a").flags, JS_ENUMERABLE);

    const struct
    {
        double stored, offered;
        int answer; // without the throw flag; a refusal with it answers 2
    } fixed[] = {
        {5, 5, 1},   {5, 6, 0},    {NAN, NAN, 1}, // SameValue: NaN is the same as NaN only
        {NAN, 7, 0}, {0, -0.0, 0},                // and +0 differs from -0
    };
    for (const auto& c : fixed)
    {
        JS_SetMemberReal(object, "k", c.stored, 0);
        RValue offered = JSNum(c.offered);
        EXPECT_EQ(JS_DefineOwnProperty(object, "k", &offered, false), c.answer) << c.stored << " " << c.offered;
        EXPECT_EQ(JS_DefineOwnProperty(object, "k", &offered, true), c.answer == 1 ? 1 : 2);
    }
    // A property holding undefined is redefined as if absent, whatever its attributes.
    RValue undefined = JSKind(KIND_UNDEFINED);
    JS_SetMember(object, "u", &undefined, 0);
    RValue four = WithFlags(JSNum(4), JS_ENUMERABLE);
    EXPECT_EQ(JS_DefineOwnProperty(object, "u", &four, false), 1);
    EXPECT_EQ(Own(object, "u").val, 4);

    // A non-configurable property refuses configurable, and enumerable when it lacked it.
    JS_SetMemberReal(object, "n", 1, JS_WRITABLE);
    RValue asked = WithFlags(JSNum(2), JS_WRITABLE | JS_CONFIGURABLE);
    EXPECT_EQ(JS_DefineOwnProperty(object, "n", &asked, false), 0);
    asked.flags = JS_WRITABLE | JS_ENUMERABLE;
    EXPECT_EQ(JS_DefineOwnProperty(object, "n", &asked, false), 0);
    asked.flags = JS_WRITABLE;
    EXPECT_EQ(JS_DefineOwnProperty(object, "n", &asked, false), 1);
    EXPECT_EQ(Own(object, "n").val, 2);

    // Not extensible: nothing new.
    object->m_flags &= ~OBJECT_FLAG_EXTENSIBLE;
    EXPECT_EQ(JS_DefineOwnProperty(object, "new", &four, true), 2);
    EXPECT_EQ(Own(object, "new").Kind(), KIND_UNSET);
    RValue_Release(&text);
}

TEST_F(JSObjectModel, AccessorRedefinition)
{
    TKObjectBase* object = JS_NewPlainObject();
    TKObjectBase* g1 = JS_NewBuiltinFunction(BuiltinGetter, 0);
    TKObjectBase* g2 = JS_NewBuiltinFunction(BuiltinGetter, 0);
    TKObjectBase* s1 = JS_NewBuiltinFunction(BuiltinGetter, 0);
    RValue first = WithFlags(JSObj(PairWith(g1, s1)), JS_CONFIGURABLE);
    EXPECT_EQ(JS_DefineOwnProperty(object, "p", &first, false), 1);
    // Configurable: the new getter replaces the old one, the absent setter is kept.
    RValue second = WithFlags(JSObj(PairWith(g2, nullptr)), 0);
    EXPECT_EQ(JS_DefineOwnProperty(object, "p", &second, false), 1);
    RValue now = Own(object, "p");
    ASSERT_TRUE(JS_IsAccessorPair(&now));
    EXPECT_EQ(JS_FindInternalSlot(now.pObj, 0)->pObj, g2);
    EXPECT_EQ(JS_FindInternalSlot(now.pObj, 1)->pObj, s1);
    EXPECT_EQ(now.flags, 0u);
    // Not configurable now: another getter is refused, the same one accepted.
    RValue other = WithFlags(JSObj(PairWith(g1, nullptr)), 0);
    EXPECT_EQ(JS_DefineOwnProperty(object, "p", &other, true), 2);
    RValue same = WithFlags(JSObj(PairWith(g2, s1)), 0);
    EXPECT_EQ(JS_DefineOwnProperty(object, "p", &same, true), 1);
    EXPECT_EQ(m_Errors.Text(), "");
    // Data to accessor on a configurable property keeps only the attribute bits the old property had.
    JS_SetMemberReal(object, "d", 1, JS_CONFIGURABLE);
    RValue toAccessor = WithFlags(JSObj(PairWith(g1, nullptr)), JS_CONFIGURABLE | JS_ENUMERABLE);
    EXPECT_EQ(JS_DefineOwnProperty(object, "d", &toAccessor, false), 1);
    EXPECT_EQ(Own(object, "d").flags, JS_CONFIGURABLE);
}

TEST_F(JSObjectModel, LookupAppliesTheNearestHookAtEachLevel)
{
    TKObjectBase* top = JS_NewPlainObject();
    top->m_getOwnProperty = RecordingHook;
    TKObjectBase* middle = JS_NewObjectWithPrototype(top, "Object");
    middle->m_getOwnProperty = nullptr;
    TKObjectBase* bottom = JS_NewObjectWithPrototype(middle, "Object");
    bottom->m_getOwnProperty = nullptr;
    JS_SetMemberReal(top, "x", 3, JS_ATTR_ALL);
    g_HookCalls.clear();
    RValue out;
    JS_GetProperty(bottom, &out, "x");
    EXPECT_EQ(out.val, 3);
    EXPECT_EQ(g_HookCalls, (std::vector<TKObjectBase*>{bottom, middle, top}));
    // No hook anywhere: nothing is found.
    TKObjectBase* bare = TKObjectBase::Allocate(2, KIND_UNSET, false);
    JS_GetProperty(bare, &out, "x");
    EXPECT_EQ(out.Kind(), KIND_UNSET);
}

TEST_F(JSObjectModel, AccessorPairsCallTheirRoutines)
{
    TKObjectBase* object = JS_NewPlainObject();
    JS_SetMemberObject(object, "raw", JS_MakeAccessorPair(RawGetter, RawSetter), JS_ATTR_ALL);
    JS_SetMemberObject(object, "builtin", JS_MakeBuiltinAccessorPair(BuiltinGetter, BuiltinGetter), JS_ATTR_ALL);
    JS_SetMemberObject(object, "none", JS_MakeAccessorPair(nullptr, nullptr), JS_ATTR_ALL);
    g_GetterResult = 11;
    RValue out;
    JS_GetPropertyValue(object, &out, "raw");
    EXPECT_EQ(out.val, 11);
    EXPECT_EQ(g_GetterThis, object);
    JS_GetPropertyValue(object, &out, "builtin");
    EXPECT_EQ(out.val, 42);
    JS_GetPropertyValue(object, &out, "none");
    EXPECT_EQ(out.Kind(), KIND_UNDEFINED);
    RValue pair = Own(object, "raw");
    RValue five = JSNum(5);
    JS_CallSetter(object, &five, &pair);
    EXPECT_EQ(g_SetterValue, 5);
    // The wrappers are bare function objects with their lengths.
    TKObjectBase* setter = JS_FindInternalSlot(pair.pObj, 1)->pObj;
    EXPECT_EQ(setter->m_pClassName, nullptr);
    EXPECT_EQ(setter->FindVar("length")->val, 1);
}

TEST_F(JSObjectModel, StandardHasInstance)
{
    CScriptRef* function = JS_NewBuiltinFunction(BuiltinGetter, 0);
    TKObjectBase* prototype = JS_NewPlainObject();
    JS_SetMemberObject(function, JS_InternalSlotName(0), prototype, JS_ATTR_METHOD);
    TKObjectBase* instance = JS_NewObjectWithPrototype(JS_NewObjectWithPrototype(prototype, "Object"), "Object");
    RValue value = JSObj(instance);
    JSHasInstance hasInstance = JS_GetHasInstance(function);
    ASSERT_NE(hasInstance, nullptr);
    EXPECT_EQ(hasInstance(function, &value), 1);
    RValue stranger = JSObj(JS_NewPlainObject());
    EXPECT_EQ(hasInstance(function, &stranger), 0);
    RValue number = JSNum(1);
    EXPECT_EQ(hasInstance(function, &number), 0);
    JS_SetMemberReal(function, JS_InternalSlotName(0), 5, JS_ATTR_METHOD);
    EXPECT_EQ(hasInstance(function, &value), 2);
}

// An accessor pair answers no property query of its own, also when its block comes back from a freed object that
// had the standard hooks.
TEST_F(JSObjectModel, AnAccessorPairFromARecycledBlockHasNoHooks)
{
    TKObjectBase* used = JS_NewPlainObject();
    JS_SetStandardHooks(used);
    ASSERT_NE(used->m_defineOwnProperty, nullptr);
    ASSERT_NE(used->m_deleteProperty, nullptr);
    TKObjectBase::Free(used);
    TKObjectBase* pair = JS_NewAccessorPair();
    ASSERT_EQ(pair, used) << "the freed block is taken again";
    EXPECT_EQ(pair->m_getOwnProperty, nullptr);
    EXPECT_EQ(pair->m_deleteProperty, nullptr);
    EXPECT_EQ(pair->m_defineOwnProperty, nullptr);
}

// A raw-routine wrapper constructs plain objects and has no hooks of its own; hook lookup finds the nearest hook on
// the chain and nothing on a chain without one.
TEST_F(JSObjectModel, RawWrappersConstructPlainObjectsAndHookLookupEnds)
{
    TKObjectBase* pair = JS_MakeAccessorPair(RawGetter, nullptr);
    TKObjectBase* getter = JS_FindInternalSlot(pair, 0)->pObj;
    ASSERT_NE(getter, nullptr);
    EXPECT_EQ(JS_FindInternalSlot(pair, 1), nullptr);
    EXPECT_EQ(getter->FindVar("length")->val, 0);
    EXPECT_EQ(getter->m_getOwnProperty, nullptr);
    EXPECT_EQ(getter->m_deleteProperty, nullptr);
    EXPECT_EQ(getter->m_defineOwnProperty, nullptr);
    JSBuiltin construct = JS_GetConstruct(getter);
    ASSERT_EQ(construct, JS_DefaultConstruct);
    RValue made = JSCall(construct, getter);
    ASSERT_EQ(made.Kind(), KIND_OBJECT);
    EXPECT_NE(made.pObj, getter);
    EXPECT_EQ(made.pObj->m_pPrototype, g_JSPrototypes.object);
    EXPECT_STREQ(made.pObj->m_pClassName, "Object");

    TKObjectBase* bare = JS_NewObjectWithPrototype(nullptr, "Object");
    bare->m_getOwnProperty = nullptr;
    bare->m_deleteProperty = nullptr;
    bare->m_defineOwnProperty = nullptr;
    TKObjectBase* above = JS_NewObjectWithPrototype(bare, "Object");
    above->m_getOwnProperty = nullptr;
    above->m_deleteProperty = nullptr;
    above->m_defineOwnProperty = nullptr;
    EXPECT_EQ(JS_FindGetHook(above), nullptr);
    EXPECT_EQ(JS_FindDeleteHook(above), nullptr);
    EXPECT_EQ(JS_FindDefineHook(above), nullptr);
    bare->m_getOwnProperty = RecordingHook;
    EXPECT_EQ(JS_FindGetHook(above), RecordingHook);
    EXPECT_EQ(JS_FindDeleteHook(above), nullptr);
}

// The internal slots are found whatever id their names got: in a game whose first registered name is "prototype"
// that slot has the id 0.
TEST(JSInternalSlots, ASlotWhoseNameHasTheFirstIdIsFound)
{
    Code_Variable_Init(4, 4);
    ASSERT_EQ(JS_InternalSlotId(0), 0);
    TKObjectBase* object = JS_NewObjectWithPrototype(nullptr, "Object");
    RValue* cell = JS_InternalSlot(object, 0);
    ASSERT_NE(cell, nullptr);
    JS_SetObjectValue(cell, object);
    const RValue* found = JS_FindInternalSlot(object, 0);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->Kind(), KIND_OBJECT);
    EXPECT_EQ(JS_InternalSlotObject(object, 0), object);
    Code_Variable_Init(0, 0);
}
