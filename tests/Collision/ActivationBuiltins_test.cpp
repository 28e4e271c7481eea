// instance_deactivate_* and instance_activate_*: which instances each selects, the region test with its edges, the
// not-me rule and the keep and deactivate arrays of the special region form.
#include "Collision/GameBuiltinsFixture.h"

#include "Files/Base/ArrayOps.h"
#include "Files/Base/ValueArray.h"

#include <vector>

namespace
{
class ActivationBuiltins : public GameBuiltinsTest
{
protected:
    static bool InActivationList(const CInstance* instance)
    {
        for (int k = 0; k < Run_ActivationCount(); ++k)
            if (Run_ActivationAt(k) == instance) return true;
        return false;
    }

    // Argument cells: reals, or (for a vector of values) an array owned by its cell.
    struct SArg
    {
        double real;
        std::vector<double> array;
        bool isArray;
    };
    static SArg Real(double value) { return {value, {}, false}; }
    static SArg Ids(std::vector<double> values) { return {0, std::move(values), true}; }

    static void CallSpecial(CInstance* self, const std::vector<SArg>& given)
    {
        int id = -1;
        ASSERT_TRUE(Builtin_FindByName("instance_deactivate_region_special", &id));
        std::vector<RValue> args(given.size());
        for (size_t k = 0; k < given.size(); ++k)
        {
            RValue& cell = args[k];
            cell.val = given[k].real;
            cell.flags = 0;
            cell.kind = KIND_REAL;
            if (!given[k].isArray) continue;
            cell.kind = KIND_UNDEFINED;
            cell.pArray = Array_Create(&cell);
            cell.kind = KIND_ARRAY;
            for (size_t e = 0; e < given[k].array.size(); ++e)
            {
                RValue v;
                v.val = given[k].array[e];
                v.flags = 0;
                v.kind = KIND_REAL;
                Array_SetValue(&cell, &v, static_cast<int>(e));
            }
        }
        RValue result;
        Test_InvokeBuiltin("instance_deactivate_region_special", result, args.data(), static_cast<int>(args.size()),
                           self);
        RValue_Release(&result);
        for (RValue& a : args)
            RValue_Release(&a);
    }
};
} // namespace

TEST_F(ActivationBuiltins, DeactivateAllNotMeKeepsTheCallerActive)
{
    const int object = MakeObject(m_sprite);
    CInstance* self = Add(object, 0, 0);
    CInstance* b = Add(object, 50, 0);
    CInstance* c = Add(object, 100, 0);
    Call("instance_deactivate_all", self, {1});
    EXPECT_FALSE(self->m_deactivated);
    EXPECT_TRUE(b->m_deactivated);
    EXPECT_TRUE(c->m_deactivated);
    // The flag is seen at once; the lists follow after the stage.
    EXPECT_EQ(Call("instance_number", self, {TARGET_ALL}), 1.0);
    EXPECT_EQ(g_CurrentRoom->m_Active.m_count, 3);
    UpdateActiveLists();
    EXPECT_EQ(g_CurrentRoom->m_Active.m_count, 1);
    EXPECT_EQ(g_CurrentRoom->m_Deactivated.m_count, 2);

    Call("instance_activate_all", nullptr);
    EXPECT_FALSE(b->m_deactivated);
    EXPECT_FALSE(c->m_deactivated);
    UpdateActiveLists();
    EXPECT_EQ(g_CurrentRoom->m_Active.m_count, 3);
}

// A 16 x 16 box at (100, 100) covers 100..115; the region's right and bottom are x + width and y + height.
TEST_F(ActivationBuiltins, DeactivateRegionEdgesCount)
{
    const int object = MakeObject(m_sprite);
    CInstance* i = Add(object, 100, 100);
    struct SCase
    {
        float x, y, w, h;
        bool inside;
        bool deactivated;
    };
    const SCase cases[] = {
        {90, 90, 10, 10, true, true},      // touches the box's top-left corner
        {90, 90, 9.5f, 9.5f, true, false}, // stops half a pixel short
        {115, 100, 10, 10, true, true},    // starts on the box's right edge
        {116, 100, 10, 10, true, false},   // starts past it
        {116, 100, 10, 10, false, true},   // wholly outside: switched when inside is false
        {0, 0, 640, 480, false, false},    // a region overlapping the box switches nothing when inside is false
        {105, 105, 2, 2, true, true},      // inside the box
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " " << c.w << "x" << c.h << " inside " << c.inside);
        Call("instance_deactivate_region", nullptr, {c.x, c.y, c.w, c.h, c.inside ? 1.0 : 0.0, 0});
        EXPECT_EQ(i->m_deactivated, c.deactivated);
        i->SetDeactivated(false);
    }
}

TEST_F(ActivationBuiltins, DeactivateRegionNotMe)
{
    const int object = MakeObject(m_sprite);
    CInstance* self = Add(object, 100, 100);
    CInstance* other = Add(object, 120, 100);
    Call("instance_deactivate_region", self, {0, 0, 640, 480, 1, 1});
    EXPECT_FALSE(self->m_deactivated);
    EXPECT_TRUE(other->m_deactivated);
}

