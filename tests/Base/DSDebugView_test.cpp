/*
 * Checks what the container debug views write and what the matching setters store. A fake source
 * hands out pointers into its own vectors, a DSView_Get call reads through them, and a recorder
 * turns each write into a string, so a whole reply can be compared as one list. Cell values start
 * out equal to their own indexes, so an expected list shows which cells were sent and in what
 * order. The setter test goes the other way: it stores a counted string through the same source
 * and follows its reference count.
 */
#include "Files/Base/DSDebugView.h"
#include "Files/Base/RValue.h"
#include "Files/Base/StringValue.h"
#include "Files/Base/ValueString.h"

#include "Base/ValueTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// What a view wrote, one item per write: "u32:n", "f64:x" or "value:x" (reals by their number).
class CRecorder final : public IDSViewWriter
{
public:
    // Numbers are recorded unsigned, so a reply of -1 appears as "u32:4294967295".
    void WriteU32(uint32_t number) override { m_Items.push_back("u32:" + std::to_string(number)); }
    void WriteF64(double number) override { m_Items.push_back("f64:" + std::to_string(static_cast<int>(number))); }
    void WriteValue(RValue* value) override
    {
        // Reads val directly and drops any fraction, which suits cells that hold small whole
        // reals.
        m_Items.push_back("value:" + std::to_string(static_cast<int>(value->val)));
    }
    std::vector<std::string> m_Items;
};

// One container of each kind at id 0; every other id is missing. Cells hold reals 0, 1, 2, ...
class CFakeContainers final : public IDSViewSource
{
public:
    CFakeContainers(int size, int gridWidth, int gridHeight, int mapEntriesPresent)
        : m_Cells(Reals(size)), m_Priorities(Reals(size)), m_Grid(Reals(gridWidth * gridHeight)),
          m_GridWidth(gridWidth), m_GridHeight(gridHeight), m_MapEntriesPresent(mapEntriesPresent)
    {
        // Priorities become 0, 10, 20, ..., so from index 1 on a priority sent in place of its
        // cell would show in the recorded list.
        for (RValue& p : m_Priorities)
            p.val *= 10;
    }

    bool List(int id, SDSSequence* out) override { return Sequence(id, out); }
    bool Stack(int id, SDSSequence* out) override { return Sequence(id, out); }
    bool Queue(int id, SDSSequence* out) override { return Sequence(id, out); }
    bool Priority(int id, SDSSequence* out) override
    {
        if (!Sequence(id, out)) return false;
        out->priorities = m_Priorities.data();
        return true;
    }
    bool Grid(int id, SDSGridCells* out) override
    {
        if (id != 0) return false;
        *out = {m_Grid.data(), m_GridWidth, m_GridHeight};
        return true;
    }
    // The size comes from m_Cells and not from m_MapEntriesPresent, so a test can have the map
    // claim more entries than MapEntry will give.
    bool Map(int id, int* size) override
    {
        if (id != 0) return false;
        *size = static_cast<int>(m_Cells.size());
        return true;
    }
    // Keys are borrowed from m_Priorities and values from m_Cells: entry 2 has key 20 and value 2.
    bool MapEntry(int id, int index, RValue** key, RValue** value) override
    {
        if (id != 0 || index >= m_MapEntriesPresent) return false;
        *key = &m_Priorities[index];
        *value = &m_Cells[index];
        return true;
    }

    std::vector<RValue> m_Cells;
    std::vector<RValue> m_Priorities;
    std::vector<RValue> m_Grid;

private:
    static std::vector<RValue> Reals(int count)
    {
        std::vector<RValue> cells;
        for (int i = 0; i < count; ++i)
            cells.push_back(Real(i));
        return cells;
    }
    // Hands out a pointer into m_Cells, not a copy, so a value set through it lands in the fake
    // where a test can look at it. List, stack, queue and priority queue therefore share the same
    // cells.
    bool Sequence(int id, SDSSequence* out)
    {
        if (id != 0) return false;
        out->cells = m_Cells.data();
        out->count = static_cast<int>(m_Cells.size());
        return true;
    }
    int m_GridWidth;
    int m_GridHeight;
    int m_MapEntriesPresent;
};

