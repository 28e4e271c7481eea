// The _list forms of the collision queries: on random rooms, with and without the spatial index, the ids they would
// append are exactly the hits a scan finds, in search order or ordered by the distance of each instance's position.
#include "Collision/GameBuiltinsFixture.h"

#include "Code/ValueFixture.h"
#include "Files/Function/Function_Collision.h"
#include "Files/Support/Support_DS.h"

#include <algorithm>
#include <random>
#include <set>

namespace
{
class CollisionLists : public GameBuiltinsTest
{
protected:
    void BuildRoom(bool spatialIndex, uint32_t seed)
    {
        EndWorld();
        StartWorld(spatialIndex);
        m_rng.seed(seed);
        const int box = MakeObject(MakeSprite(16, 16, 8, 8, 0));
        const int bar = MakeObject(MakeSprite(24, 8, 12, 4, 2), false, box);
        std::uniform_real_distribution<float> pos(0.0f, 600.0f);
        std::uniform_int_distribution<int> roll(0, 9);
        for (int k = 0; k < 120; ++k)
        {
            CInstance* i = Add(roll(m_rng) < 5 ? box : bar, pos(m_rng), pos(m_rng));
            if (roll(m_rng) == 0) i->m_marked = true;
        }
    }

    // Ids of the live instances whose own test passes.
    template <typename TTest> static std::multiset<int> Scan(TTest test)
    {
        std::multiset<int> ids;
        for (CInstance* i = g_CurrentRoom->m_Active.m_pFirst; i != nullptr; i = i->m_pNext)
            if (!i->m_marked && !i->m_deactivated && test(i)) ids.insert(i->m_id);
        return ids;
    }

    // The unordered form keeps the search order; the ordered form is the same ids sorted by squared distance.
    static void ExpectListForms(const TInstanceCollector& hits, const std::multiset<int>& scanned, float px, float py)
    {
        const std::vector<int> unordered = Game_OrderInstanceIds(hits, false, px, py);
        ASSERT_EQ(unordered.size(), hits.size());
        for (size_t k = 0; k < hits.size(); ++k)
            EXPECT_EQ(unordered[k], hits[k]->m_id);
        EXPECT_EQ(std::multiset<int>(unordered.begin(), unordered.end()), scanned);

        const std::vector<int> ordered = Game_OrderInstanceIds(hits, true, px, py);
        EXPECT_EQ(std::multiset<int>(ordered.begin(), ordered.end()), scanned);
        float last = -1.0f;
        for (int id : ordered)
        {
            const CInstance* i = Instance_Find(id);
            const float dx = i->m_x - px, dy = i->m_y - py;
            EXPECT_GE(dx * dx + dy * dy, last);
            last = dx * dx + dy * dy;
        }
    }

    std::mt19937 m_rng;
};
} // namespace

TEST_F(CollisionLists, MatchAScanOrderedAndUnordered)
{
    int hitQueries = 0;
    for (bool spatialIndex : {false, true})
        for (uint32_t seed : {1u, 2u, 3u})
        {
            SCOPED_TRACE(testing::Message() << "index " << spatialIndex << " seed " << seed);
            BuildRoom(spatialIndex, seed);
            std::uniform_real_distribution<float> pos(0.0f, 600.0f), size(10.0f, 200.0f);
            for (int round = 0; round < 20; ++round)
            {
                const float x1 = pos(m_rng), y1 = pos(m_rng), x2 = x1 + size(m_rng), y2 = y1 + size(m_rng);
                TInstanceCollector hits;
                Command_CollisionRectangle(nullptr, TARGET_ALL, false, false, &hits, x1, y1, x2, y2);
                ExpectListForms(hits, Scan([&](CInstance* i) { return i->CollisionRectangle(false, x1, y1, x2, y2); }),
                                (x1 + x2) / 2, (y1 + y2) / 2);
                hitQueries += hits.empty() ? 0 : 1;

                hits.clear();
                Command_CollisionLine(nullptr, TARGET_ALL, true, false, &hits, x1, y1, x2, y2);
                ExpectListForms(hits, Scan([&](CInstance* i) { return i->CollisionLine(true, x1, y1, x2, y2); }), x1,
                                y1);

                hits.clear();
                Command_CollisionEllipse(nullptr, TARGET_ALL, false, false, &hits, x1, y1, x2, y2);
                ExpectListForms(hits, Scan([&](CInstance* i) { return i->CollisionEllipse(false, x1, y1, x2, y2); }),
                                (x1 + x2) / 2, (y1 + y2) / 2);
            }
        }
    EXPECT_GT(hitQueries, 50); // the rooms are dense enough for the comparison to mean something
}

// Ordered by position, not by box: a wide instance whose box is nearer comes after one whose position is nearer.
TEST_F(CollisionLists, OrderedByPositionNotBox)
{
    const int wide = MakeObject(MakeSprite(200, 16, 0, 0, 0));
    const int small = MakeObject(m_sprite);
    CInstance* a = Add(wide, 100, 0); // box reaches 100..299, position 100 away from (0, 0)
    CInstance* b = Add(small, 60, 0); // position 60 away
    TInstanceCollector hits{a, b};
    EXPECT_EQ(Game_OrderInstanceIds(hits, true, 0, 0), (std::vector<int>{b->m_id, a->m_id}));
    EXPECT_EQ(Game_OrderInstanceIds(hits, false, 0, 0), (std::vector<int>{a->m_id, b->m_id}));
}

