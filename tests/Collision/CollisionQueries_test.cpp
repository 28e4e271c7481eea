// The collision queries: over randomised rooms every query finds exactly what a scan of every instance with the
// instance's own test finds, with and without the spatial index, before and after instances move; and the cases where
// the target, the not-me flag, solidity or list order decide.
#include "Collision/CollisionFixture.h"

#include "Files/Run/CollisionQueries.h"

#include <algorithm>
#include <random>
#include <set>
#include <vector>

namespace
{
class CollisionQueries : public CollisionTest
{
protected:
    // Objects: a parent with a plain box, its child with a rotated-box sprite, and a solid precise one.
    void BuildWorld(bool spatialIndex, uint32_t seed, int count)
    {
        EndWorld();
        StartWorld(spatialIndex);
        m_rng.seed(seed);
        const int box = MakeSprite(16, 16, 8, 8, 0);
        const int bar = MakeSprite(24, 8, 12, 4, 2);
        std::vector<uint8_t> ring = RectMask(16, 16, 0, 0, 15, 15);
        for (int y = 5; y < 11; ++y)
            for (int x = 5; x < 11; ++x)
                ring[static_cast<size_t>(y * 16 + x)] = 0;
        const int precise = MakeSprite(16, 16, 0, 0, 1, {ring});
        m_parent = MakeObject(box);
        m_child = MakeObject(bar, false, m_parent);
        m_solid = MakeObject(precise, true);
        std::uniform_real_distribution<float> pos(0.0f, 600.0f), angle(0.0f, 360.0f), scale(0.5f, 2.5f);
        std::uniform_int_distribution<int> pick(0, 2), roll(0, 9);
        const int objects[3] = {m_parent, m_child, m_solid};
        for (int k = 0; k < count; ++k)
        {
            CInstance* i = Add(objects[pick(m_rng)], pos(m_rng), pos(m_rng));
            if (roll(m_rng) < 3) i->SetImageAngle(angle(m_rng));
            if (roll(m_rng) < 3) i->SetImageXScale(scale(m_rng));
            const int fate = roll(m_rng);
            if (fate == 0) i->m_marked = true;
            if (fate == 1) i->SetDeactivated(true);
        }
        g_CurrentRoom->UpdateActiveLists();
    }

    // Moves, turns and scales some live instances (their entries are refreshed lazily).
    void Shake()
    {
        std::uniform_real_distribution<float> pos(0.0f, 600.0f), angle(0.0f, 360.0f);
        std::uniform_int_distribution<int> roll(0, 3);
        for (CInstance* i = g_CurrentRoom->m_Active.m_pFirst; i != nullptr; i = i->m_pNext)
        {
            const int r = roll(m_rng);
            if (r == 0) i->SetPosition(pos(m_rng), pos(m_rng));
            if (r == 1) i->SetImageAngle(angle(m_rng));
        }
    }

    static bool Belongs(const CInstance* i, int target)
    {
        if (target == TARGET_ALL) return true;
        if (target >= INSTANCE_ID_BASE) return i->m_id == target;
        return i->m_objectIndex == target || (i->m_pObject != nullptr && i->m_pObject->IsChildOf(target));
    }

    // Ids of the live instances of the target that pass the test, by a scan of the active list.
    template <typename TTest> static std::set<int> Scan(int target, const CInstance* notMe, TTest test)
    {
        std::set<int> ids;
        for (CInstance* i = g_CurrentRoom->m_Active.m_pFirst; i != nullptr; i = i->m_pNext)
            if (!i->m_marked && !i->m_deactivated && i != notMe && Belongs(i, target) && test(i)) ids.insert(i->m_id);
        return ids;
    }

    static std::set<int> Ids(const TInstanceCollector& list)
    {
        std::set<int> ids;
        for (CInstance* i : list)
            ids.insert(i->m_id);
        EXPECT_EQ(ids.size(), list.size()) << "an instance was collected twice";
        return ids;
    }

    // The single form finds one of the hits, or none when there are none.
    static void ExpectFirstHit(const CInstance* first, const std::set<int>& hits)
    {
        if (hits.empty())
        {
            EXPECT_EQ(first, nullptr);
        }
        else
        {
            EXPECT_TRUE(first != nullptr && hits.count(first->m_id) == 1);
        }
    }

