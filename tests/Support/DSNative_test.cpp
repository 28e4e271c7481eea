// The container services other subsystems call natively (async events, extensions, the debugger): each add keeps the
// kind of value it was given, a key already there stays as it was, and a missing container is reported or answered
// as the service says.
#include "Code/ValueFixture.h"

#include "Files/Base/StringValue.h"
#include "Files/Base/ValueString.h"
#include "Files/Support/Support_DS.h"
#include "Files/Support/Support_DSList.h"
#include "Files/Support/MemoryManager.h"
#include "Files/Support/Support_DSStackQueue.h"
#include "Files/Support/Support_DSValues.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
constexpr const char* kMissing = "Data structure with index does not exist.";

class DSNativeServices : public ::testing::Test
{
protected:
    void SetUp() override { DS_FreeAll(); }
    void TearDown() override { DS_FreeAll(); }

    static std::string Text(const RValue* value)
    {
        return value != nullptr && value->Kind() == KIND_STRING ? TextOf(*value) : "<not a text>";
    }

    ErrorCapture m_errors;
};

TEST_F(DSNativeServices, MapAddsKeepTheirKinds)
{
    const int32_t m = DS_MapCreate();
    int target = 0;
    RValue word = MakeInt32(-9);
    DS_MapAddInt(m, "int", 7);
    DS_MapAddReal(m, "real", 2.5);
    DS_MapAddInt64(m, "int64", int64_t{1} << 40);
    DS_MapAddString(m, "text", "words");
    DS_MapAddPtr(m, "pointer", &target);
    DS_MapAddValue(m, "value", &word);
    EXPECT_TRUE(DS_MapAddInt64Locked(m, "locked64", -(int64_t{1} << 35)));
    EXPECT_TRUE(DS_MapAddValueLocked(m, "lockedValue", &word));
    EXPECT_TRUE(DS_MapAddRealTextLocked(m, 5, "five"));
    EXPECT_EQ(DS_MapAddStringChecked(m, "checkedText", "checked"), 1);
    EXPECT_EQ(m_errors.Text(), "");
    EXPECT_EQ(DS_MapSize(m), 10);

    const RValue* v = DS_MapFind(m, "int");
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->Kind(), KIND_REAL);
    EXPECT_EQ(v->val, 7);
    EXPECT_EQ(DS_MapFind(m, "real")->val, 2.5);
    ASSERT_EQ(DS_MapFind(m, "int64")->Kind(), KIND_INT64);
    EXPECT_EQ(DS_MapFind(m, "int64")->v64, int64_t{1} << 40);
    EXPECT_EQ(Text(DS_MapFind(m, "text")), "words");
    ASSERT_EQ(DS_MapFind(m, "pointer")->Kind(), KIND_PTR);
    EXPECT_EQ(DS_MapFind(m, "pointer")->ptr, &target);
    ASSERT_EQ(DS_MapFind(m, "value")->Kind(), KIND_INT32);
    EXPECT_EQ(DS_MapFind(m, "value")->v32, -9);
    ASSERT_EQ(DS_MapFind(m, "locked64")->Kind(), KIND_INT64);
    EXPECT_EQ(DS_MapFind(m, "locked64")->v64, -(int64_t{1} << 35));
    EXPECT_EQ(DS_MapFind(m, "lockedValue")->v32, -9);
    EXPECT_EQ(Text(DS_MapFind(m, "checkedText")), "checked");

    // A key that is there keeps its value, whichever add meets it.
    DS_MapAddInt(m, "text", 1);
    DS_MapAddPtr(m, "text", &target);
    DS_MapAddValue(m, "text", &word);
    EXPECT_FALSE(DS_MapAddInt64Locked(m, "text", 3));
    EXPECT_FALSE(DS_MapAddValueLocked(m, "text", &word));
    EXPECT_FALSE(DS_MapAddRealTextLocked(m, 5, "again"));
    EXPECT_EQ(Text(DS_MapFind(m, "text")), "words");
    EXPECT_EQ(DS_MapSize(m), 10);
    EXPECT_EQ(m_errors.Text(), "");
}

