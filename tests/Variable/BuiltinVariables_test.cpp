/*
 * Exercises the global table of built-in variables: an entry's index is its place in the order of
 * registration, and the lookup by name, the lookup by index, the capacity limit and the names dump
 * are all checked against it. The fixture empties the table around each test, so every test counts
 * its indices from 0.
 */
#include "Files/Base/HashMap.h"
#include "Files/Variable/BuiltinVariables.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unordered_map>

namespace
{
bool GetNothing(CInstance*, int, RValue*)
{
    return true;
}
// Registering this stub is what makes an entry settable; a null setter makes it read-only.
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
    // Both ends are out of range: -1 is what a failed find gives, and 2 equals the count. Each
    // yields the placeholder text, not a null pointer.
    EXPECT_STREQ(Variable_BuiltIn_GetName(-1), "<unknown built-in variable>");
    EXPECT_STREQ(Variable_BuiltIn_GetName(2), "<unknown built-in variable>");
}

TEST_F(BuiltinVariablesTest, TableHoldsFiveHundredEntries)
{
    std::vector<std::string> names;
    // One name more than fits: v0 to v499 take indices 0 to 499, and v500 must be dropped without
    // disturbing them.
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
    // With 2^31 possible hashes, an evenly spread hash should repeat after some 58,000 names, so
    // the bound of 2,000,000 leaves ample room.
    std::unordered_map<uint32_t, std::string> seen;
    std::string first, second;
    for (int i = 0; second.empty() && i < 2000000; ++i)
    {
        std::string name = "n" + std::to_string(i);
        const uint32_t hash = CHashMapKeyTraits<const char*>::Hash(name.c_str());
        auto [it, inserted] = seen.emplace(hash, name);
        // A refused emplace keeps the earlier name under that hash, so it->second and name are the
        // colliding pair.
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
// The names go to vnames.txt in the working folder, one a line, the read-only ones marked with a star.
TEST_F(BuiltinVariablesTest, DumpWritesEveryNameMarkingTheReadOnlyOnes)
{
    Variable_BuiltIn_Add("x", GetNothing, SetNothing);
    Variable_BuiltIn_Add("fps", GetNothing, nullptr);
    Variable_BuiltIn_Add("speed", GetNothing, SetNothing);
    const std::filesystem::path before = std::filesystem::current_path();
    std::string pattern = (std::filesystem::temp_directory_path() / "tkvnamesXXXXXX").string();
    // mkdtemp fills in the X's in place, so pattern then holds the real folder name.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    std::filesystem::current_path(pattern);
    Variable_BuiltIn_DumpNames();
    std::ifstream in("vnames.txt");
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    // A folder the file cannot be made in leaves nothing behind.
    std::filesystem::remove("vnames.txt");
    std::filesystem::create_directory("vnames.txt");
    Variable_BuiltIn_DumpNames();
    EXPECT_TRUE(std::filesystem::is_directory("vnames.txt"));
    // The working folder belongs to the whole process, so it is put back before the temporary one
    // is deleted.
    std::filesystem::current_path(before);
    std::filesystem::remove_all(pattern);
    EXPECT_EQ(text, "x\nfps*\nspeed\n");
}

} // namespace