    CInstance* Self()
    {
        for (CInstance* i = g_CurrentRoom->m_Active.m_pFirst; i != nullptr; i = i->m_pNext)
            if (!i->m_marked) return i;
        return nullptr;
    }

    // Compares every query against the scan over a batch of random shapes.
    void CompareQueries(int rounds)
    {
        std::uniform_real_distribution<float> pos(-20.0f, 620.0f), size(0.0f, 120.0f);
        std::uniform_int_distribution<int> coin(0, 1);
        const int targets[] = {TARGET_ALL, m_parent, m_child, m_solid};
        CInstance* self = Self();
        ASSERT_NE(self, nullptr);
        for (int r = 0; r < rounds; ++r)
            for (int target : targets)
            {
                const float x1 = pos(m_rng), y1 = pos(m_rng);
                const float x2 = x1 + size(m_rng) - 60.0f, y2 = y1 + size(m_rng) - 60.0f;
                const bool precise = coin(m_rng) != 0;
                const CInstance* notMe = coin(m_rng) != 0 ? self : nullptr;
                TInstanceCollector list;

                const auto rect =
                    Scan(target, notMe, [&](CInstance* i) { return i->CollisionRectangle(precise, x1, y1, x2, y2); });
                Command_CollisionRectangle(self, target, precise, notMe != nullptr, &list, x1, y1, x2, y2);
                EXPECT_EQ(Ids(list), rect) << "rectangle target " << target;
                m_hitQueries += rect.empty() ? 0 : 1;
                ExpectFirstHit(
                    Command_CollisionRectangle(self, target, precise, notMe != nullptr, nullptr, x1, y1, x2, y2), rect);

                list.clear();
                const auto line =
                    Scan(target, notMe, [&](CInstance* i) { return i->CollisionLine(precise, x1, y1, x2, y2); });
                Command_CollisionLine(self, target, precise, notMe != nullptr, &list, x1, y1, x2, y2);
                EXPECT_EQ(Ids(list), line) << "line target " << target;
                ExpectFirstHit(Command_CollisionLine(self, target, precise, notMe != nullptr, nullptr, x1, y1, x2, y2),
                               line);

                list.clear();
                const auto ellipse =
                    Scan(target, notMe, [&](CInstance* i) { return i->CollisionEllipse(precise, x1, y1, x2, y2); });
                Command_CollisionEllipse(self, target, precise, notMe != nullptr, &list, x1, y1, x2, y2);
                EXPECT_EQ(Ids(list), ellipse) << "ellipse target " << target;

                list.clear();
                const auto point = Scan(target, nullptr, [&](CInstance* i) { return i->CollisionPoint(true, x1, y1); });
                Command_InstancePosition(target, &list, x1, y1);
                EXPECT_EQ(Ids(list), point) << "point target " << target;

                // self placed at (x1, y1)
                const float oldX = self->m_x, oldY = self->m_y;
                self->SetPosition(x1, y1);
                const auto place = Scan(target, self, [&](CInstance* i) { return i->CollisionInstance(self, true); });
                const bool solidMet =
                    !Scan(TARGET_ALL, self,
                          [&](CInstance* i) { return i->m_solid && i->CollisionInstance(self, true); })
                         .empty();
                const bool anyMet =
                    !Scan(TARGET_ALL, self, [&](CInstance* i) { return i->CollisionInstance(self, true); }).empty();
                self->SetPosition(oldX, oldY);
                list.clear();
                Command_InstancePlace(self, target, &list, x1, y1);
                EXPECT_EQ(Ids(list), place) << "place target " << target;
                m_hitQueries += place.empty() ? 0 : 1;
                ExpectFirstHit(Command_InstancePlace(self, target, nullptr, x1, y1), place);
                EXPECT_EQ(Command_PlaceFree(self, x1, y1), !solidMet);
                EXPECT_EQ(Command_PlaceEmpty(self, x1, y1), !anyMet);
                EXPECT_FLOAT_EQ(self->m_x, oldX);
                EXPECT_FLOAT_EQ(self->m_y, oldY);
            }
    }

