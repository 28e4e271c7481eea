// Variables read and written through an instance id or an object index, with objects and instances loaded as the
// runner loads them.
#include "Code/ValueFixture.h"
#include "tests/Object/ObjectFixture.h"

#include "Files/Base/ArrayOps.h"
#include "Files/Variable/VariableAccess.h"
#include "Files/Variable/VariableNames.h"

#include <gtest/gtest.h>

namespace
{
constexpr int kX = 100001; // instance variable slot 1

class VariableTargetsTest : public ObjectModelTest
{
protected:
    void SetUp() override
    {
        ObjectModelTest::SetUp();
        Code_Variable_Init(3, 3);
        // 0 parent, 1 its child, 2 unrelated.
        m_Objects.reset(
            new CObjectImage({MakeObject("obj_parent"), MakeObject("obj_child", 0), MakeObject("obj_other")}));
        ASSERT_TRUE(m_Objects->Load());
    }
    void TearDown() override
    {
        ObjectModelTest::TearDown();
        g_bErrorsSuppressed = false;
        g_bVMErrorFlag = false;
    }
    // An instance with room for the game's instance variables.
    static CInstance* Make(int objectIndex, int id)
    {
        CInstance* instance = Spawn(objectIndex, id);
        instance->m_slotCount = 3;
        return instance;
    }
    static double X(CInstance* instance)
    {
        RValue out;
        EXPECT_TRUE(Variable_GetValue(instance, kX, ARRAY_NO_INDEX, &out));
        return out.Kind() == KIND_REAL ? out.val : -999;
    }
    std::unique_ptr<CObjectImage> m_Objects;
};
} // namespace

// An id names one instance, deactivated or not, but never a destroyed one; element writes through it work too.
TEST_F(VariableTargetsTest, ByInstanceId)
{
    CInstance* a = Make(2, 100001);
    CInstance* off = Make(2, 100002);
    CInstance* dead = Make(2, 100003);
    off->m_deactivated = true;
    dead->m_marked = true;
    RValue five = MakeReal(5);
    EXPECT_TRUE(Variable_SetValueByTarget(100001, kX, ARRAY_NO_INDEX, &five));
    EXPECT_TRUE(Variable_SetValueByTarget(100002, kX, 32001, &five));
    EXPECT_EQ(X(a), 5);
    RValue out;
    EXPECT_TRUE(Variable_GetValueByTarget(100002, kX, 32001, &out));
    EXPECT_EQ(out.val, 5);
    EXPECT_TRUE(Variable_GetSlotByTarget(100001, 1, ARRAY_NO_INDEX, &out));
    EXPECT_EQ(out.val, 5);

    ErrorCapture errors;
    g_bErrorsSuppressed = true;
    InstanceNotFound = false;
    EXPECT_FALSE(Variable_GetValueByTarget(100003, kX, ARRAY_NO_INDEX, &out));
    EXPECT_TRUE(InstanceNotFound);
    EXPECT_FALSE(Variable_SetValueByTarget(100003, kX, ARRAY_NO_INDEX, &five));
    EXPECT_TRUE(g_bVMErrorFlag);
    EXPECT_STREQ(Variable_GetTargetObjectName(100001), "obj_other");
    EXPECT_STREQ(Variable_GetTargetObjectName(100003), "<unknown_object>");
    RValue_Release(&out);
}

// An object index writes every live instance of the object and its descendants and reads the first; an object whose
// only instance is deactivated has none to read, though its id still reads it.
TEST_F(VariableTargetsTest, ByObjectIndex)
{
    CInstance* p = Make(0, 100001);
    CInstance* c = Make(1, 100002);
    CInstance* other = Make(2, 100003);
    CInstance* off = Make(1, 100004);
    off->m_deactivated = true;
    RValue seven = MakeReal(7);
    EXPECT_TRUE(Variable_SetValueByTarget(0, kX, ARRAY_NO_INDEX, &seven));
    EXPECT_EQ(X(p), 7);
    EXPECT_EQ(X(c), 7);
    RValue out;
    EXPECT_FALSE(Variable_GetValue(other, kX, ARRAY_NO_INDEX, &out) && out.Kind() == KIND_REAL);
    EXPECT_FALSE(Variable_GetValue(off, kX, ARRAY_NO_INDEX, &out) && out.Kind() == KIND_REAL);

    RValue nine = MakeReal(9);
    EXPECT_TRUE(Variable_SetValueByTarget(1, kX, ARRAY_NO_INDEX, &nine));
    EXPECT_EQ(X(p), 7);
    EXPECT_EQ(X(c), 9);
    EXPECT_TRUE(Variable_GetValueByTarget(0, kX, ARRAY_NO_INDEX, &out));
    EXPECT_EQ(out.val, 7);
    EXPECT_STREQ(Variable_GetTargetObjectName(1), "obj_child");

    c->m_marked = true;
    InstanceNotFound = false;
    EXPECT_FALSE(Variable_GetValueByTarget(1, kX, ARRAY_NO_INDEX, &out));
    EXPECT_TRUE(InstanceNotFound);
    EXPECT_TRUE(Variable_SetValueByTarget(100004, kX, ARRAY_NO_INDEX, &seven));
    EXPECT_TRUE(Variable_GetValueByTarget(100004, kX, ARRAY_NO_INDEX, &out));
    EXPECT_EQ(out.val, 7);

    ErrorCapture errors;
    g_bErrorsSuppressed = true;
    g_bVMErrorFlag = false;
    EXPECT_FALSE(Variable_SetValueByTarget(1, kX, ARRAY_NO_INDEX, &seven));
    EXPECT_TRUE(g_bVMErrorFlag);
    RValue_Release(&out);
}