// A list argument that names no list stops the call before any query: the result stays undefined.
TEST_F(CollisionLists, MissingListLeavesTheResultUndefined)
{
    ErrorCapture errors;
    CInstance* self = Add(MakeObject(m_sprite), 0, 0);
    EXPECT_EQ(Call("collision_point_list", self, {5, 5, TARGET_ALL, 0, 0, 12345, 1}), -999);
    EXPECT_TRUE(errors.Contains("Data structure with index does not exist."));
}

// A live list receives the ids of the hits, after what it already holds; the result is their number.
TEST_F(CollisionLists, HitsAreAppendedToALiveList)
{
    const int object = MakeObject(m_sprite);
    CInstance* self = Add(object, 40, 40);
    CInstance* other = Add(object, 45, 45);
    const int32_t list = DS_ListCreate();
    DS_ListAddReal(list, -7);
    EXPECT_EQ(Call("collision_point_list", self, {50, 50, TARGET_ALL, 0, 0, static_cast<double>(list), 0}), 2);
    ASSERT_EQ(DS_ListSize(list), 3);
    EXPECT_EQ(DS_ListGet(list, 0)->val, -7);
    std::set<double> ids = {DS_ListGet(list, 1)->val, DS_ListGet(list, 2)->val};
    EXPECT_EQ(ids, (std::set<double>{static_cast<double>(self->m_id), static_cast<double>(other->m_id)}));
    DS_FreeAll();
}

namespace
{
// The list forms called as game code calls them, on a given ds_list: A and B overlap near (112, 108), C stands apart
// and self sits at the origin.
class CollisionListBuiltins : public GameBuiltinsTest
{
protected:
    void TearDown() override
    {
        DS_FreeAll();
        GameBuiltinsTest::TearDown();
    }

    void BuildRoom(bool spatialIndex)
    {
        EndWorld();
        StartWorld(spatialIndex);
        const int block = MakeObject(MakeSprite(16, 16, 0, 0, 0));
        m_self = Add(block, 0, 0);
        m_a = Add(block, 100, 100)->m_id;
        m_b = Add(block, 110, 105)->m_id;
        m_c = Add(block, 300, 300)->m_id;
    }

    // The list's values from position `from` on.
    static std::vector<double> ListFrom(int32_t list, int from)
    {
        std::vector<double> values;
        for (int k = from; k < DS_ListSize(list); ++k)
            values.push_back(DS_ListGet(list, k)->val);
        return values;
    }

    // The real result of a built-in called by self with real arguments; -999 when it left none.
    double CallReals(const char* name, const std::vector<double>& reals)
    {
        RValue result = Test_CallBuiltinValue(name, std::vector<TTestArg>(reals.begin(), reals.end()), m_self);
        const double real = result.Kind() == KIND_REAL ? result.val : -999;
        RValue_Release(&result);
        return real;
    }

    CInstance* m_self = nullptr;
    double m_a = 0, m_b = 0, m_c = 0;
};
} // namespace

// Each form fills the given list after what it already holds and returns the count; ordered, the nearest position to
// the form's reference point comes first; unordered, the same ids in search order.
TEST_F(CollisionListBuiltins, FormsFillTheListInDistanceOrder)
{
    for (bool spatialIndex : {false, true})
    {
        SCOPED_TRACE(spatialIndex ? "spatial index" : "scan");
        BuildRoom(spatialIndex);
        const double all = TARGET_ALL;
        const struct
        {
            const char* name;
            std::vector<double> args; // before the list and ordered arguments
            std::vector<double> ordered;
        } rows[] = {
            {"collision_point_list", {112, 108, all, 0, 0}, {m_b, m_a}},
            {"collision_rectangle_list", {95, 95, 130, 130, all, 0, 0}, {m_b, m_a}}, // from the centre
            {"collision_circle_list", {300, 300, 5, all, 0, 0}, {m_c}},
            {"collision_ellipse_list", {90, 90, 140, 140, all, 0, 0}, {m_b, m_a}}, // from the centre
            // A wide box: its centre (110, 120) is nearer b; a point halfway down its left edge would be nearer a.
            {"collision_rectangle_list", {20, 100, 200, 140, all, 0, 0}, {m_b, m_a}},
            {"collision_ellipse_list", {20, 100, 200, 140, all, 0, 0}, {m_b, m_a}},
            {"collision_line_list", {0, 0, 400, 400, all, 0, 1}, {m_a, m_b, m_c}}, // from the first point, not me
            {"collision_line_list", {0, 0, 400, 400, all, 0, 0}, {double(m_self->m_id), m_a, m_b, m_c}},
            {"instance_position_list", {112, 108, all}, {m_b, m_a}},
            {"instance_place_list", {105, 103, all}, {m_b, m_a}}, // self never counts
        };
        for (const auto& row : rows)
        {
            SCOPED_TRACE(row.name);
            const int32_t list = DS_ListCreate();
            DS_ListAddReal(list, -7);
            std::vector<double> args = row.args;
            args.push_back(list);
            args.push_back(1);
            EXPECT_EQ(CallReals(row.name, args), double(row.ordered.size()));
            std::vector<double> expected = {-7};
            expected.insert(expected.end(), row.ordered.begin(), row.ordered.end());
            EXPECT_EQ(ListFrom(list, 0), expected);

            // Unordered, on the same list: the same ids again, appended after the first call's.
            args.back() = 0;
            EXPECT_EQ(CallReals(row.name, args), double(row.ordered.size()));
            std::vector<double> again = ListFrom(list, static_cast<int>(expected.size()));
            std::vector<double> wanted = row.ordered;
            std::sort(again.begin(), again.end());
            std::sort(wanted.begin(), wanted.end());
            EXPECT_EQ(again, wanted);
        }
        EXPECT_FLOAT_EQ(m_self->m_x, 0.0f); // instance_place_list moved self back
    }
}
