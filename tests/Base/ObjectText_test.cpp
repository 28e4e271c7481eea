#include "ObjectTestSupport.h"

#include "Files/Base/CoreHooks.h"
#include "Files/Base/RValueConvert.h"
#include "Files/Base/StringValue.h"
#include "Files/Base/ValueString.h"

#include <string>

namespace
{

// What the stubbed toString of the test object gives back, and whether the object has a callable one at all.
RValue g_StubResult;
bool g_StubHasToString = true;
int g_StubCalls = 0;

void StubGetProperty(TKObjectBase*, RValue* out, const char* name)
{
    out->flags = 0;
    out->kind = g_StubHasToString && std::string(name) == "toString" ? KIND_PTR : KIND_UNDEFINED;
    out->ptr = nullptr;
}

bool StubIsCallable(const RValue* value)
{
    return value->Kind() == KIND_PTR;
}

int StubCallValue(TKObjectBase*, RValue* out, const RValue*, int, RValue*)
{
    ++g_StubCalls;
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
        g_StubCalls = 0;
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
