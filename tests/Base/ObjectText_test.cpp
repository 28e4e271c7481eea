#include "ObjectTestSupport.h"

#include "Files/Base/CoreHooks.h"
#include "Files/Base/RValueConvert.h"
#include "Files/Base/StringValue.h"
#include "Files/Base/ValueString.h"

#include <string>

namespace
{

// What the stubbed method of the test object (toString unless a test names another) gives back, whether the object
// has a callable one at all, and how often properties were looked up and the method called.
RValue g_StubResult;
bool g_StubHasToString = true;
std::string g_StubMethod = "toString";
int g_StubCalls = 0;
int g_StubLookups = 0;

void StubGetProperty(TKObjectBase*, RValue* out, const char* name)
{
    ++g_StubLookups;
    out->flags = 0;
    out->kind = g_StubHasToString && name == g_StubMethod ? KIND_PTR : KIND_UNDEFINED;
    out->ptr = nullptr;
}

bool StubIsCallable(const RValue* value)
{
    return value->Kind() == KIND_PTR;
}

int StubCallValue(TKObjectBase*, RValue* out, const RValue*, int, RValue*)
{
    ++g_StubCalls;
    if (out == nullptr) return 0; // a call whose result nobody takes
    if (g_StubResult.Kind() == KIND_STRING && g_StubResult.pString != nullptr)
    {
        out->flags = 0;
        RValue_CreateString(out, g_StubResult.pString->m_pText);
    }
    else
        *out = g_StubResult; // a plain cell: nothing to count
    return 0;
}

std::string ObjectTextOf(const RValue& value)
{
    int capacity = 0;
    char* start = nullptr;
    char* end = nullptr;
    RValue_AppendText(&start, &end, &capacity, &value);
    std::string text = start != nullptr ? start : "";
    MemoryManager::Free(start);
    return text;
}

// Runs the object-text tests with a toString the test controls in place of the script engine's.
class ObjectTextTest : public ObjectTest
{
protected:
    void SetUp() override
    {
        ObjectTest::SetUp();
        m_pSaved = &CoreHooks();
        m_hooks = *m_pSaved;
        m_hooks.JS_GetProperty = StubGetProperty;
        m_hooks.JS_IsCallable = StubIsCallable;
        m_hooks.JS_CallValue = StubCallValue;
        CoreHooks_Install(&m_hooks);
        g_StubHasToString = true;
        g_StubMethod = "toString";
        g_StubCalls = 0;
        g_StubLookups = 0;
        g_StubResult.flags = 0;
        g_StubResult.kind = KIND_UNDEFINED;
    }
    void TearDown() override
    {
        RValue_Release(&g_StubResult);
        CoreHooks_Install(m_pSaved);
        ObjectTest::TearDown();
    }

    const SCoreHooks* m_pSaved = nullptr;
    SCoreHooks m_hooks{};
};

} // namespace

// An object prints as what its toString gives when that is text; any other result, or no callable toString, prints
// nothing, and a null object prints "null".
TEST_F(ObjectTextTest, ObjectPrintsItsToStringTextOnly)
{
    TKObjectBase* object = TKObjectBase::Allocate(0, KIND_UNSET, false);
    const RValue value = ObjectValue(object);

    RValue_CreateString(&g_StubResult, "wing");
    EXPECT_EQ(ObjectTextOf(value), "wing");
    EXPECT_EQ(g_StubCalls, 1);

    // A number whose bits would read as a wild text pointer.
    RValue_Release(&g_StubResult);
    g_StubResult.kind = KIND_REAL;
    g_StubResult.val = 12345.678;
    EXPECT_EQ(ObjectTextOf(value), "");

    // A text value without its text.
    g_StubResult.kind = KIND_STRING;
    g_StubResult.pString = nullptr;
    EXPECT_EQ(ObjectTextOf(value), "");
    g_StubResult.kind = KIND_UNDEFINED;

    g_StubHasToString = false;
    RValue_CreateString(&g_StubResult, "never asked");
    EXPECT_EQ(ObjectTextOf(value), "");
    EXPECT_EQ(g_StubCalls, 3);

    RValue none = ObjectValue(nullptr);
    EXPECT_EQ(ObjectTextOf(none), "null");
}

// A plain object freed with a prototype (where a dispose method may live) has its callable dispose called once; one
// without a prototype or property hook is not even looked up, nor is any while disposing is switched off.
TEST_F(ObjectTextTest, FreeingAnObjectCallsItsDispose)
{
    g_StubMethod = "dispose";
    TKObjectBase* prototype = TKObjectBase::Allocate(0, KIND_UNSET, false);
    TKObjectBase* object = TKObjectBase::Allocate(0, KIND_UNSET, false);
    object->m_pPrototype = prototype;
    TKObjectBase::Free(object);
    EXPECT_EQ(g_StubLookups, 1);
    EXPECT_EQ(g_StubCalls, 1);

    TKObjectBase* bare = TKObjectBase::Allocate(0, KIND_UNSET, false);
    TKObjectBase::Free(bare);
    EXPECT_EQ(g_StubLookups, 1);

    g_StubHasToString = false;
    TKObjectBase* withoutDispose = TKObjectBase::Allocate(0, KIND_UNSET, false);
    withoutDispose->m_pPrototype = prototype;
    TKObjectBase::Free(withoutDispose);
    EXPECT_EQ(g_StubLookups, 2);
    EXPECT_EQ(g_StubCalls, 1);

    g_StubHasToString = true;
    ObjectBase_SetDisposeEnabled(false);
    TKObjectBase* quiet = TKObjectBase::Allocate(0, KIND_UNSET, false);
    quiet->m_pPrototype = prototype;
    TKObjectBase::Free(quiet);
    ObjectBase_SetDisposeEnabled(true);
    EXPECT_EQ(g_StubLookups, 2);
    EXPECT_EQ(g_StubCalls, 1);
}