    std::mt19937 m_rng;
    int m_hitQueries = 0; // queries that found something: the comparison must not be between empty sets only
    int m_parent = -1, m_child = -1, m_solid = -1;
};
} // namespace

TEST_F(CollisionQueries, IndexedQueriesEqualAScanOfEveryInstance)
{
    for (bool spatialIndex : {true, false})
    {
        SCOPED_TRACE(spatialIndex ? "with the spatial index" : "scanning the lists");
        BuildWorld(spatialIndex, 7, 400);
        m_hitQueries = 0;
        CompareQueries(40);
        Shake();
        CompareQueries(40);
        EXPECT_GT(m_hitQueries, 100);
        if (spatialIndex)
        {
            EXPECT_GE(SpatialIndex->RootLevel(), 2);
        }
    }
}

// An id target that is the caller's own with not-me finds nothing; without not-me the caller can find itself.
TEST_F(CollisionQueries, NotMeWithTheCallersOwnId)
{
    const int sprite = MakeSprite(16, 16, 0, 0, 0);
    const int object = MakeObject(sprite);
    CInstance* self = Add(object, 0, 0);
    EXPECT_EQ(Command_CollisionPoint(self, self->m_id, false, true, nullptr, 4, 4), nullptr);
    EXPECT_EQ(Command_CollisionPoint(self, self->m_id, false, false, nullptr, 4, 4), self);
    EXPECT_EQ(Command_CollisionPoint(self, TARGET_ALL, false, true, nullptr, 4, 4), nullptr);
    EXPECT_EQ(Command_CollisionPoint(self, -1, false, false, nullptr, 4, 4), nullptr);
}

// place_free looks only at solid instances, place_empty at every instance but the caller; marked ones never count.
TEST_F(CollisionQueries, PlaceFreeAndPlaceEmpty)
{
    for (bool spatialIndex : {true, false})
    {
        SCOPED_TRACE(spatialIndex);
        EndWorld();
        StartWorld(spatialIndex);
        const int sprite = MakeSprite(16, 16, 0, 0, 0);
        const int plain = MakeObject(sprite);
        const int wall = MakeObject(sprite, true);
        CInstance* self = Add(plain, 0, 0);
        Add(plain, 100, 0);
        CInstance* solid = Add(wall, 200, 0);
        EXPECT_TRUE(Command_PlaceFree(self, 100, 0));
        EXPECT_FALSE(Command_PlaceEmpty(self, 100, 0));
        EXPECT_FALSE(Command_PlaceFree(self, 200, 0));
        EXPECT_TRUE(Command_PlaceEmpty(self, 0, 0));
        EXPECT_TRUE(Command_PlaceFree(self, 184, 0));
        EXPECT_FALSE(Command_PlaceFree(self, 185, 0));
        solid->m_marked = true;
        EXPECT_TRUE(Command_PlaceFree(self, 200, 0));
        EXPECT_FALSE(Command_PlaceMeeting(self, wall, 200, 0));
        EXPECT_TRUE(Command_PlaceMeeting(self, plain, 100, 0));
        EXPECT_FALSE(Command_PlaceMeeting(self, self->m_id, 0, 0));
    }
}

// Counting follows children and skips marked and deactivated instances; instances that changed into the object this
// step count before they join its lists.
TEST_F(CollisionQueries, InstanceNumber)
{
    const int parent = MakeObject(-1);
    const int child = MakeObject(-1, false, parent);
    const int other = MakeObject(-1);
    Add(parent, 0, 0);
    Add(child, 0, 0);
    CInstance* marked = Add(child, 0, 0);
    marked->m_marked = true;
    CInstance* changer = Add(other, 0, 0);
    EXPECT_EQ(Command_InstanceNumber(parent), 2);
    EXPECT_EQ(Command_InstanceNumber(child), 1);
    EXPECT_EQ(Command_InstanceNumber(TARGET_ALL), 3);
    EXPECT_EQ(Command_InstanceNumber(marked->m_id), 0);
    EXPECT_EQ(Command_InstanceNumber(changer->m_id), 1);
    EXPECT_EQ(Command_InstanceNumber(TARGET_NOONE), 0);
    changer->ChangeObject(child);
    EXPECT_EQ(Command_InstanceNumber(child), 2);
    changer->SetDeactivated(true);
    EXPECT_EQ(Command_InstanceNumber(child), 1);
}