TEST_F(DSNativeServices, MapAddsToAMissingMap)
{
    const int32_t m = DS_MapCreate();
    const int32_t gone = m + 1;
    int target = 0;
    RValue word = MakeInt32(3);
    // The script-like adds report the missing map.
    DS_MapAddInt(gone, "k", 1);
    EXPECT_TRUE(m_errors.Contains(kMissing)) << m_errors.Text();
    m_errors.Clear();
    DS_MapAddPtr(gone, "k", &target);
    EXPECT_TRUE(m_errors.Contains(kMissing)) << m_errors.Text();
    m_errors.Clear();
    DS_MapAddValue(gone, "k", &word);
    EXPECT_TRUE(m_errors.Contains(kMissing)) << m_errors.Text();
    m_errors.Clear();
    DS_MapAddList(gone, "k", DS_ListCreate());
    EXPECT_TRUE(m_errors.Contains(kMissing)) << m_errors.Text();
    m_errors.Clear();
    // The locked and checked adds answer instead.
    EXPECT_FALSE(DS_MapAddInt64Locked(gone, "k", 1));
    EXPECT_FALSE(DS_MapAddValueLocked(gone, "k", &word));
    EXPECT_EQ(DS_MapAddStringChecked(gone, "k", "v"), 0);
    EXPECT_EQ(DS_MapAddStringChecked(m, nullptr, "v"), 0);
    EXPECT_EQ(m_errors.Text(), "");
    EXPECT_EQ(DS_MapSize(m), 0);
}

TEST_F(DSNativeServices, ACheckedAddOfAnyKeyNamesAMissingMapsIndex)
{
    const int32_t m = DS_MapCreate();
    RValue key = MakeReal(4);
    RValue value = MakeReal(8);
    EXPECT_TRUE(DS_MapAddValueChecked(m, &key, &value));
    EXPECT_FALSE(DS_MapAddValueChecked(m, &key, &value)) << "the key is there already";
    EXPECT_EQ(DS_MapSize(m), 1);
    EXPECT_EQ(m_errors.Text(), "");
    EXPECT_FALSE(DS_MapAddValueChecked(m + 3, &key, &value));
    EXPECT_TRUE(m_errors.Contains("Data structure with index " + std::to_string(m + 3) + ", does not exist"))
        << m_errors.Text();

    // A real key added as a real reads back by that real.
    EXPECT_EQ(DS_MapAddRealChecked(m, "r", 1.5), 1);
    EXPECT_EQ(DS_MapFind(m, "r")->val, 1.5);
}

TEST_F(DSNativeServices, AMapHoldsAListOnlyWhenTheListIsThere)
{
    const int32_t m = DS_MapCreate();
    const int32_t list = DS_ListCreate();
    DS_MapAddList(m, "list", list);
    const RValue* held = DS_MapFind(m, "list");
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(held->kind, static_cast<uint32_t>(KIND_REAL | DS_MARK_LIST));
    EXPECT_EQ(held->val, list);
    EXPECT_EQ(m_errors.Text(), "");

    DS_MapAddList(m, "none", list + 5);
    EXPECT_TRUE(m_errors.Contains("Invalid list index for value")) << m_errors.Text();
    EXPECT_EQ(DS_MapFind(m, "none"), nullptr);
    // Destroying the map destroys the list it holds.
    DS_MapDestroy(m);
    EXPECT_EQ(DS_GetList(list), nullptr);
}

// Reading a text into a list replaces its contents as a clear does: a map a marked element names is destroyed with
// it. A text that is not a list's leaves the list and what it holds alone.
TEST_F(DSNativeServices, AListReadDestroysTheContainersItsOldElementsName)
{
    const int32_t l = DS_ListCreate();
    CDS_List* list = DS_GetList(l);
    ASSERT_NE(list, nullptr);
    const int32_t nested = DS_MapCreate();
    RValue mark = MakeReal(nested);
    mark.kind |= DS_MARK_MAP;
    list->Add(&mark);
    RValue three = MakeReal(3);
    list->Add(&three);

    CDS_List source;
    RValue seven = MakeReal(7);
    source.Add(&seven);
    char* text = source.Write();
    ASSERT_NE(text, nullptr);

    EXPECT_FALSE(list->Read("not a list", false));
    EXPECT_EQ(list->Size(), 2);
    EXPECT_NE(DS_GetMap(nested), nullptr);

    EXPECT_TRUE(list->Read(text, false));
    EXPECT_EQ(DS_GetMap(nested), nullptr);
    ASSERT_EQ(list->Size(), 1);
    EXPECT_EQ(list->GetItem(0)->val, 7);
    EXPECT_EQ(list->m_capacity, 1);
    TK_FREE(text);
    EXPECT_EQ(m_errors.Text(), "");
}