// A negative step counts down: Values(3, 4, -1) gives 3, 2, 1, 0, the order expected of a stack.
std::vector<std::string> Values(int first, int count, int step = 1)
{
    std::vector<std::string> items;
    for (int i = 0; i < count; ++i)
        items.push_back("value:" + std::to_string(first + i * step));
    return items;
}

std::vector<std::string> Header(std::initializer_list<uint32_t> numbers)
{
    std::vector<std::string> items;
    for (uint32_t n : numbers)
        items.push_back("u32:" + std::to_string(n));
    return items;
}

std::vector<std::string> Join(std::vector<std::string> a, const std::vector<std::string>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

using DSDebugViewTest = ValueTest;

} // namespace

TEST(DSDebugView, ListWindows)
{
    CFakeContainers sixty(60, 1, 1, 60);
    struct Case
    {
        int start;
        std::vector<std::string> expected;
    };
    // The header is the total, then the number sent. From start 5 there are 55 cells left but 50
    // are sent; from 20 the remaining 40 all fit. Start -1 sends nothing for these 60 cells, while
    // the three-cell list below is sent whole.
    const Case cases[] = {
        {-1, Header({60, 0})},
        {5, Join(Header({60, 50}), Values(5, 50))},
        {20, Join(Header({60, 40}), Values(20, 40))},
        {60, Header({60, 0})},
        {75, Header({60, 0})}, // a start past the end sends nothing rather than a negative count
    };
    for (const Case& c : cases)
    {
        CRecorder out;
        DSView_GetList(out, sixty, 0, c.start);
        EXPECT_EQ(out.m_Items, c.expected) << "start " << c.start;
    }

    CFakeContainers small(3, 1, 1, 3);
    CRecorder out;
    DSView_GetList(out, small, 0, -1);
    EXPECT_EQ(out.m_Items, Join(Header({3, 3}), Values(0, 3)));
}

TEST(DSDebugView, MissingContainersAnswerMinusOne)
{
    CFakeContainers containers(3, 2, 2, 3);
    using View = void (*)(IDSViewWriter&, IDSViewSource&, int, int);
    // A missing container is answered by the single number alone, with no count after it.
    for (View view :
         {&DSView_GetList, &DSView_GetStack, &DSView_GetQueue, &DSView_GetPriority, &DSView_GetMap, &DSView_GetGrid})
    {
        for (int id : {1, -1})
        {
            CRecorder out;
            view(out, containers, id, -1);
            EXPECT_EQ(out.m_Items, Header({0xFFFFFFFFu}));
        }
    }
}

TEST(DSDebugView, StackFromTheTopQueueFromTheHeadPriorityWithPriorities)
{
    CFakeContainers containers(5, 1, 1, 5);
    CRecorder stack;
    // The top is the last cell, 4, so start 1 begins at cell 3 and runs down to cell 0.
    DSView_GetStack(stack, containers, 0, 1);
    EXPECT_EQ(stack.m_Items, Join(Header({5, 4}), Values(3, 4, -1)));

    CRecorder queue;
    DSView_GetQueue(queue, containers, 0, 2);
    EXPECT_EQ(queue.m_Items, Join(Header({5, 3}), Values(2, 3)));

    CRecorder priority;
    DSView_GetPriority(priority, containers, 0, 3);
    EXPECT_EQ(priority.m_Items, Join(Header({5, 2}), {"value:3", "f64:30", "value:4", "f64:40"}));
}

TEST(DSDebugView, MapSendsKeyThenValueAndSkipsEntriesThatRunOut)
{
    CFakeContainers containers(4, 1, 1, 3); // the map says 4 entries but only 3 can be walked
    CRecorder out;
    testing::internal::CaptureStdout();
    // The header promises 3 entries before the walk. Entries 1 and 2 are sent, entry 3 cannot be
    // fetched, and the message on standard output reports it.
    DSView_GetMap(out, containers, 0, 1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "GetDSMap ERROR: mapSize=4 startIndex=1 count=3\n");
    EXPECT_EQ(out.m_Items, Join(Header({4, 3}), {"value:10", "value:1", "value:20", "value:2"}));
}

