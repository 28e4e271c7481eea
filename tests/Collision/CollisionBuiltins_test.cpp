// The collision and move built-ins as game code calls them: argument order, the self and other targets, noone, and
// the ids they return.
#include "Collision/CollisionFixture.h"
#include "Code/ValueFixture.h"

#include "Files/Base/RValue.h"
#include "Files/Code/Builtins.h"
#include "Files/Function/Function_Game.h"
#include "Files/Run/CollisionQueries.h"
#include "support/BuiltinCall.h"

#include <initializer_list>

namespace
{
// Calls the built-ins by their registered name, through Call and then Test_CallBuiltinAs, and
// compares the returned number or the fields the call left on the instances. The tests place 16 by
// 16 boxes with the origin at the top left, so an instance at (100, 100) covers 100 to 115 both
// ways and the expected hits can be worked out by hand. SetUp builds a fresh room and the shared
// sprite before each test. A test that restarts the world has to make that sprite again, because
// the restart resets the sprite table.
class CollisionBuiltins : public CollisionTest
{
protected:
    void SetUp() override
    {
        // The base comes first: it initialises the sprite table, so a sprite made before it would
        // not last.
        CollisionTest::SetUp();
        int id = -1;
        // One known name stands for the whole set, so the functions are registered only when it is
        // not found.
        if (!Builtin_FindByName("place_meeting", &id)) InitGameFunctions();
        m_sprite = MakeSprite(16, 16, 0, 0, 0);
    }

    // The built-in's result, after checking that it is registered with as many arguments as given.
    static double Call(const char* name, CInstance* self, CInstance* other, std::initializer_list<double> arguments)
    {
        int id = -1;
        EXPECT_TRUE(Builtin_FindByName(name, &id)) << name;
        // A failed EXPECT_TRUE does not end the function, so without this test an unknown name
        // would index the table at -1.
        if (id >= 0)
        {
            EXPECT_EQ(g_pBuiltins[id].argCount, static_cast<int>(arguments.size())) << name;
        }
        return Test_CallBuiltinAs(name, self, other, arguments);
    }

    int m_sprite = -1;
};
} // namespace

TEST_F(CollisionBuiltins, PlaceMeetingTargets)
{
    const int object = MakeObject(m_sprite);
    const double target = object;
    CInstance* self = Add(object, 0, 0);
    CInstance* other = Add(object, 100, 0);
    // The first two arguments are where self is tried, not where it is: at 100 it would cover
    // other.
    EXPECT_EQ(Call("place_meeting", self, other, {100, 0, target}), 1.0);
    EXPECT_EQ(Call("place_meeting", self, other, {100, 0, TARGET_NOONE}), 0.0);
    EXPECT_EQ(Call("place_meeting", self, other, {100, 0, TARGET_OTHER}), 1.0);
    // Self is standing on this very spot, yet it does not meet itself.
    EXPECT_EQ(Call("place_meeting", self, other, {0, 0, TARGET_SELF}), 0.0);
    // Tried at 50, self covers 50 to 65, clear of other's 100 to 115.
    EXPECT_EQ(Call("place_meeting", self, other, {50, 0, TARGET_ALL}), 0.0);
    // Only a solid instance makes a place not free, and other is not solid; place_empty below
    // counts it all the same.
    EXPECT_EQ(Call("place_free", self, other, {100, 0}), 1.0);
    EXPECT_EQ(Call("place_empty", self, other, {100, 0}), 0.0);
    // Trying a place must leave self where it was.
    EXPECT_FLOAT_EQ(self->m_x, 0.0f);
}