TEST_F(DSNativeServices, ListQueueAndStackServices)
{
    const int32_t list = DS_ListCreate();
    DS_ListAddInt(list, 12);
    ASSERT_EQ(DS_ListSize(list), 1);
    EXPECT_EQ(DS_ListGet(list, 0)->Kind(), KIND_REAL);
    EXPECT_EQ(DS_ListGet(list, 0)->val, 12);
    DS_ListDestroy(list + 40);
    EXPECT_TRUE(m_errors.Contains(kMissing)) << m_errors.Text();
    m_errors.Clear();

    // A pointer when one is given, else the real.
    const int32_t queue = DS_QueueCreate();
    int target = 0;
    DS_QueueEnqueueRealOrPtr(queue, 2, 1.5, static_cast<void*>(nullptr), 9.0, static_cast<void*>(&target));
    ASSERT_EQ(DS_QueueSize(queue), 2);
    RValue value = MakeKind(KIND_UNDEFINED);
    DS_QueueDequeue(queue, &value);
    EXPECT_EQ(value.Kind(), KIND_REAL);
    EXPECT_EQ(value.val, 1.5);
    DS_QueueDequeue(queue, &value);
    ASSERT_EQ(value.Kind(), KIND_PTR);
    EXPECT_EQ(value.ptr, &target);
    EXPECT_EQ(m_errors.Text(), "");
    // A missing queue is reported; a negative id is no queue at all and is passed over.
    for (auto call : {+[] { DS_QueueEnqueueRealOrPtr(77, 1, 1.0, static_cast<void*>(nullptr)); },
                      +[]
                      {
                          RValue v = MakeKind(KIND_UNDEFINED);
                          DS_QueueDequeue(77, &v);
                      }})
    {
        call();
        EXPECT_TRUE(m_errors.Contains(kMissing)) << m_errors.Text();
        m_errors.Clear();
    }
    DS_QueueEnqueueRealOrPtr(-1, 1, 1.0, static_cast<void*>(nullptr));
    DS_QueueDequeue(-1, &value);
    DS_QueueClear(-1);
    EXPECT_EQ(m_errors.Text(), "");
    // A clear empties the queue; a missing one is reported.
    DS_QueueEnqueueRealOrPtr(queue, 2, 1.0, static_cast<void*>(nullptr), 2.0, static_cast<void*>(nullptr));
    ASSERT_EQ(DS_QueueSize(queue), 2);
    DS_QueueClear(queue);
    EXPECT_EQ(DS_QueueSize(queue), 0);
    EXPECT_EQ(m_errors.Text(), "");
    DS_QueueClear(77);
    EXPECT_TRUE(m_errors.Contains(kMissing)) << m_errors.Text();
    m_errors.Clear();

    // Pushes go in order; the pop answers the top's slot.
    const int32_t stack = DS_StackPool().Alloc();
    DS_StackPool().items[stack] = new CDS_Stack();
    RValue id = MakeReal(stack);
    RValue first = MakeReal(1);
    RValue second = MakeReal(2);
    RValue* args[] = {&id, &first, &second};
    DS_StackPushArgs(3, args);
    const RValue* top = DS_StackPop(stack);
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->val, 2);
    EXPECT_EQ(DS_StackPop(stack)->val, 1);
    EXPECT_EQ(DS_StackPop(stack), nullptr);
    EXPECT_EQ(m_errors.Text(), "");
    DS_StackPushArgs(1, args);
    EXPECT_TRUE(m_errors.Contains(kMissing)) << "a push of nothing";
    m_errors.Clear();
    RValue wrong = MakeReal(stack + 9);
    RValue* wrongArgs[] = {&wrong, &first};
    DS_StackPushArgs(2, wrongArgs);
    EXPECT_TRUE(m_errors.Contains(kMissing)) << "a push to a missing stack";
    m_errors.Clear();
    EXPECT_EQ(DS_StackPop(stack + 9), nullptr);
    EXPECT_TRUE(m_errors.Contains(kMissing)) << "a pop of a missing stack";
    m_errors.Clear();
    DS_StackPushArgs(0, args);
    EXPECT_EQ(m_errors.Text(), "");
}
} // namespace
