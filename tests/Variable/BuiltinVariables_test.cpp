#include "Files/Base/HashMap.h"
#include "Files/Variable/BuiltinVariables.h"

#include <gtest/gtest.h>

#include <string>
#include <unordered_map>

namespace
{
bool GetNothing(CInstance*, int, RValue*)
{
    return true;
}
bool SetNothing(CInstance*, int, RValue*)
{
    return true;
}

class BuiltinVariablesTest : public ::testing::Test
{
protected:
    void SetUp() override { Variable_BuiltIn_Free(); }
    void TearDown() override { Variable_BuiltIn_Free(); }
};

TEST_F(BuiltinVariablesTest, OneCallRegistersAnEntry)
{
    Variable_BuiltIn_Add("x", GetNothing, SetNothing);
    Variable_BuiltIn_Add("fps", GetNothing, nullptr);
    ASSERT_EQ(BuiltinVariableCount, 2);
    EXPECT_EQ(Variable_BuiltIn_Find("x"), 0);
    EXPECT_EQ(Variable_BuiltIn_Find("fps"), 1);
    EXPECT_EQ(Variable_BuiltIn_Find("y"), -1);
    EXPECT_EQ(BuiltinVariables[0].settable, 1);
    EXPECT_EQ(BuiltinVariables[1].settable, 0);
    EXPECT_STREQ(Variable_BuiltIn_GetName(1), "fps");
    EXPECT_STREQ(Variable_BuiltIn_GetName(-1), "<unknown built-in variable>");
    EXPECT_STREQ(Variable_BuiltIn_GetName(2), "<unknown built-in variable>");
}

TEST_F(BuiltinVariablesTest, TableHoldsFiveHundredEntries)
{
    std::vector<std::string> names;
    for (int i = 0; i < BUILTIN_VARIABLE_CAPACITY + 1; ++i)
        names.push_back("v" + std::to_string(i));
    for (const std::string& name : names)
        Variable_BuiltIn_Add(name.c_str(), GetNothing, nullptr);
    EXPECT_EQ(BuiltinVariableCount, BUILTIN_VARIABLE_CAPACITY);
    EXPECT_EQ(Variable_BuiltIn_Find("v499"), 499);
    EXPECT_EQ(Variable_BuiltIn_Find("v500"), -1);
}

// Two different names with one 31-bit hash must not find each other's entry.
TEST_F(BuiltinVariablesTest, NamesWithEqualHashesStayApart)
{
    std::unordered_map<uint32_t, std::string> seen;
    std::string first, second;
    for (int i = 0; second.empty() && i < 2000000; ++i)
    {
        std::string name = "n" + std::to_string(i);
        const uint32_t hash = CHashMapKeyTraits<const char*>::Hash(name.c_str());
        auto [it, inserted] = seen.emplace(hash, name);
        if (!inserted)
        {
            first = it->second;
            second = name;
        }
    }
    ASSERT_FALSE(second.empty());
    Variable_BuiltIn_Add(first.c_str(), GetNothing, nullptr);
    EXPECT_EQ(Variable_BuiltIn_Find(first.c_str()), 0);
    EXPECT_EQ(Variable_BuiltIn_Find(second.c_str()), -1);
}
} // namespace