// All instances (-3): a write reaches every live instance of the room, a read takes the first live one, and the
// target's object name is that instance's object; with no live instance a read finds none, a write is reported and
// the name is the unknown object's.
TEST_F(VariableTargetsTest, ByAllInstancesOfTheRoom)
{
    ErrorCapture errors;
    RValue out;
    RValue four = MakeReal(4);
    InstanceNotFound = false;
    EXPECT_STREQ(Variable_GetTargetObjectName(TARGET_ALL), "<unknown_object>");
    EXPECT_TRUE(InstanceNotFound);
    EXPECT_FALSE(Variable_GetValueByTarget(TARGET_ALL, kX, ARRAY_NO_INDEX, &out));
    EXPECT_FALSE(Variable_SetValueByTarget(TARGET_ALL, kX, ARRAY_NO_INDEX, &four));
    EXPECT_TRUE(errors.Contains("Unable to find any instance for object index '-3'")) << errors.Text();
    EXPECT_FALSE(errors.Contains("name")) << errors.Text();

    CInstance* dead = Make(0, 100001);
    CInstance* off = Make(1, 100002);
    CInstance* first = Make(2, 100003);
    CInstance* second = Make(1, 100004);
    dead->m_marked = true;
    off->m_deactivated = true;
    InstanceNotFound = true;
    EXPECT_STREQ(Variable_GetTargetObjectName(TARGET_ALL), "obj_other");
    EXPECT_TRUE(Variable_SetValueByTarget(TARGET_ALL, kX, ARRAY_NO_INDEX, &four));
    EXPECT_EQ(X(first), 4);
    EXPECT_EQ(X(second), 4);
    EXPECT_FALSE(Variable_GetValue(dead, kX, ARRAY_NO_INDEX, &out) && out.Kind() == KIND_REAL);
    EXPECT_FALSE(Variable_GetValue(off, kX, ARRAY_NO_INDEX, &out) && out.Kind() == KIND_REAL);

    RValue six = MakeReal(6);
    EXPECT_TRUE(Variable_SetValueByTarget(100004, kX, ARRAY_NO_INDEX, &six));
    EXPECT_TRUE(Variable_GetValueByTarget(TARGET_ALL, kX, ARRAY_NO_INDEX, &out));
    EXPECT_FALSE(InstanceNotFound);
    EXPECT_EQ(out.val, 4);
    EXPECT_TRUE(Variable_GetSlotByTarget(TARGET_ALL, 1, ARRAY_NO_INDEX, &out));
    EXPECT_EQ(out.val, 4);

    // A slot write reaches every live one too.
    RValue eight = MakeReal(8);
    EXPECT_TRUE(Variable_SetSlotByTarget(TARGET_ALL, 1, ARRAY_NO_INDEX, &eight));
    EXPECT_EQ(X(first), 8);
    EXPECT_EQ(X(second), 8);
    EXPECT_FALSE(Variable_GetValue(off, kX, ARRAY_NO_INDEX, &out) && out.Kind() == KIND_REAL);
    // Once the first is destroyed the next live one is read and named.
    first->m_marked = true;
    EXPECT_STREQ(Variable_GetTargetObjectName(TARGET_ALL), "obj_child");
    EXPECT_TRUE(Variable_GetValueByTarget(TARGET_ALL, kX, ARRAY_NO_INDEX, &out));
    EXPECT_EQ(out.val, 8);
    RValue_Release(&out);
}