// Activation by region tests the box of an instance with a sprite and the position of one without.
TEST_F(ActivationBuiltins, ActivateRegionUsesThePointWithoutASprite)
{
    const int bare = MakeObject(-1);
    const int boxed = MakeObject(m_sprite);
    CInstance* point = Add(bare, 50, 50);
    CInstance* box = Add(boxed, 100, 100);
    point->SetDeactivated(true);
    box->SetDeactivated(true);
    Call("instance_activate_region", nullptr, {51, 51, 10, 10, 1});
    EXPECT_TRUE(point->m_deactivated);
    Call("instance_activate_region", nullptr, {40, 40, 10, 10, 1}); // the point on the right and bottom edges
    EXPECT_FALSE(point->m_deactivated);
    Call("instance_activate_region", nullptr, {110, 110, 1, 1, 1}); // inside the box, away from the position
    EXPECT_FALSE(box->m_deactivated);

    // Deactivation always takes the box, which for an instance without a sprite is its truncated position.
    point->SetPosition(50.7f, 50);
    Call("instance_deactivate_region", nullptr, {50.5f, 40, 10, 20, 1, 0});
    EXPECT_FALSE(point->m_deactivated);
    point->SetDeactivated(true);
    Call("instance_activate_region", nullptr, {50.5f, 40, 10, 20, 1});
    EXPECT_FALSE(point->m_deactivated);
}

TEST_F(ActivationBuiltins, ActivateObjectTargets)
{
    const int parent = MakeObject(m_sprite);
    const int child = MakeObject(m_sprite, false, parent);
    const int loner = MakeObject(m_sprite);
    CInstance* self = Add(loner, 0, 0);
    CInstance* kid = Add(child, 10, 0);
    CInstance* mum = Add(parent, 20, 0);
    CInstance* gone = Add(child, 30, 0);
    const int unrelated = MakeObject(m_sprite);
    CInstance* stranger = Add(unrelated, 40, 0);

    Call("instance_deactivate_object", self, {static_cast<double>(parent)});
    Call("instance_deactivate_object", self, {static_cast<double>(unrelated)});
    EXPECT_TRUE(kid->m_deactivated && mum->m_deactivated && gone->m_deactivated && stranger->m_deactivated);
    // Each switched instance is listed to move to the deactivated list.
    for (const CInstance* i : {kid, mum, gone, stranger})
        EXPECT_TRUE(InActivationList(i)) << i->m_id;
    EXPECT_FALSE(InActivationList(self));
    EXPECT_FALSE(self->m_deactivated);
    UpdateActiveLists();
    gone->m_marked = true;

    // An id of an active instance does nothing; self (-1) is listed again without changing.
    Call("instance_activate_object", self, {static_cast<double>(self->m_id)});
    EXPECT_FALSE(InActivationList(self));
    Call("instance_activate_object", self, {TARGET_SELF});
    EXPECT_TRUE(InActivationList(self));
    EXPECT_FALSE(self->m_deactivated);

    // An object index wakes its descendants' instances too, but not marked ones.
    Call("instance_activate_object", self, {static_cast<double>(parent)});
    EXPECT_FALSE(kid->m_deactivated);
    EXPECT_FALSE(mum->m_deactivated);
    EXPECT_TRUE(gone->m_deactivated);
    EXPECT_TRUE(stranger->m_deactivated) << "an instance of another object stays asleep";
    UpdateActiveLists();
    EXPECT_EQ(g_CurrentRoom->m_Deactivated.m_count, 2);
}

// The keep array holds a parent index: its descendants' instances stay active wherever they are, and deactivated
// ones wake; the deactivate array wins over the region; a non-array argument counts as no array.
TEST_F(ActivationBuiltins, RegionSpecialKeepAndDeactivateArrays)
{
    const int parent = MakeObject(m_sprite);
    const int child = MakeObject(m_sprite, false, parent);
    const int plain = MakeObject(m_sprite);
    CInstance* farKid = Add(child, 500, 400);
    CInstance* sleepingKid = Add(child, 520, 400);
    CInstance* farPlain = Add(plain, 500, 300);
    CInstance* nearPlain = Add(plain, 10, 10);
    CInstance* nearDropped = Add(plain, 20, 10);
    sleepingKid->SetDeactivated(true);

    // Deactivate what lies outside (0, 0, 100, 100), keeping the parent's family and dropping one near instance.
    CallSpecial(nullptr, {Real(0), Real(0), Real(100), Real(100), Real(0), Real(0), Ids({static_cast<double>(parent)}),
                          Ids({static_cast<double>(nearDropped->m_id)})});
    EXPECT_FALSE(farKid->m_deactivated);
    EXPECT_FALSE(sleepingKid->m_deactivated);
    EXPECT_TRUE(farPlain->m_deactivated);
    EXPECT_FALSE(nearPlain->m_deactivated);
    EXPECT_TRUE(nearDropped->m_deactivated);

    // Non-array arguments: the region alone decides, and deactivated instances stay so.
    CallSpecial(nullptr, {Real(0), Real(0), Real(100), Real(100), Real(0), Real(0), Real(parent), Real(-1)});
    EXPECT_TRUE(farKid->m_deactivated);
    EXPECT_TRUE(sleepingKid->m_deactivated);
    EXPECT_TRUE(farPlain->m_deactivated);
    EXPECT_TRUE(nearDropped->m_deactivated);
    EXPECT_FALSE(nearPlain->m_deactivated);
}
