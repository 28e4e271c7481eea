// A read through an object index takes the first live instance of that object or of one of its descendants, and an
// instance that waits in the activation list counts: a child woken in this stage is read through its parent.
#include "Collision/CollisionFixture.h"

#include "Files/Base/ArrayOps.h"
#include "Files/Code/Builtins.h"
#include "Files/Function/Function_Game.h"
#include "Files/Run/PendingLists.h"
#include "Files/Variable/BuiltinVariables.h"
#include "Files/Variable/VariableAccess.h"
#include "support/BuiltinCall.h"

namespace
{
class VariableTargetPending : public CollisionTest
{
protected:
    void SetUp() override
    {
        CollisionTest::SetUp();
        int id = -1;
        if (!Builtin_FindByName("instance_find", &id)) InitGameFunctions();
        m_hadVariables = Variable_BuiltIn_Count() > 0;
        if (Variable_BuiltIn_Find("x") < 0) Variable_BuiltIn_Init();
        m_sprite = MakeSprite(16, 16, 0, 0, 0);
    }
    void TearDown() override
    {
        if (!m_hadVariables) Variable_BuiltIn_Free();
        CollisionTest::TearDown();
    }
    static void Call(const char* name, CInstance* self, double argument)
    {
        Test_CallBuiltinAs(name, self, nullptr, {argument});
    }
    int m_sprite = -1;
    bool m_hadVariables = false;
};
} // namespace

TEST_F(VariableTargetPending, AReadByObjectFindsADescendantWaitingToBeActivated)
{
    const int parent = MakeObject(m_sprite);
    const int child = MakeObject(m_sprite, false, parent);
    const int loner = MakeObject(m_sprite);
    CInstance* self = Add(loner, 0, 0);
    CInstance* kid = Add(child, 10, 0);
    const int xId = Variable_BuiltIn_Find("x");
    ASSERT_GE(xId, 0);
    Call("instance_deactivate_object", self, child);
    UpdateActiveLists();
    RValue out;
    EXPECT_FALSE(Variable_GetValueByTarget(parent, xId, ARRAY_NO_INDEX, &out)); // nothing live
    // Woken in this stage: it waits in the activation list until the stage ends.
    Call("instance_activate_object", self, child);
    ASSERT_FALSE(kid->m_deactivated);
    out.kind = KIND_UNSET;
    EXPECT_TRUE(Variable_GetValueByTarget(parent, xId, ARRAY_NO_INDEX, &out));
    EXPECT_EQ(out.val, 10);
    EXPECT_TRUE(Variable_GetValueByTarget(child, xId, ARRAY_NO_INDEX, &out));
    EXPECT_EQ(out.val, 10);
    UpdateActiveLists();
}
