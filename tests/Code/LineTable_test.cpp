/*
 * Tests three lookups used with compiled code: from a code offset to a source position, line
 * number and line text, from an operand type to its size, and the linked list that holds
 * instances. The line tests build small tables and sources in memory, then check the search and
 * the text functions separately, so a position can be tried without a table. The list tests
 * append, drain and count real instances through the link node inside each one.
 */
#include "Files/Code/LineTable.h"
#include "Files/Code/OperandSize.h"
#include "Files/Code/WithList.h"
#include "Files/Instance/Instance.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{
// Lays out a table as one block of 32-bit words: first the total size of the entries in bytes, not
// their count, then an offset and a position for each. Entries must be given in rising offset
// order, as the tests do.
std::vector<int32_t> MakeTable(std::initializer_list<SLineTableEntry> entries)
{
    std::vector<int32_t> table{static_cast<int32_t>(entries.size() * sizeof(SLineTableEntry))};
    for (const SLineTableEntry& e : entries)
    {
        table.push_back(e.codeOffset);
        table.push_back(e.sourcePos);
    }
    return table;
}

// Wraps a bare position in an entry, with code offset 0, and returns its line. The name comes back
// in memory that must be freed, so it is copied first; with no name the caller's string is set
// empty.
int LineAt(const char* source, int pos, std::string* name = nullptr)
{
    SLineTableEntry entry{0, pos};
    char* found = nullptr;
    int line = VM_GetLineNumber(&entry, source, &found);
    if (name != nullptr) *name = found != nullptr ? found : "";
    free(found);
    return line;
}
} // namespace

TEST(LineTable, FindsLastEntryNotAboveOffset)
{
    // An offset before the first entry, 5 against 10, finds nothing, while one far past the last
    // entry still finds that last one.
    std::vector<int32_t> one = MakeTable({{10, 3}});
    EXPECT_EQ(VM_FindLineEntry(one.data(), 5), nullptr);
    ASSERT_NE(VM_FindLineEntry(one.data(), 10), nullptr);
    EXPECT_EQ(VM_FindLineEntry(one.data(), 500)->sourcePos, 3);

    // With entries at 0, 8 and 20, offset 19 still belongs to the entry at 8, and 8 itself already
    // belongs to the new one.
    std::vector<int32_t> three = MakeTable({{0, 1}, {8, 2}, {20, 3}});
    EXPECT_EQ(VM_FindLineEntry(three.data(), 7)->sourcePos, 1);
    EXPECT_EQ(VM_FindLineEntry(three.data(), 8)->sourcePos, 2);
    EXPECT_EQ(VM_FindLineEntry(three.data(), 19)->sourcePos, 2);
    EXPECT_EQ(VM_FindLineEntry(three.data(), 21)->sourcePos, 3);

    std::vector<int32_t> empty = MakeTable({});
    EXPECT_EQ(VM_FindLineEntry(empty.data(), 0), nullptr);
    EXPECT_EQ(VM_FindLineEntry(nullptr, 0), nullptr);
}

TEST(LineTable, LineNumbersFollowMarkers)
{
    const char* marked = "a\n#line f 10\nb\nc";
    std::string name;
    EXPECT_EQ(LineAt(marked, 16, &name), 11);
    EXPECT_EQ(name, "f");
    EXPECT_EQ(LineAt(marked, 13, &name), 10);

    const char* plain = "a\nb\nc\nd";
    EXPECT_EQ(LineAt(plain, 6, &name), 4);
    EXPECT_EQ(name, "");
    EXPECT_EQ(LineAt(plain, 0), 1);
    EXPECT_EQ(LineAt(plain, 1), 1); // a line's own newline is on that line
    EXPECT_EQ(LineAt(plain, 2), 2);
    EXPECT_EQ(LineAt(plain, 1000), 4); // taken as the last byte

    // Positions count characters: the two-byte letters move the byte position on by two each.
    EXPECT_EQ(LineAt("\xc3\xa9\xc3\xa9\nx", 3), 2);
    EXPECT_EQ(VM_GetLineNumber(nullptr, plain, nullptr), -1);
}

TEST(LineTable, SourceLineText)
{
    // The second line starts at position 6, so 9 falls inside it. The whole line is returned, with
    // its indent and without the newline.
    const char* source = "first\n  second line\nthird";
    SLineTableEntry inSecond{0, 9};
    EXPECT_STREQ(VM_GetSourceLineText(&inSecond, source), "  second line");
    SLineTableEntry past{0, 999};
    EXPECT_STREQ(VM_GetSourceLineText(&past, source), "third");
    EXPECT_STREQ(VM_GetSourceLineText(nullptr, source), "<unknown source line>");

    SLineTableEntry utf{0, 2};
    EXPECT_STREQ(VM_GetSourceLineText(&utf, "x\n\xc3\xa9y\nz"), "\xc3\xa9y");

    // A line of 300 characters comes back cut to 255.
    std::string longLine(300, 'q');
    SLineTableEntry start{0, 0};
    EXPECT_EQ(strlen(VM_GetSourceLineText(&start, longLine.c_str())), 255u);
}

TEST(OperandSize, ByTypeNibble)
{
    // Indexed by type; types 7 to 15 have size 0.
    const int expected[] = {8, 4, 4, 8, 4, 4, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    for (int type = 0; type < 16; type++)
        EXPECT_EQ(VM_GetOperandSize(type), expected[type]) << type;
}

TEST(WithList, AppendMovesToEndAndDrainEmpties)
{
    // The node sits where the record's layout puts it, so the list maps nodes back to their instances.
    CInstance a(0, 0, 100001, -1, false), b(0, 0, 100002, -1, false), c(0, 0, 100003, -1, false);
    EXPECT_EQ(reinterpret_cast<char*>(&a.m_withLink) - reinterpret_cast<char*>(&a), g_WithLinkNodeOffset);
    EXPECT_EQ(WithList_InstanceOf(WithList_NodeOf(&b)), &b);
    CInstance* ia = &a;
    CInstance* ib = &b;
    CInstance* ic = &c;
    // An empty list is a sentinel linked to itself both ways. The links hold this object's own
    // address, so a plain copy of the struct would point back at the original.
    CWithList list = {{&list.sentinel, &list.sentinel, nullptr}};
    list.Append(ia);
    list.Append(ib);
    list.Append(ic);
    // Appending an instance already in the list moves it instead of adding it twice: the order
    // becomes b, c, a and the count stays 3.
    list.Append(ia);
    EXPECT_EQ(list.Count(), 3);
    list.CheckInstances(3);

    // Drain writes one pointer per listed instance, so the array needs room for all three.
    CInstance* out[3];
    ASSERT_EQ(list.Drain(out), 3);
    EXPECT_EQ(out[0], ib);
    EXPECT_EQ(out[1], ic);
    EXPECT_EQ(out[2], ia);
    EXPECT_EQ(list.Count(), 0);
    // A drained node belongs to no list and links to itself again.
    EXPECT_EQ(a.m_withLink.list, nullptr);
    EXPECT_EQ(a.m_withLink.next, &a.m_withLink);
}

TEST(WithListDeathTest, CheckInstancesStopsOnAWrongCount)
{
    // The list is empty, so a claimed count of 2 must end the process; the death test runs that
    // call in a child process.
    CWithList list = {{&list.sentinel, &list.sentinel, nullptr}};
    EXPECT_DEATH(list.CheckInstances(2), "");
}