TEST_F(CollisionBuiltins, ShapeQueriesReturnIdsOrNoone)
{
    const int object = MakeObject(m_sprite);
    const double target = object;
    CInstance* self = Add(object, 0, 0);
    CInstance* a = Add(object, 100, 100);
    const double id = a->m_id;
    EXPECT_EQ(Call("collision_point", self, nullptr, {105, 105, TARGET_ALL, 0, 1}), id);
    // The last argument leaves out the caller: (5, 5) lies in self alone, so 1 gives noone here
    // and 0 gives self on the next line.
    EXPECT_EQ(Call("collision_point", self, nullptr, {5, 5, TARGET_ALL, 0, 1}), TARGET_NOONE);
    EXPECT_EQ(Call("collision_point", self, nullptr, {5, 5, TARGET_ALL, 0, 0}), self->m_id);
    // Edges count: the rectangle ends at 100, exactly where a's box begins.
    EXPECT_EQ(Call("collision_rectangle", self, nullptr, {90, 90, 100, 100, target, 0, 1}), id);
    // The corner of a's box is about 14.1 from (90, 90), so radius 15 reaches it and radius 12
    // does not.
    EXPECT_EQ(Call("collision_circle", self, nullptr, {90, 90, 15, target, 0, 1}), id);
    EXPECT_EQ(Call("collision_circle", self, nullptr, {90, 90, 12, target, 0, 1}), TARGET_NOONE);
    EXPECT_EQ(Call("collision_ellipse", self, nullptr, {95, 95, 120, 120, TARGET_ALL, 0, 1}), id);
    EXPECT_EQ(Call("collision_line", self, nullptr, {0, 108, 200, 108, TARGET_ALL, 0, 1}), id);
    EXPECT_EQ(Call("instance_position", self, nullptr, {101, 101, target}), id);
    EXPECT_EQ(Call("instance_place", self, nullptr, {95, 95, target}), id);
    // At (50, 50) self would cover 50 to 65, between both instances.
    EXPECT_EQ(Call("instance_place", self, nullptr, {50, 50, target}), TARGET_NOONE);
    EXPECT_EQ(Call("instance_nearest", self, nullptr, {90, 90, target}), id);
    // The caller is a candidate too, unlike in instance_place.
    EXPECT_EQ(Call("instance_furthest", self, nullptr, {90, 90, target}), self->m_id);
    // Near one instance across and the other down: x and y each count.
    EXPECT_EQ(Call("instance_nearest", self, nullptr, {90, 5, target}), self->m_id);
    // By x alone a would be nearer, 10 against 90; by both axes self is, about 90.1 against 95.5.
    EXPECT_EQ(Call("instance_furthest", self, nullptr, {90, 5, target}), id);
    EXPECT_EQ(Call("instance_number", self, nullptr, {target}), 2.0);
    EXPECT_EQ(Call("instance_number", self, nullptr, {TARGET_SELF}), 1.0);
    // There is no other in this call, so the target matches nothing.
    EXPECT_EQ(Call("instance_number", self, nullptr, {TARGET_OTHER}), 0.0);
}

// position_meeting searches the index or scans; either way a deactivated instance is not met.
TEST_F(CollisionBuiltins, PositionMeetingWithAndWithoutTheIndex)
{
    for (bool spatialIndex : {false, true})
    {
        SCOPED_TRACE(spatialIndex);
        // SetUp has already started a world. Starting another without ending it would leak the
        // room and overwrite the saved compiled-game pointer with the fixture's own.
        EndWorld();
        StartWorld(spatialIndex);
        m_sprite = MakeSprite(16, 16, 0, 0, 0);
        const int object = MakeObject(m_sprite);
        const double target = object;
        CInstance* a = Add(object, 100, 100);
        CInstance* asleep = Add(object, 300, 300);
        asleep->SetDeactivated(true);
        EXPECT_EQ(Call("position_meeting", a, nullptr, {105.5, 105.5, TARGET_ALL}), 1.0);
        // Unlike place_meeting, a point query can meet the caller itself.
        EXPECT_EQ(Call("position_meeting", a, nullptr, {105, 105, TARGET_SELF}), 1.0);
        EXPECT_EQ(Call("position_meeting", a, nullptr, {105, 105, target}), 1.0);
        EXPECT_EQ(Call("position_meeting", a, nullptr, {5, 5, TARGET_ALL}), 0.0);
        EXPECT_EQ(Call("position_meeting", a, nullptr, {305, 305, TARGET_ALL}), 0.0);
        // No object 77 is made in this world, so nothing matches although a lies under the point.
        EXPECT_EQ(Call("position_meeting", a, nullptr, {105, 105, 77}), 0.0);
        EXPECT_EQ(Call("position_empty", a, nullptr, {305, 305}), 1.0);
        EXPECT_EQ(Call("position_empty", a, nullptr, {105, 105}), 0.0);
    }
}

