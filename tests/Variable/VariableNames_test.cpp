#include "Files/Base/ObjectBase.h"
#include "Files/Base/RValue.h"
#include "Files/Code/VMFrame.h"
#include "Files/Runner/HeaderChunk.h"
#include "Files/Variable/BuiltinVariables.h"
#include "Files/Variable/GlobalObject.h"
#include "Files/Variable/VariableNames.h"
#include "support/LittleEndian.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
bool GetNothing(CInstance*, int, RValue*)
{
    return true;
}

class VariableNamesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Variable_BuiltIn_Free();
        Variable_BuiltIn_Add("speed", GetNothing, nullptr);
        Code_Variable_Init(2, 3);
        g_GameHeader.newCodeFormat = true;
    }
    void TearDown() override
    {
        Variable_BuiltIn_Free();
        g_GameHeader.newCodeFormat = false;
    }
};

TEST_F(VariableNamesTest, AddByKindAndLookUp)
{
    EXPECT_EQ(Code_Variable_Add("hp", VARIABLE_KIND_INSTANCE, 1), 100001);
    EXPECT_EQ(Code_Variable_Add("lives", VARIABLE_KIND_GLOBAL, 0), 100000);
    // An index past the instance array leaves the array alone but the map still knows the name.
    EXPECT_EQ(Code_Variable_Add("arguments", VARIABLE_KIND_INSTANCE, 10000000), 10100000);
    EXPECT_EQ(Code_Variable_FindInstanceVar("arguments"), 10000000);
    EXPECT_STREQ(Code_Variable_GetNameByKind(nullptr, VARIABLE_KIND_INSTANCE, 100002), VARIABLE_UNKNOWN_NAME);
    EXPECT_STREQ(Code_Variable_GetNameByKind(nullptr, VARIABLE_KIND_INSTANCE, 10100000), "arguments");

    EXPECT_EQ(Code_Variable_Add("lives", VARIABLE_KIND_LOOKUP, -6), 100000);
    EXPECT_EQ(Code_Variable_Add("hp", VARIABLE_KIND_LOOKUP, -6), 100001);
    EXPECT_EQ(Code_Variable_Add("speed", VARIABLE_KIND_LOOKUP, -6), 0);
    EXPECT_EQ(Code_Variable_Add("nowhere", VARIABLE_KIND_LOOKUP, -6), -1);

    EXPECT_STREQ(Code_Variable_GetName(nullptr, VARIABLE_KIND_GLOBAL, 100000), "lives");
    EXPECT_STREQ(Code_Variable_GetName(nullptr, VARIABLE_KIND_GLOBAL, 100001), VARIABLE_UNKNOWN_NAME);
    EXPECT_STREQ(Code_Variable_GetName(nullptr, VARIABLE_KIND_INSTANCE, 0), "speed");
    EXPECT_STREQ(Code_Variable_GetNameByKind(nullptr, -4, 100001), VARIABLE_UNKNOWN_NAME);
}

TEST_F(VariableNamesTest, LookupByScope)
{
    Code_Variable_Add("hp", VARIABLE_KIND_INSTANCE, 2);
    Code_Variable_Add("lives", VARIABLE_KIND_GLOBAL, 1);
    for (int scope = 0; scope <= 3; ++scope)
        EXPECT_EQ(Code_Variable_Lookup("speed", scope), 0) << scope;
    EXPECT_EQ(Code_Variable_Lookup("hp", VARIABLE_SCOPE_INSTANCE), 100002);
    EXPECT_EQ(Code_Variable_Lookup("hp", VARIABLE_SCOPE_GLOBAL), -1);
    EXPECT_EQ(Code_Variable_Lookup("lives", VARIABLE_SCOPE_ANY), 100001);
    // No interpreter frame runs, so there are no locals to search.
    EXPECT_EQ(Code_Variable_Lookup("hp", VARIABLE_SCOPE_LOCAL), -1);
}

TEST_F(VariableNamesTest, MemberSlotsOfObjectsAndTheGlobalObject)
{
    TKObjectBase* global = Variable_CreateGlobalObject(2);
    TKObjectBase plain(0, KIND_UNSET);
    Code_Variable_Add("lives", VARIABLE_KIND_GLOBAL, 0);

    const int member = Code_Variable_FindOrAddSlot(&plain, "colour");
    EXPECT_EQ(Code_Variable_FindOrAddSlot(&plain, "colour"), member);
    EXPECT_EQ(Code_Variable_FindSlot(&plain, "colour"), member);
    EXPECT_EQ(Code_Variable_FindSlot(global, "colour"), -1);

    EXPECT_EQ(Code_Variable_FindSlot(global, "lives"), 0);
    EXPECT_EQ(Code_Variable_FindOrAddSlot(global, "bonus"), 1);
    // The global array is full now and grows by its step.
    EXPECT_EQ(Code_Variable_FindOrAddSlot(global, "extra"), 2);
    EXPECT_EQ(Code_Variable_FindGlobal("extra"), 2);
}

