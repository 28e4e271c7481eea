/*
 * Fills a bucketed variable list by id and by name, looks entries up, then copies it and removes
 * from the original to show that the copy keeps its own entries. One list serves the whole test,
 * so each count depends on the steps before it.
 */
#include "Code/ValueFixture.h"

#include "Files/Base/ArrayOps.h"
#include "Files/Option/Options.h"
#include "Files/Variable/VariableList.h"

#include <gtest/gtest.h>

namespace
{
TEST(VariableList, BucketsAndLookups)
{
    CVariableList list;
    RValue one = MakeReal(1);
    RValue five = MakeReal(5);
    list.SetById(1, &one, ARRAY_NO_INDEX);
    list.SetById(5, &five, ARRAY_NO_INDEX);
    // 1 and 5 share bucket 1; the later one comes first.
    ASSERT_NE(list.m_buckets[1], nullptr);
    EXPECT_EQ(list.m_buckets[1]->m_key.v32, 5);
    EXPECT_EQ(list.m_buckets[1]->m_pNext->m_key.v32, 1);
    EXPECT_EQ(list.m_count, 2);

    RValue out;
    EXPECT_TRUE(list.GetById(1, ARRAY_NO_INDEX, &out));
    EXPECT_EQ(out.val, 1);
    // Id 9 was never stored, yet the read returns true and yields 0, or 12345678.9 while
    // g_bUnsetVariablesAsValue is set.
    EXPECT_TRUE(list.GetById(9, ARRAY_NO_INDEX, &out));
    EXPECT_EQ(out.val, 0);
    g_bUnsetVariablesAsValue = true;
    list.GetById(9, ARRAY_NO_INDEX, &out);
    EXPECT_EQ(out.val, 12345678.9);
    g_bUnsetVariablesAsValue = false;

    CVariable* named = CVariableList::CreateByName("score");
    list.Link(named);
    EXPECT_EQ(list.FindByName("score"), named);
    EXPECT_EQ(list.FindByName("lives"), nullptr);

    CVariableList copy;
    copy.Assign(list);
    // Ids 1 and 5 plus the linked name make three.
    EXPECT_EQ(copy.m_count, 3);
    EXPECT_NE(copy.FindByName("score"), nullptr);
    list.Remove(list.FindById(5));
    EXPECT_EQ(list.FindById(5), nullptr);
    EXPECT_EQ(list.m_count, 2);
    EXPECT_NE(copy.FindById(5), nullptr);

    TErrStreamConsole console;
    copy.Print(&console);
    EXPECT_NE(std::string(console.Text()).find("score = 0\n"), std::string::npos) << console.Text();
}
} // namespace
