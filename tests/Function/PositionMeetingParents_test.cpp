// position_meeting of an object meets instances of its children too, whether it searches the spatial index or
// scans, and no instance of an object that is neither the target nor its child.
#include "Code/ValueFixture.h"
#include "Collision/CollisionFixture.h"

#include "Files/Code/Builtins.h"
#include "Files/Function/Function_Game.h"
#include "support/BuiltinCall.h"

namespace
{
class PositionMeetingParents : public CollisionTest
{
protected:
    void SetUp() override
    {
        CollisionTest::SetUp();
        int id = -1;
        if (!Builtin_FindByName("position_meeting", &id)) InitGameFunctions();
    }
};
} // namespace

TEST_F(PositionMeetingParents, AChildsInstanceMeetsItsParentsTarget)
{
    for (bool spatialIndex : {false, true})
    {
        SCOPED_TRACE(spatialIndex);
        EndWorld();
        StartWorld(spatialIndex);
        const int sprite = MakeSprite(16, 16, 0, 0, 0);
        const int parent = MakeObject(sprite);
        const int child = MakeObject(sprite, false, parent);
        const int stranger = MakeObject(sprite);
        CInstance* self = Add(stranger, 0, 0);
        Add(child, 100, 100);
        Add(stranger, 200, 200);
        EXPECT_EQ(Test_CallBuiltinAs("position_meeting", self, nullptr, {105, 105, double(parent)}), 1.0);
        EXPECT_EQ(Test_CallBuiltinAs("position_meeting", self, nullptr, {105, 105, double(child)}), 1.0);
        EXPECT_EQ(Test_CallBuiltinAs("position_meeting", self, nullptr, {205, 205, double(parent)}), 0.0);
        EXPECT_EQ(Test_CallBuiltinAs("position_meeting", self, nullptr, {105, 105, double(stranger)}), 0.0);
        EXPECT_EQ(Test_CallBuiltinAs("position_meeting", self, nullptr, {205, 205, double(stranger)}), 1.0);
    }
}