// move_wrap in a 640 by 480 room: each enabled direction brings an instance past its margin on one side back in on
// the other, as far past the other margin; an instance on a margin, or wrapping only in the other direction, stays.
TEST_F(CollisionBuiltins, MoveWrapTakesEachDirectionAndMarginOnItsOwn)
{
    struct SCase
    {
        float x, y;
        double horizontal, vertical, margin;
        float wantX, wantY;
    };
    // The jump is the room's size plus both margins: with margin 10, x -11 becomes -11 + 660 = 649
    // and y 491 becomes 491 - 500 = -9. With margin 0, x -1 becomes 639.
    const SCase cases[] = {
        {-11, 200, 1, 0, 10, 649, 200}, {651, 200, 1, 0, 10, -9, 200},  {-10, 200, 1, 0, 10, -10, 200},
        {650, 200, 1, 0, 10, 650, 200}, {100, -11, 0, 1, 10, 100, 489}, {100, 491, 0, 1, 10, 100, -9},
        {100, -10, 0, 1, 10, 100, -10}, {100, 490, 0, 1, 10, 100, 490}, {-1, -1, 1, 0, 0, 639, -1},
        {-1, -1, 0, 1, 0, -1, 479},     {-1, 481, 1, 1, 0, 639, 1},     {-1, -1, 0, 0, 0, -1, -1},
    };
    CInstance* self = Add(MakeObject(m_sprite), 0, 0);
    for (const SCase& c : cases)
    {
        // One instance serves all rows, so each must start from its own position, not from the
        // last result.
        self->SetPosition(c.x, c.y);
        Call("move_wrap", self, nullptr, {c.horizontal, c.vertical, c.margin});
        EXPECT_FLOAT_EQ(self->m_x, c.wantX) << c.x << "," << c.y << " h" << c.horizontal << " v" << c.vertical;
        EXPECT_FLOAT_EQ(self->m_y, c.wantY) << c.x << "," << c.y << " h" << c.horizontal << " v" << c.vertical;
    }
}

TEST_F(CollisionBuiltins, MoveBuiltins)
{
    const int object = MakeObject(m_sprite);
    // Solid, since move_contact_solid stops only at solid instances.
    const int wall = MakeObject(m_sprite, true);
    CInstance* self = Add(object, -1, 200);
    Call("move_wrap", self, nullptr, {1, 0, 0});
    EXPECT_FLOAT_EQ(self->m_x, 639.0f);
    self->SetPosition(641, 200);
    Call("move_wrap", self, nullptr, {1, 0, 0});
    EXPECT_FLOAT_EQ(self->m_x, 1.0f);
    EXPECT_FLOAT_EQ(self->m_y, 200.0f);

    Add(wall, 100, 200);
    // Direction 0 is to the right. The second argument, 0, sets no short limit: self travels from
    // 1 to 84, where its last column, 99, borders the wall's first, 100.
    Call("move_contact_solid", self, nullptr, {0, 0});
    EXPECT_FLOAT_EQ(self->m_x, 84.0f);
    self->SetPosition(90, 200);
    // From 90 self overlaps the wall, so moving left backs it out to the first clear place, again
    // 84.
    Call("move_contact", self, nullptr, {180});
    EXPECT_FLOAT_EQ(self->m_x, 84.0f);
    // 84 goes to the nearest multiple of 10, which is 80.
    Call("move_snap", self, nullptr, {10, 0});
    EXPECT_FLOAT_EQ(self->m_x, 80.0f);
    // Self already touches nothing at 80, so it is not moved.
    Call("move_outside_all", self, nullptr, {0, 0});
    EXPECT_FLOAT_EQ(self->m_x, 80.0f);
}

// position_destroy destroys every instance whose mask covers the point, and only those.
TEST_F(CollisionBuiltins, PositionDestroy)
{
    const int object = MakeObject(m_sprite);
    CInstance* a = Add(object, 100, 100);
    CInstance* b = Add(object, 108, 108);
    CInstance* c = Add(object, 200, 200);
    // The point lies in a (100 to 115) and in b (108 to 123). The call needs no calling instance.
    Call("position_destroy", nullptr, nullptr, {110, 110});
    // Destroying only marks the instance at this point, so its fields can still be read.
    EXPECT_TRUE(a->m_marked);
    EXPECT_TRUE(b->m_marked);
    EXPECT_FALSE(c->m_marked);
}

// position_change turns the instances at the point into the object and leaves the others.
TEST_F(CollisionBuiltins, PositionChange)
{
    const int object = MakeObject(m_sprite);
    const int other = MakeObject(m_sprite);
    CInstance* a = Add(object, 100, 100);
    CInstance* b = Add(object, 200, 200);
    Call("position_change", nullptr, nullptr, {105, 105, static_cast<double>(other), 0});
    EXPECT_EQ(a->m_objectIndex, other);
    EXPECT_EQ(b->m_objectIndex, object);
    // An object that does not exist is reported, changes nothing and does not end the game.
    ErrorCapture errors;
    // The point lies in b, so b would be the one to change if the object existed.
    Call("position_change", nullptr, nullptr, {205, 205, 9999, 0});
    EXPECT_TRUE(errors.Contains("Asking to change into non-existing object: 9999")) << errors.Text();
    EXPECT_FALSE(errors.Contains("FATAL")) << errors.Text();
    EXPECT_FALSE(g_bErrorAbort);
    EXPECT_EQ(b->m_objectIndex, object);
}
