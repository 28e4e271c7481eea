// The container text forms: the worked examples byte for byte, older versions, legacy records, the older map text
// and texts outside the format.
#include "DataStructures/DSFixture.h"

#include "Files/Support/Support_DSStackQueue.h"

#include <algorithm>
#include <cctype>

namespace
{

class DSText : public DSTest
{
};

const char* kList = "2E0100000200000000000000000000000000F03F01000000020000006162";
// The values stand in push order, bottom first, so reading them back leaves 3 on top.
const char* kStack = "660000000300000000000000000000000000F03F000000000000000000000040000000000000000000000840";
const char* kMap = "920100000100000001000000010000006100000000000000000000F03F";

std::string Lower(std::string text)
{
    // std::tolower is undefined for most negative values, so the lambda takes unsigned char rather
    // than plain char.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

TEST_F(DSText, WorkedExamplesWriteByteForByteAndReadBack)
{
    double l = Real("ds_list_create");
    Call("ds_list_add", {l, 1, "ab"});
    EXPECT_EQ(Text("ds_list_write", {l}), kList);
    double s = Real("ds_stack_create");
    Call("ds_stack_push", {s, 1, 2, 3});
    EXPECT_EQ(Text("ds_stack_write", {s}), kStack);
    double m = Real("ds_map_create");
    Call("ds_map_add", {m, "a", 1});
    EXPECT_EQ(Text("ds_map_write", {m}), kMap);

    double l2 = Real("ds_list_create");
    // The reader takes lower-case hex digits, while the writer gives upper case, which is why the
    // rewritten text still equals kList.
    Call("ds_list_read", {l2, Lower(kList).c_str()});
    EXPECT_EQ(Text("ds_list_write", {l2}), kList);
    double s2 = Real("ds_stack_create");
    Call("ds_stack_read", {s2, kStack});
    EXPECT_EQ(Real("ds_stack_pop", {s2}), 3);
    double m2 = Real("ds_map_create");
    Call("ds_map_read", {m2, kMap});
    EXPECT_EQ(Real("ds_map_find_value", {m2, "a"}), 1);
    double m3 = Real("ds_map_create");
    // The older map text separates the parts of an entry with colons and spells a real with its
    // most significant byte first: 3FF0000000000000 is 1, which the newer text writes as
    // 000000000000F03F.
    Call("ds_map_read", {m3, "1:61:3FF0000000000000"});
    EXPECT_EQ(Real("ds_map_find_value", {m3, "a"}), 1);
}

TEST_F(DSText, QueueKeepsConsumedAndUnusedSlots)
{
    double q = Real("ds_queue_create");
    Call("ds_queue_enqueue", {q, 1, 2});
    Call("ds_queue_dequeue", {q});
    std::string text = Text("ds_queue_write", {q});
    // After the version word come tail 2, head 1 and capacity 16, in that order; the reads at the
    // end of the test confirm which is which.
    std::string expected = "CA000000"
                           "02000000"
                           "01000000"
                           "10000000";
    // The 1 was dequeued, yet its slot is still written, because the text stores slots from 0 and
    // not from the head.
    expected += "00000000000000000000F03F";
    expected += "000000000000000000000040";
    // Two slots that were filled and 14 unused ones make the capacity of 16; an unused slot is
    // written as 12 zero bytes.
    for (int i = 0; i < 14; ++i)
        expected += "000000000000000000000000";
    EXPECT_EQ(text, expected);
    double q2 = Real("ds_queue_create");
    Call("ds_queue_read", {q2, text.c_str()});
    CDS_Queue* read = DS_QueuePool().Get(static_cast<int>(q2));
    EXPECT_EQ(read->m_head, 1);
    EXPECT_EQ(read->m_tail, 2);
    EXPECT_EQ(read->m_capacity, 16);
    EXPECT_EQ(Real("ds_queue_dequeue", {q2}), 2);
}

TEST_F(DSText, VersionWords)
{
    double p = Real("ds_priority_create");
    double g = Real("ds_grid_create", {0, 0});
    double q = Real("ds_queue_create");
    const std::pair<std::string, std::string> words[] = {
        {Text("ds_stack_write", {Real("ds_stack_create")}).substr(0, 8), "66000000"},
        {Text("ds_queue_write", {q}).substr(0, 8), "CA000000"},
        {Text("ds_list_write", {Real("ds_list_create")}).substr(0, 8), "2E010000"},
        {Text("ds_map_write", {Real("ds_map_create")}).substr(0, 8), "92010000"},
        {Text("ds_priority_write", {p}).substr(0, 8), "F6010000"},
        {Text("ds_grid_write", {g}).substr(0, 8), "5A020000"},
    };
    for (const auto& [written, expected] : words)
        EXPECT_EQ(written, expected);
}

TEST_F(DSText, OlderVersionsReadInTheirRecordMode)
{
    std::string older = kList;
    older.replace(0, 8, "2D010000");
    double l = Real("ds_list_create");
    Call("ds_list_read", {l, older.c_str()});
    // A real and a string read the same from the older records, so changing the version word alone
    // gives a valid older text, and writing the list again brings back the current version.
    EXPECT_EQ(Text("ds_list_write", {l}), kList);
    std::string stack = kStack;
    stack.replace(0, 8, "65000000");
    double s = Real("ds_stack_create");
    Call("ds_stack_read", {s, stack.c_str()});
    EXPECT_EQ(Real("ds_stack_top", {s}), 3);
}

TEST_F(DSText, LegacyFlagReadsEveryRecordAsLegacy)
{
    // Version 302, two legacy records: (kind 1, 0.0, "hi") and (kind 0, 5.0, "").
    std::string text = "2E010000"
                       "02000000";
    text += "01000000"
            "0000000000000000"
            "02000000"
            "6869";
    text += "00000000"
            "0000000000001440"
            "00000000";
    double l = Real("ds_list_create");
    // The third argument makes the reader use legacy records although the version word says 302.
    // Such a record has a real and a text whatever its kind, so the 0.0 before "hi" and the zero
    // length after 5.0 must be consumed too.
    Call("ds_list_read", {l, text.c_str(), 1});
    EXPECT_EQ(Text("ds_list_find_value", {l, 0}), "hi");
    EXPECT_EQ(Real("ds_list_find_value", {l, 1}), 5);
}

TEST_F(DSText, MalformedTextsLeaveTheContainerUnchanged)
{
    const char* texts[] = {
        "2E01000",          // odd length
        "2E010000XX000000", // not hex
        "2E010000FFFFFFFF", // count -1
        "2E01000000000080", // count 2^31 (negative as int32)
        "2E010000FFFFFF7F", // count 2^31 - 1: more than the text holds
        "9999999901000000", // unknown version
        "",
    };
    // Each container starts with a value in it, so a reader that clears before it has checked the
    // text would lose "keep" and fail.
    double l = Real("ds_list_create");
    Call("ds_list_add", {l, "keep"});
    double s = Real("ds_stack_create");
    Call("ds_stack_push", {s, "keep"});
    double p = Real("ds_priority_create");
    Call("ds_priority_add", {p, "keep", 1});
    double g = Real("ds_grid_create", {1, 1});
    Call("ds_grid_set", {g, 0, 0, "keep"});
    for (const char* text : texts)
    {
        Call("ds_list_read", {l, text});
        Call("ds_stack_read", {s, text});
        Call("ds_priority_read", {p, text});
        Call("ds_grid_read", {g, text});
        EXPECT_EQ(Text("ds_list_find_value", {l, 0}), "keep") << text;
        EXPECT_EQ(Text("ds_stack_top", {s}), "keep") << text;
        EXPECT_EQ(Text("ds_priority_find_max", {p}), "keep") << text;
        EXPECT_EQ(Text("ds_grid_get", {g, 0, 0}), "keep") << text;
    }
    // A queue text whose head lies above its tail, and one whose tail lies past its capacity.
    double q = Real("ds_queue_create");
    Call("ds_queue_enqueue", {q, "keep"});
    // Both queue texts carry as many slots as their capacity states, so the indexes alone are
    // wrong: tail 1 with head 2, then tail 3 with capacity 1.
    for (const char* text : {"CA000000"
                             "01000000"
                             "02000000"
                             "02000000"
                             "000000000000000000000000"
                             "000000000000000000000000",
                             "CA000000"
                             "03000000"
                             "00000000"
                             "01000000"
                             "000000000000000000000000"})
    {
        Call("ds_queue_read", {q, text});
        EXPECT_EQ(Text("ds_queue_head", {q}), "keep");
    }
    // A grid whose size is more than the text holds.
    Call("ds_grid_read", {g, "5A020000"
                             "FFFF0000"
                             "FFFF0000"});
    // 65535 by 65535 is 4294836225 cells, beyond a signed 32-bit count, and the text holds no cell
    // at all, so the old size stays.
    EXPECT_EQ(Real("ds_grid_width", {g}), 1);
}

TEST_F(DSText, MapReadClearsFirstAndKeepsTheFirstOfRepeatedKeys)
{
    double m = Real("ds_map_create");
    Call("ds_map_add", {m, "old", 1});
    // A map read empties the map before it parses, so text outside the format leaves 0 entries,
    // unlike the containers above that keep theirs.
    Call("ds_map_read", {m, "x"});
    EXPECT_EQ(Real("ds_map_size", {m}), 0);
    Call("ds_map_add", {m, "old", 1});
    Call("ds_map_read", {m, ""});
    EXPECT_EQ(Real("ds_map_size", {m}), 0);
    // "a" twice, a real key 2 with a string value, then an entry that is not well formed.
    Call("ds_map_read", {m, "3:61:62,1:61:3FF0000000000000,2:4000000000000000:6869,0:zz:00"});
    // The first digit of an entry tells the kinds: 3 is a text key and text value, 1 a text key
    // and real value, 2 a real key and text value. The second "a" is dropped in favour of "b", and
    // 0:zz:00 adds nothing, so two entries remain.
    EXPECT_EQ(Real("ds_map_size", {m}), 2);
    EXPECT_EQ(Text("ds_map_find_value", {m, "a"}), "b");
    EXPECT_EQ(Text("ds_map_find_value", {m, 2}), "hi");
    // Walking the keys ends.
    int steps = 0;
    // The bound of 10 stops the loop if the next key leads back to an earlier one; the check below
    // then fails instead of the test hanging.
    for (Value key = Call("ds_map_find_first", {m}); !key.IsUndefined() && steps < 10;
         key = Call("ds_map_find_next", {m, key}))
        ++steps;
    EXPECT_EQ(steps, 2);
}

TEST_F(DSText, PriorityAndGridRoundTrip)
{
    double p = Real("ds_priority_create");
    Call("ds_priority_add", {p, "low", 1});
    Call("ds_priority_add", {p, "high", 9});
    double p2 = Real("ds_priority_create");
    Call("ds_priority_read", {p2, Text("ds_priority_write", {p}).c_str()});
    EXPECT_EQ(Text("ds_priority_find_max", {p2}), "high");
    EXPECT_EQ(Text("ds_priority_find_min", {p2}), "low");

    double g = Real("ds_grid_create", {2, 3});
    Call("ds_grid_set", {g, 1, 2, "corner"});
    Call("ds_grid_set", {g, 0, 1, 5});
    // Three header words take 24 digits and the untouched cell (0,0) takes 24 more, so the third
    // block of 24 is cell (0,1). Cells therefore run down a column first.
    std::string text = Text("ds_grid_write", {g});
    // (0,0), (0,1): the second record of the text is cell (0,1).
    EXPECT_EQ(text.substr(24 + 24, 24), "000000000000000000001440");
    double g2 = Real("ds_grid_create", {0, 0});
    Call("ds_grid_read", {g2, text.c_str()});
    EXPECT_EQ(Real("ds_grid_width", {g2}), 2);
    EXPECT_EQ(Text("ds_grid_get", {g2, 1, 2}), "corner");
    EXPECT_EQ(Real("ds_grid_get", {g2, 0, 1}), 5);
}

} // namespace