// The realm's global object is made without slots: its members go by name wherever their ids fall, also when it
// takes the place of a global object whose slot block was kept for reuse.
TEST_F(VariableNamesTest, AGlobalObjectWithoutSlotsKeepsEveryMember)
{
    g_GameHeader.ecmaScript = true;
    Variable_CreateGlobalObject(2);
    TKObjectBase* global = Variable_CreateGlobalObject(0);
    const char* const names[] = {"a", "b", "c", "d"};
    for (int i = 0; i < 4; ++i)
    {
        RValue* cell = global->GetVar(names[i]);
        ASSERT_NE(cell, nullptr) << names[i];
        cell->kind = KIND_REAL;
        cell->val = i + 1;
    }
    for (int i = 0; i < 4; ++i)
    {
        RValue* cell = global->FindVar(names[i]);
        ASSERT_NE(cell, nullptr) << names[i];
        EXPECT_EQ(cell->val, i + 1) << names[i];
    }
    TKObjectBase::Free(g_pGlobalObject);
    g_pGlobalObject = nullptr;
    g_GameHeader.ecmaScript = false;
}

TEST_F(VariableNamesTest, NewMemberNamesFillTheEmptyPlacesFirst)
{
    TKObjectBase plain(0, KIND_UNSET);
    Code_Variable_Add("hp", VARIABLE_KIND_INSTANCE, 1); // places 0 and 2 of the three stay empty
    EXPECT_EQ(Code_Variable_FindOrAddSlot(&plain, "a"), 0);
    EXPECT_EQ(Code_Variable_FindOrAddSlot(&plain, "b"), 2);
    EXPECT_EQ(Code_Variable_FindOrAddSlot(&plain, "c"), 3);
    // Many names (as a long text's index members make) each get the next place and are found again.
    for (int i = 0; i < 1000; ++i)
        EXPECT_EQ(Code_Variable_FindOrAddSlot(&plain, std::to_string(i).c_str()), 4 + i);
    EXPECT_EQ(Code_Variable_FindSlot(&plain, "hp"), 1);
    EXPECT_EQ(Code_Variable_FindSlot(&plain, "999"), 1003);
    // A reset forgets the places: the first new name takes place 0 again.
    Code_Variable_Init(2, 3);
    EXPECT_EQ(Code_Variable_FindOrAddSlot(&plain, "z"), 0);
}

TEST_F(VariableNamesTest, PlainNameListOfTheOlderFormat)
{
    g_GameHeader.newCodeFormat = false;
    const int a = Code_Variable_FindOrAdd("a");
    EXPECT_GE(a, 100000);
    EXPECT_EQ(Code_Variable_FindOrAdd("a"), a);
    EXPECT_EQ(Code_Variable_FindOrAdd("speed"), 0);
    EXPECT_EQ(Code_Variable_FindName("a"), a);
    EXPECT_STREQ(Code_Variable_GetNameByKind(nullptr, VARIABLE_KIND_INSTANCE, a), "a");
    EXPECT_STREQ(Code_Variable_GetPlainName(99999), VARIABLE_UNKNOWN_NAME);
}

TEST_F(VariableNamesTest, LocalsByCodeName)
{
    // {count 1; {2 locals, code name; {0, "i"}, {1, "j"}}} with names as offsets into the same block.
    std::vector<uint8_t> image(256, 0);
    auto put = [&](size_t at, uint32_t v) { Test_PutU32(image, at, v); };
    std::strcpy(reinterpret_cast<char*>(&image[100]), "ovl_Script_scr_a");
    std::strcpy(reinterpret_cast<char*>(&image[140]), "i");
    std::strcpy(reinterpret_cast<char*>(&image[150]), "j");
    put(0, 1);
    put(4, 2);
    put(8, 100);
    put(12, 0);
    put(16, 140);
    put(20, 1);
    put(24, 150);
    Code_Variable_LoadLocals(image.data(), image.data());
    EXPECT_STREQ(Code_Variable_GetName("ovl_Script_scr_a", VARIABLE_KIND_LOCAL, 100001), "j");
    EXPECT_STREQ(Code_Variable_GetName("ovl_Script_scr_a", VARIABLE_KIND_LOCAL, 100002), VARIABLE_UNKNOWN_NAME);
    EXPECT_STREQ(Code_Variable_GetName("ovl_Script_other", VARIABLE_KIND_LOCAL, 100000), VARIABLE_UNKNOWN_NAME);

    // While that code runs, a look-up in the local scope (or any scope) finds its locals by name; another code's
    // frame does not.
    SVMFrame frame = {};
    frame.name = "ovl_Script_scr_a";
    CurrentFrame = &frame;
    EXPECT_EQ(Code_Variable_Lookup("j", VARIABLE_SCOPE_LOCAL), 100001);
    EXPECT_EQ(Code_Variable_Lookup("i", VARIABLE_SCOPE_ANY), 100000);
    EXPECT_EQ(Code_Variable_Lookup("j", VARIABLE_SCOPE_INSTANCE), -1);
    EXPECT_EQ(Code_Variable_Lookup("k", VARIABLE_SCOPE_LOCAL), -1);
    frame.name = "ovl_Script_other";
    EXPECT_EQ(Code_Variable_Lookup("j", VARIABLE_SCOPE_LOCAL), -1);
    CurrentFrame = nullptr;
}
} // namespace
