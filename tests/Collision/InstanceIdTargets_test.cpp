// A target of 100000 or more names one instance by its id, the lowest such id included: every built-in that takes a
// target finds that instance and no other, with and without the spatial index; the object index below it names no
// object here and finds nothing.
#include "Collision/GameBuiltinsFixture.h"

namespace
{
class InstanceIdTargets : public GameBuiltinsTest
{
protected:
    // An instance of the lowest id at (100, 100), another of the same object at (100, 200) and a caller at (400, 400).
    void MakeRoom(bool spatialIndex)
    {
        EndWorld();
        StartWorld(spatialIndex);
        m_sprite = MakeSprite(16, 16, 0, 0, 0);
        const int object = MakeObject(m_sprite);
        g_LastInstanceId = INSTANCE_ID_BASE - 1;
        m_first = Add(object, 100, 100);
        m_second = Add(object, 100, 200);
        m_self = Add(MakeObject(m_sprite), 400, 400);
        g_CurrentRoom->UpdateActiveLists();
    }

    CInstance* m_first = nullptr;
    CInstance* m_second = nullptr;
    CInstance* m_self = nullptr;
};
} // namespace

TEST_F(InstanceIdTargets, TheLowestIdNamesItsInstanceInEveryQuery)
{
    for (bool spatialIndex : {false, true})
    {
        SCOPED_TRACE(spatialIndex ? "spatial index" : "scan");
        MakeRoom(spatialIndex);
        ASSERT_EQ(m_first->m_id, INSTANCE_ID_BASE);
        const double id = INSTANCE_ID_BASE;
        const double none = INSTANCE_ID_BASE - 1; // no object of that index
        struct SCase
        {
            const char* name;
            std::vector<double> before, after; // the arguments around the target
            double found;                      // the answer for the instance's id
            double missing;                    // the answer for the object index below it
        };
        const SCase cases[] = {
            {"instance_number", {}, {}, 1, 0},
            {"instance_exists", {}, {}, 1, 0},
            {"collision_point", {104, 104}, {0, 0}, id, TARGET_NOONE},
            {"collision_rectangle", {90, 90, 110, 110}, {0, 0}, id, TARGET_NOONE},
            {"collision_ellipse", {90, 90, 110, 110}, {0, 0}, id, TARGET_NOONE},
            {"collision_circle", {104, 104, 6}, {0, 0}, id, TARGET_NOONE},
            {"collision_line", {90, 104, 120, 104}, {0, 0}, id, TARGET_NOONE},
            {"instance_position", {104, 104}, {}, id, TARGET_NOONE},
            {"position_meeting", {104, 104}, {}, 1, 0},
            {"instance_place", {100, 100}, {}, id, TARGET_NOONE},
            {"place_meeting", {100, 100}, {}, 1, 0},
        };
        for (const SCase& c : cases)
        {
            SCOPED_TRACE(c.name);
            for (double target : {id, none})
            {
                std::vector<double> args = c.before;
                args.push_back(target);
                args.insert(args.end(), c.after.begin(), c.after.end());
                RValue result = Test_CallBuiltinValue(c.name, std::vector<TTestArg>(args.begin(), args.end()), m_self);
                EXPECT_EQ(result.kind == KIND_BOOL || result.kind == KIND_REAL ? result.val : -999.0,
                          target == id ? c.found : c.missing)
                    << target;
                RValue_Release(&result);
            }
        }
        // The second instance of the object is never taken for the first one's id.
        EXPECT_EQ(Call("collision_point", m_self, {104, 204, id, 0, 0}), TARGET_NOONE);
        EXPECT_EQ(Call("place_meeting", m_self, {100, 200, id}), 0);

        Call("instance_deactivate_object", m_self, {id});
        EXPECT_TRUE(m_first->m_deactivated);
        EXPECT_FALSE(m_second->m_deactivated);
        EXPECT_EQ(Call("instance_number", m_self, {id}), 0);
        Call("instance_activate_object", m_self, {id});
        EXPECT_FALSE(m_first->m_deactivated);
        EXPECT_EQ(Call("instance_number", m_self, {id}), 1);
    }
}