TEST(DSDebugView, GridColumns)
{
    struct Case
    {
        int width, height, start;
        uint32_t columns;
    };
    // A grid of up to 400 cells is sent whole unless a column is asked for; a larger one only column by column.
    const Case cases[] = {{30, 20, -1, 0},   {20, 20, -1, 20}, {401, 1, -1, 0}, {1, 401, -1, 0},
                          {400, 1, -1, 400}, {30, 20, 4, 1},   {30, 20, 30, 0}};
    for (const Case& c : cases)
    {
        CFakeContainers containers(1, c.width, c.height, 1);
        CRecorder out;
        DSView_GetGrid(out, containers, 0, c.start);
        // Stops here if the header is short, since the next check reads its third item.
        ASSERT_GE(out.m_Items.size(), 3u);
        EXPECT_EQ(out.m_Items[2], "u32:" + std::to_string(c.columns));
        // Each column sent adds one value per row: 20 by 20 gives 3 + 400 items, and column 4 of
        // the 30 by 20 grid gives 3 + 20.
        EXPECT_EQ(out.m_Items.size(), 3u + c.columns * c.height);
    }
    // Column by column, each from row 0 down.
    CFakeContainers two(1, 2, 3, 1);
    // Cells are stored row by row, so with width 2 column 0 is cells 0, 2, 4.
    CRecorder out;
    DSView_GetGrid(out, two, 0, -1);
    EXPECT_EQ(out.m_Items, Join(Header({2, 3, 2}), {"value:0", "value:2", "value:4", "value:1", "value:3", "value:5"}));
}

// The suite name differs from the one above because GoogleTest does not let TEST and TEST_F share
// a suite.
TEST_F(DSDebugViewTest, SetStoresCountedCopiesWithinBounds)
{
    CFakeContainers containers(4, 3, 2, 4);
    RValue text;
    RValue_CreateString(&text, "perch");

    EXPECT_TRUE(DSView_SetListValue(containers, 0, 3, &text));
    EXPECT_EQ(containers.m_Cells[3].pString, text.pString);
    EXPECT_TRUE(DSView_SetStackValue(containers, 0, 0, &text)); // the top: the same slot, held once
    EXPECT_EQ(text.pString->m_Refs, 2);
    EXPECT_TRUE(DSView_SetQueueValue(containers, 0, 0, &text));
    EXPECT_TRUE(DSView_SetPriorityValue(containers, 0, 1, &text));
    EXPECT_EQ(containers.m_Priorities[1].val, 10); // the priority is unchanged
    EXPECT_TRUE(DSView_SetMapValue(containers, 0, 2, &text));
    EXPECT_TRUE(DSView_SetGridValue(containers, 0, 2, 1, &text));
    EXPECT_EQ(containers.m_Grid[5].pString, text.pString);
    // One reference is held by text and five by cells: list cell 3, queue cell 0, priority cell 1,
    // map value 2 and grid cell 1 * 3 + 2 = 5.
    EXPECT_EQ(text.pString->m_Refs, 6);

    using Set = bool (*)(IDSViewSource&, int, int, RValue*);
    for (Set set : {&DSView_SetListValue, &DSView_SetStackValue, &DSView_SetQueueValue, &DSView_SetPriorityValue,
                    &DSView_SetMapValue})
    {
        EXPECT_FALSE(set(containers, 0, 4, &text)); // index equal to the count
        EXPECT_FALSE(set(containers, 0, -1, &text));
        EXPECT_FALSE(set(containers, 1, 0, &text));
        EXPECT_FALSE(set(containers, -1, 0, &text));
    }
    EXPECT_FALSE(DSView_SetGridValue(containers, 0, 3, 0, &text));
    EXPECT_FALSE(DSView_SetGridValue(containers, 0, 0, 2, &text));
    EXPECT_FALSE(DSView_SetGridValue(containers, 0, -1, 0, &text));
    // A refused set must leave the count as it was.
    EXPECT_EQ(text.pString->m_Refs, 6);

    // Releasing the cells gives back their five references, leaving the one that text holds.
    for (std::vector<RValue>* cells : {&containers.m_Cells, &containers.m_Priorities, &containers.m_Grid})
        for (RValue& cell : *cells)
            RValue_Release(&cell);
    EXPECT_EQ(text.pString->m_Refs, 1);
    RValue_Release(&text);
}
