// The collision-event stage: each touching pair whose objects handle each other raises both events once per step, with
// and without the spatial index, and solid pairs are put back where they were.
#include "Collision/CollisionFixture.h"

#include "Files/Path/Path.h"
#include "Files/Path/PathTable.h"
#include "Files/Run/CollisionEvents.h"

namespace
{
using Log = std::vector<std::pair<int, int>>;

class CollisionEvents : public CollisionTest
{
protected:
    void Start(bool spatialIndex)
    {
        EndWorld();
        StartWorld(spatialIndex);
        m_sprite = MakeSprite(16, 16, 0, 0, 0);
    }

    // Runs the stage as the frame loop does (the pair list is built at game start).
    static Log Step()
    {
        CollisionLog().clear();
        HandleCollision();
        return CollisionLog();
    }

    int m_sprite = -1;
};
} // namespace

// A standing contact raises the events of both instances every step (p's first), and only once per step.
TEST_F(CollisionEvents, LastingContactFiresOncePerStep)
{
    for (bool spatialIndex : {true, false})
    {
        SCOPED_TRACE(spatialIndex);
        Start(spatialIndex);
        const int player = MakeObject(m_sprite);
        const int coin = MakeObject(m_sprite);
        AddCollisionEvent(player, coin);
        AddCollisionEvent(coin, player);
        Object_BuildCollisionPairs();
        CInstance* p = Add(player, 0, 0);
        CInstance* c = Add(coin, 8, 8);
        Add(coin, 100, 100); // out of reach
        for (int step = 0; step < 3; ++step)
        {
            SCOPED_TRACE(step);
            const Log log = Step();
            ASSERT_EQ(log.size(), 2u);
            // The player is the index's candidate (the coin, entered later, is the first mover) and the classic
            // stage's first object.
            EXPECT_EQ(log[0], std::make_pair(p->m_id, c->m_id));
            EXPECT_EQ(log[1], std::make_pair(c->m_id, p->m_id));
        }
        c->SetPosition(50, 50);
        EXPECT_TRUE(Step().empty());
    }
}

// Two movers that overlap each other make one pair; instances whose objects have no collision event make none.
TEST_F(CollisionEvents, OnePairPerTouchingMoversAndNoneWithoutEvents)
{
    Start(true);
    const int a = MakeObject(m_sprite);
    const int b = MakeObject(m_sprite);
    const int silent = MakeObject(m_sprite);
    AddCollisionEvent(a, b);
    AddCollisionEvent(b, a);
    CInstance* x = Add(a, 0, 0);
    CInstance* y = Add(b, 4, 0);
    Add(silent, 2, 2);
    Add(silent, 3, 3);
    EXPECT_TRUE(SpatialIndex_IsMoved(x));
    EXPECT_TRUE(SpatialIndex_IsMoved(y));
    const Log log = Step();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].first, log[1].second);
    // Only the mover of the contact waits for the next step.
    EXPECT_EQ(SpatialIndex_IsMoved(x) + SpatialIndex_IsMoved(y), 1);
    EXPECT_EQ(Step().size(), 2u);
}

// An instance created after the classic stage took its stamp waits for the next step.
TEST_F(CollisionEvents, ClassicStageSkipsInstancesCreatedAfterItsStamp)
{
    Start(false);
    const int a = MakeObject(m_sprite);
    const int b = MakeObject(m_sprite);
    AddCollisionEvent(a, b);
    Object_BuildCollisionPairs();
    Add(a, 0, 0);
    CInstance* late = Add(b, 4, 4);
    late->m_stampAtCreate = g_EventStamp + 1;
    EXPECT_TRUE(Step().empty());
    EXPECT_EQ(Step().size(), 1u);
}

// A mover that ran into a solid wall is put back where it was before the step, and stays there when moving on again
// would still touch.
TEST_F(CollisionEvents, SolidResponsePutsThePairBack)
{
    for (bool spatialIndex : {true, false})
    {
        SCOPED_TRACE(spatialIndex);
        Start(spatialIndex);
        const int ball = MakeObject(m_sprite);
        const int wall = MakeObject(m_sprite, true);
        AddCollisionEvent(ball, wall);
        Object_BuildCollisionPairs();
        CInstance* w = Add(wall, 100, 0);
        CInstance* b = Add(ball, 80, 0);
        b->m_xprevious = 80;
        b->m_hspeed = 6;
        b->SetPosition(86, 0); // the motion stage moved it into the wall
        b->m_pathPositionPrevious = 0.25f;
        b->SetPathPosition(0.5f); // and along its path
        w->m_xprevious = 100;
        const Log log = Step();
        ASSERT_EQ(log.size(), 1u);
        EXPECT_EQ(log[0], std::make_pair(b->m_id, w->m_id));
        EXPECT_FLOAT_EQ(b->m_x, 80.0f);
        EXPECT_FLOAT_EQ(b->m_pathPosition, 0.25f); // the path position goes back with it
        EXPECT_FLOAT_EQ(w->m_x, 100.0f);

        // With room to move on, the pair is moved by its speeds after the events.
        b->m_xprevious = 70;
        b->m_hspeed = 2;
        b->SetPosition(86, 0);
        Step();
        EXPECT_FLOAT_EQ(b->m_x, 72.0f);
    }
}