// Nearest keeps the first of equally near instances in list order; furthest the first of equally far ones; an id
// target has no candidates.
TEST_F(CollisionQueries, NearestAndFurthest)
{
    const int object = MakeObject(-1);
    CInstance* a = Add(object, 10, 0);
    CInstance* b = Add(object, -10, 0);
    CInstance* far1 = Add(object, 0, 50);
    CInstance* far2 = Add(object, 0, -50);
    EXPECT_EQ(Command_InstanceNearest(object, 0, 0), a);
    EXPECT_EQ(Command_InstanceFurthest(object, 0, 0), far1);
    a->m_marked = true;
    EXPECT_EQ(Command_InstanceNearest(TARGET_ALL, 0, 0), b);
    EXPECT_EQ(Command_InstanceNearest(b->m_id, 0, 0), nullptr);
    EXPECT_EQ(Command_InstanceFurthest(TARGET_ALL, 0, -1), far1);
    EXPECT_NE(far2, nullptr);
}

// The search mode of position queries: ids and a disabled index scan; all searches the index; an object searches it
// only with at least as many instances as the tree is tall.
TEST_F(CollisionQueries, SearchModeFollowsTheTreeHeight)
{
    EndWorld();
    StartWorld(true);
    const int sprite = MakeSprite(4, 4, 0, 0, 0);
    const int few = MakeObject(sprite);
    const int many = MakeObject(sprite);
    Add(few, 0, 0);
    for (int k = 0; k < 60; ++k)
        Add(many, static_cast<float>(k * 10), 0);
    ASSERT_GE(SpatialIndex->RootLevel(), 2);
    CObject* found = nullptr;
    EXPECT_EQ(Command_CollisionSearchMode(TARGET_ALL, &found), 1);
    EXPECT_EQ(Command_CollisionSearchMode(100001, &found), 2);
    EXPECT_EQ(Command_CollisionSearchMode(few, &found), 2);
    EXPECT_EQ(found, Object_Data(few));
    EXPECT_EQ(Command_CollisionSearchMode(many, &found), 1);
    EXPECT_EQ(Command_CollisionSearchMode(77, &found), -1);
    SpatialIndexEnabled = false;
    EXPECT_EQ(Command_CollisionSearchMode(TARGET_ALL, &found), 2);
}

// Rebuilding the index puts every instance of the room in at its box: one whose box is due to be computed again gets
// it computed (at its new place) and goes in there.
TEST_F(CollisionQueries, ARebuiltIndexHoldsEveryInstanceAtItsBox)
{
    EndWorld();
    StartWorld(true);
    const int sprite = MakeSprite(4, 4, 0, 0, 0);
    const int object = MakeObject(sprite);
    CInstance* kept = Add(object, 0, 0);
    CInstance* moved = Add(object, 100, 0);
    ASSERT_EQ(Command_InstancePosition(TARGET_ALL, nullptr, 101, 1), moved);
    // Moved without telling the index, its box marked as out of date.
    moved->m_x = 300;
    moved->m_bboxDirty = true;
    SpatialIndex_Rebuild();
    EXPECT_FALSE(moved->m_bboxDirty);
    // What the tree holds over a rectangle.
    auto held = [](int left, int right)
    {
        std::vector<CInstance*> found;
        int count = 0;
        SpatialIndex->Search(
            {left, 0, right, 3}, &count,
            [](CInstance* i, void* context)
            {
                static_cast<std::vector<CInstance*>*>(context)->push_back(i);
                return true;
            },
            &found);
        return found;
    };
    EXPECT_EQ(held(0, 3), (std::vector<CInstance*>{kept}));
    EXPECT_EQ(held(300, 303), (std::vector<CInstance*>{moved}));
    EXPECT_TRUE(held(100, 103).empty());
}