// A mover on a path that ran into a solid wall goes back along its path too, then takes its path's step again after
// the events (the path, not the speed, moves it) and keeps it while that step is clear of the wall.
TEST_F(CollisionEvents, SolidResponseOnAPathTakesThePathsStepAgain)
{
    for (bool spatialIndex : {true, false})
    {
        SCOPED_TRACE(spatialIndex);
        Start(spatialIndex);
        const int path = Path_Add();
        Path_Get(path)->SetClosed(false); // a straight line 100 long
        Path_Get(path)->AddPoint(0, 0, 100);
        Path_Get(path)->AddPoint(100, 0, 100);
        const int ball = MakeObject(m_sprite);
        const int wall = MakeObject(m_sprite, true);
        AddCollisionEvent(ball, wall);
        Object_BuildCollisionPairs();
        CInstance* w = Add(wall, 100, 0);
        w->m_xprevious = 100;
        CInstance* b = Add(ball, 60, 0);
        b->StartPath(path, 2, 0, true, 1, 0); // 2 pixels a step from x 60, stopping at the end
        // The motion stage took it from 10 to 26 pixels along the path, into the wall.
        b->m_xprevious = 70;
        b->m_pathPositionPrevious = 0.10f;
        b->SetPathPosition(0.26f);
        b->SetPosition(86, 0);
        const Log log = Step();
        ASSERT_EQ(log.size(), 1u);
        EXPECT_NEAR(b->m_pathPosition, 0.12f, 1e-5);
        EXPECT_NEAR(b->m_x, 72.0f, 1e-4);
        EXPECT_EQ(b->m_pathIndex, path);
        Path_FreeAll();
    }
}

// Marked and deactivated instances raise no events.
TEST_F(CollisionEvents, MarkedAndDeactivatedInstancesAreLeftOut)
{
    for (bool spatialIndex : {true, false})
    {
        SCOPED_TRACE(spatialIndex);
        Start(spatialIndex);
        const int a = MakeObject(m_sprite);
        const int b = MakeObject(m_sprite);
        AddCollisionEvent(a, b);
        Object_BuildCollisionPairs();
        CInstance* x = Add(a, 0, 0);
        CInstance* y = Add(b, 4, 4);
        y->m_marked = true;
        EXPECT_TRUE(Step().empty());
        y->m_marked = false;
        x->SetDeactivated(true);
        EXPECT_TRUE(Step().empty());
    }
}

// An instance with an animated precise mask stays among the movers while it stands still, since its next frame may
// touch what its last one did not; a box or a single-frame mask leaves the movers once searched.
TEST_F(CollisionEvents, AnimatedPreciseMaskIsSearchedWhileStandingStill)
{
    struct SCase
    {
        int kind, frames;
        bool kept;
    } cases[] = {{1, 2, true}, {1, 3, true}, {1, 1, false}, {0, 2, false}};
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << ", frames " << c.frames);
        Start(true);
        // Frame 0 is solid in its left four columns, every later frame in its right four.
        std::vector<std::vector<uint8_t>> masks = {RectMask(16, 16, 0, 0, 3, 15)};
        for (int f = 1; f < c.frames; ++f)
            masks.push_back(RectMask(16, 16, 12, 0, 15, 15));
        const int animated =
            MakeSprite(16, 16, 0, 0, c.kind, c.kind == 1 ? masks : std::vector<std::vector<uint8_t>>{}, c.frames);
        const int blob = MakeSprite(4, 4, 0, 0, 0);
        const int a = MakeObject(animated);
        const int b = MakeObject(blob);
        AddCollisionEvent(a, b);
        CInstance* x = Add(a, 0, 0);
        CInstance* y = Add(b, 13, 6); // inside x's box, clear of its first frame's pixels
        EXPECT_EQ(Step().size(), c.kind == 1 ? 0u : 1u);
        EXPECT_EQ(SpatialIndex_IsMoved(x), c.kept);
        EXPECT_EQ(SpatialIndex_IsMoved(y), c.kind == 0); // the box touches y: a lasting contact
        if (!c.kept) continue;
        // Neither moves; the next frame reaches y.
        x->m_imageIndex = 1;
        const Log log = Step();
        ASSERT_EQ(log.size(), 1u);
        EXPECT_EQ(log[0], std::make_pair(x->m_id, y->m_id));
    }
}

// A precise mask touches only by its pixels in either stage: inside its box but clear of its solid columns raises no
// event, and on them it does.
TEST_F(CollisionEvents, PreciseMasksTouchByTheirPixels)
{
    for (bool spatialIndex : {true, false})
    {
        SCOPED_TRACE(spatialIndex);
        Start(spatialIndex);
        const int left = MakeSprite(16, 16, 0, 0, 1, {RectMask(16, 16, 0, 0, 3, 15)}); // its left four columns
        const int a = MakeObject(left);
        const int b = MakeObject(MakeSprite(4, 4, 0, 0, 0));
        AddCollisionEvent(a, b);
        Object_BuildCollisionPairs();
        CInstance* x = Add(a, 0, 0);
        CInstance* y = Add(b, 8, 6);
        EXPECT_TRUE(Step().empty());
        y->SetPosition(2, 6);
        const Log log = Step();
        ASSERT_EQ(log.size(), 1u);
        EXPECT_EQ(log[0], std::make_pair(x->m_id, y->m_id));
    }
}
