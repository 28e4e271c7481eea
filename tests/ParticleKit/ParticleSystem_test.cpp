// The particle kit alone, in an engine world of its own.
#include "Kits/Particles/ParticleSystem.h"

#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>

namespace
{
// The world and the particle system are stepped by this same length, so 60 steps are one second.
// The worked distances in the tests below rest on it: gravity of 10 adds 10 / 60 = 0.167 to a
// speed per step.
constexpr float kStep = 1.0f / 60.0f;

// Keeps the groups it is told about in the order the calls come. The tests compare the pointers
// and do not read through them, since by then the group is gone from the system.
class GroupCounter : public IParticleGroupListener
{
public:
    void GroupDestroyed(CParticleGroup* group) override { destroyed.push_back(group); }
    std::vector<CParticleGroup*> destroyed;
};

// Gives each test a fresh engine world with a particle system bound to it and a listener that
// records destroyed groups. Gravity is (0, 10), so y grows downwards: a floor's top is its smaller
// y, and "above" means a smaller y. Tests that run several cases call SetUp again to start each
// from an empty world with default settings; the listener's list is not cleared by that.
class ParticleKitTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The world has to exist before the particle system, which is built on a pointer to it.
        m_world = std::make_unique<b2World>(b2Vec2(0.0f, 10.0f));
        m_system = std::make_unique<CParticleSystem>(m_world.get());
        m_system->SetGroupListener(&m_listener);
    }

    // The engine world steps, then the particles, as the runner's world does.
    void Step(int n = 1)
    {
        for (int i = 0; i < n; ++i)
        {
            // Eight velocity and three position iterations for the engine's own solver; the
            // particles take just the time step. Because the bodies move first, the particles are
            // solved against where the bodies end the step.
            m_world->Step(kStep, 8, 3);
            m_system->Solve(kStep);
        }
    }

    // Fills a group definition with the four things most tests vary and leaves strength, angle and
    // velocities at their defaults. The definition refers to the caller's shape by address. The
    // result is null when the system refuses the group, so a test that may meet a refusal must
    // check it.
    CParticleGroup* Group(const SParticleShape& shape, b2Vec2 at, uint32_t flags = 0, uint32_t groupFlags = 0)
    {
        SParticleGroupDef def;
        def.shape = &shape;
        def.position = at;
        def.flags = flags;
        def.groupFlags = groupFlags;
        return m_system->CreateParticleGroup(def);
    }

    // Returns the particle's index in the buffers, or -1 when the maximum count is reached. An
    // index stays right only until a step removes particles before it, as the rest then move down.
    int32_t Particle(b2Vec2 at, b2Vec2 velocity = b2Vec2(0, 0), uint32_t flags = 0, int32_t user = 0)
    {
        SParticleDef def;
        def.position = at;
        def.velocity = velocity;
        def.flags = flags;
        def.userData = user;
        return m_system->CreateParticle(def);
    }

    // The sizes are half extents, as SetAsBox takes them, and the angle is in radians. A body
    // definition is static unless told otherwise, so the density of 0 does not matter. A box at y
    // = 5 with hh = 0.5 has its top at y = 4.5.
    b2Body* StaticBox(b2Vec2 centre, float hw, float hh, float angle = 0.0f)
    {
        b2BodyDef def;
        def.position = centre;
        def.angle = angle;
        b2Body* body = m_world->CreateBody(&def);
        b2PolygonShape box;
        box.SetAsBox(hw, hh);
        body->CreateFixture(&box, 0.0f);
        return body;
    }

    // Tests a single point against the fixtures of the whole world. Given a particle's position it
    // asks about the centre alone, so a particle whose rim overlaps a wall does not count as
    // inside.
    bool InsideAnyFixture(const b2Vec2& p) const
    {
        for (const b2Body* body = m_world->GetBodyList(); body != nullptr; body = body->GetNext())
            for (const b2Fixture* f = body->GetFixtureList(); f != nullptr; f = f->GetNext())
                if (f->TestPoint(p)) return true;
        return false;
    }

    // A plain sum of velocities, which stands for momentum because the particles of one system are
    // taken to weigh the same. It is compared with itself at another time, so the missing mass
    // factor cancels.
    b2Vec2 Momentum() const
    {
        b2Vec2 sum(0, 0);
        for (int32_t i = 0; i < m_system->GetParticleCount(); ++i)
            sum += m_system->GetVelocityBuffer()[i];
        return sum;
    }

    // The sum of squared speeds, without the factor of half the mass, which is enough to compare
    // one step with the next. It is summed in double so that rounding over many particles does not
    // hide or fake a small rise.
    double KineticEnergy() const
    {
        double sum = 0;
        for (int32_t i = 0; i < m_system->GetParticleCount(); ++i)
            sum += m_system->GetVelocityBuffer()[i].LengthSquared();
        return sum;
    }

    std::unique_ptr<b2World> m_world;
    // Declared after the world, so it is destroyed before it and the world outlives the system
    // that points to it.
    std::unique_ptr<CParticleSystem> m_system;
    GroupCounter m_listener;
};

// Touching particles that both mix colours exchange a share of their colour difference each step, keeping its sum;
// a pair where only one mixes keeps its colours.
TEST_F(ParticleKitTest, ColourMixingParticlesBlendOnlyWithEachOther)
{
    // Without gravity the pairs stay where they are put, so the colours alone change the outcome.
    m_world->SetGravity(b2Vec2(0.0f, 0.0f));
    // One radius is half the distance at which two particles begin to touch, so particles placed d
    // apart surely overlap.
    const float d = m_system->GetRadius();
    auto make = [&](b2Vec2 at, uint32_t flags, uint8_t r, uint8_t b)
    {
        SParticleDef def;
        def.position = at;
        def.flags = flags;
        def.colour = {r, 0, b, 255};
        return m_system->CreateParticle(def);
    };
    const uint32_t mixing = PARTICLE_WATER | PARTICLE_COLOUR_MIXING;
    const int32_t red = make(b2Vec2(0, 0), mixing, 200, 0);
    const int32_t blue = make(b2Vec2(d, 0), mixing, 0, 200);
    // The second pair sits 100 m away, far out of reach of the first, so neither can colour the
    // other.
    const int32_t plain = make(b2Vec2(100, 0), PARTICLE_WATER, 200, 0);
    const int32_t other = make(b2Vec2(100 + d, 0), mixing, 0, 200);
    Step();
    const SParticleColour* c = m_system->GetColourBuffer();
    EXPECT_LT(c[red].r, 200);
    EXPECT_GT(c[red].b, 0);
    EXPECT_GT(c[blue].r, 0);
    EXPECT_LT(c[blue].b, 200);
    // What one particle gives the other receives in whole colour steps, so the sum is exact: 200 +
    // 0 before, 200 after. Rounding each side on its own could lose a step here.
    EXPECT_EQ(c[red].r + c[blue].r, 200);
    EXPECT_EQ(c[red].b + c[blue].b, 200);
    // Both sides of the mixed pair are checked: a one-sided exchange would change either the plain
    // particle or the mixing one.
    EXPECT_EQ(c[plain].r, 200);
    EXPECT_EQ(c[plain].b, 0);
    EXPECT_EQ(c[other].r, 0);
    EXPECT_EQ(c[other].b, 200);
}

TEST_F(ParticleKitTest, ShapesKeepTheirHullAndRefuseDegeneratePolygons)
{
    const b2Transform id(b2Vec2(0, 0), b2Rot(0));
    // Out of order points, one inside: the hull is the square.
    const b2Vec2 square[] = {{1, 1}, {-1, -1}, {0, 0}, {1, -1}, {-1, 1}};
    SParticleShape hull = ParticleShape_Polygon(square, 5, 0.01f);
    EXPECT_EQ(hull.count, 4);
    // Just inside a corner. Joining the points in the order given would make a crossing outline,
    // which could leave this corner out.
    EXPECT_TRUE(hull.TestPoint(id, b2Vec2(0.99f, -0.99f)));
    EXPECT_FALSE(hull.TestPoint(id, b2Vec2(1.01f, 0)));
    // Points that weld together, or lie on a line, hold nothing.
    const b2Vec2 welded[] = {{0, 0}, {0.05f, 0}, {0, 0.05f}};
    // The three points lie 0.05, 0.05 and about 0.071 apart, all under the weld distance of 0.1,
    // so a single point is left.
    EXPECT_TRUE(ParticleShape_Polygon(welded, 3, 0.1f).IsEmpty());
    const b2Vec2 line[] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}};
    EXPECT_TRUE(ParticleShape_Polygon(line, 4, 0.01f).IsEmpty());
    // A ninth point is not read.
    const b2Vec2 nine[] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0.5f, 0}, {1, 0.5f}, {0.5f, 1}, {0, 0.5f}, {5, 5}};
    // The first eight points are the corners and edge midpoints of the unit square. Were (5, 5)
    // read as well, the hull would stretch along the diagonal and take in (3, 3).
    EXPECT_FALSE(ParticleShape_Polygon(nine, 9, 0.01f).TestPoint(id, b2Vec2(3, 3)));
}

TEST_F(ParticleKitTest, GroupsFillTheLatticeAtThreeQuartersOfADiameter)
{
    // The spacing is three quarters of the diameter: 0.75 * 2 * 0.1 = 0.15.
    m_system->SetRadius(0.1f); // lattice spacing 0.15 m
    const SParticleShape box = ParticleShape_Box(0.5f, 0.5f);
    const SParticleShape circle = ParticleShape_Circle(b2Vec2(0, 0), 0.5f);
    // Lattice points lie at whole multiples of 0.15 from the shape's origin. The box reaches 0.45,
    // three steps each way, so 7 * 7 = 49. The circle keeps steps (i, j) with i² + j² up to (0.5 /
    // 0.15)² = 11.1, which are 37.
    struct
    {
        const SParticleShape* shape;
        int32_t count;
    } cases[] = {{&box, 49}, {&circle, 37}};
    for (const auto& c : cases)
    {
        CParticleGroup* g = Group(*c.shape, b2Vec2(3, 4));
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(g->GetParticleCount(), c.count);
    }
    // Default radius 1 m: one particle fills a 1 x 1 m box; the group's centre is where it was made.
    m_system->SetRadius(1.0f);
    // The spacing is now 1.5 m, so the next lattice point would lie 1.5 from the centre, beyond
    // the box's half width of 0.5. The one at the centre is left.
    CParticleGroup* one = Group(box, b2Vec2(-2, 5));
    ASSERT_EQ(one->GetParticleCount(), 1);
    EXPECT_FLOAT_EQ(m_system->GetPositionBuffer()[one->GetBufferIndex()].x, -2.0f);
    // A particle's mass is the density times one lattice cell, not the area of its disc: 1 * 1.5 *
    // 1.5 = 2.25.
    EXPECT_FLOAT_EQ(one->GetMass(), 1.5f * 1.5f);
}

TEST_F(ParticleKitTest, GroupVelocityIsLinearPlusAngularTimesOffset)
{
    m_system->SetRadius(0.1f);
    const SParticleShape box = ParticleShape_Box(0.3f, 0.3f);
    SParticleGroupDef def;
    def.shape = &box;
    def.position = b2Vec2(1, 1);
    def.angle = 0.5f;
    def.linearVelocity = b2Vec2(2, -1);
    def.angularVelocity = 3.0f;
    CParticleGroup* g = m_system->CreateParticleGroup(def);
    for (int32_t i = g->GetBufferIndex(); i < g->GetBufferIndex() + g->GetParticleCount(); ++i)
    {
        const b2Vec2 r = m_system->GetPositionBuffer()[i] - def.position;
        // b2Cross of a scalar and a vector gives (-w * r.y, w * r.x). For an offset of (0.1, 0.2)
        // and w = 3 that is (-0.6, 0.3), so the particle should move at (1.4, -0.7). The offset is
        // taken from the placed particle, so the group's turn of 0.5 is already in it.
        const b2Vec2 want = def.linearVelocity + b2Cross(def.angularVelocity, r);
        EXPECT_NEAR(m_system->GetVelocityBuffer()[i].x, want.x, 1e-5);
        EXPECT_NEAR(m_system->GetVelocityBuffer()[i].y, want.y, 1e-5);
    }
    // The group's own figures must agree with what the definition asked for; the looser tolerance
    // allows for rounding over many particles.
    EXPECT_NEAR(g->GetAngularVelocity(), 3.0f, 1e-4);
    EXPECT_NEAR(g->GetLinearVelocity().x, 2.0f, 1e-4);
    EXPECT_FLOAT_EQ(g->GetAngle(), 0.5f);
}

TEST_F(ParticleKitTest, HugeLatticeIsRefusedAndMaximumCountStopsCreation)
{
    // The spacing becomes 0.0015 m, so a 200 m box has about 133,000 lattice points a side, near
    // 18 thousand million in all. That is past what a 32-bit count holds, so the refusal has to
    // come before any particle is made.
    m_system->SetRadius(0.001f);
    const SParticleShape huge = ParticleShape_Box(100.0f, 100.0f);
    EXPECT_EQ(Group(huge, b2Vec2(0, 0)), nullptr);
    EXPECT_EQ(m_system->GetParticleCount(), 0);

    m_system->SetRadius(1.0f);
    m_system->SetMaxParticleCount(2);
    EXPECT_EQ(Particle(b2Vec2(0, 0)), 0);
    EXPECT_EQ(Particle(b2Vec2(5, 0)), 1);
    // With two particles allowed the third is refused with -1 and takes up no slot, which is why
    // the next one made below gets index 2.
    EXPECT_EQ(Particle(b2Vec2(9, 0)), -1);
    m_system->SetMaxParticleCount(0); // unlimited
    EXPECT_EQ(Particle(b2Vec2(9, 0)), 2);
}

TEST_F(ParticleKitTest, SettingsRefuseValuesTheStepCannotTake)
{
    EXPECT_FALSE(m_system->SetRadius(0.0f));
    EXPECT_FALSE(m_system->SetRadius(NAN));
    // The diameter of 2e20 squares to 4e40, above the largest float of about 3.4e38, although the
    // radius itself is finite.
    EXPECT_FALSE(m_system->SetRadius(1e20f)); // its squared diameter is past the range of floats
    EXPECT_FALSE(m_system->SetDensity(INFINITY));
    EXPECT_FALSE(m_system->SetDamping(NAN));
    EXPECT_FALSE(m_system->SetGravityScale(-INFINITY));
    EXPECT_FALSE(m_system->SetMaxParticleCount(-1));
    // A refused setter must leave the old value, so the defaults of 1 still stand after all the
    // calls above.
    EXPECT_EQ(m_system->GetRadius(), 1.0f);
    EXPECT_EQ(m_system->GetDensity(), 1.0f);
    EXPECT_EQ(m_system->GetDamping(), 1.0f);
    EXPECT_EQ(m_system->GetGravityScale(), 1.0f);
}

TEST_F(ParticleKitTest, ZombiesGoAtTheNextStepAndTheRestKeepTheirOrder)
{
    // A single step of falling would move the particles 10 / 3600 = 0.0028 m, more than the 1e-3
    // allowed below.
    m_world->SetGravity(b2Vec2(0, 0));
    m_system->SetRadius(0.1f);
    const SParticleShape box = ParticleShape_Box(0.2f, 0.2f);
    CParticleGroup* a = Group(box, b2Vec2(0, 0));
    CParticleGroup* b = Group(box, b2Vec2(5, 0));
    const int32_t na = a->GetParticleCount(), nb = b->GetParticleCount();
    std::vector<b2Vec2> kept(m_system->GetPositionBuffer(), m_system->GetPositionBuffer() + na + nb);
    // The later element is erased first; erasing the front one first would shift the other down by
    // one.
    kept.erase(kept.begin() + na + 1);
    kept.erase(kept.begin());
    m_system->DestroyParticle(0);
    // This is the second particle of group b, so each group loses one. With nine particles in
    // each, a keeps 8 from index 0 and b keeps 8 from index 8.
    m_system->DestroyParticle(na + 1);
    // Indices outside the buffer, below or above, must be ignored and not counted as a removal.
    m_system->DestroyParticle(-1);
    m_system->DestroyParticle(1000);
    // DestroyParticle just marks; the count and the ranges hold until the next step takes the
    // marked ones out.
    EXPECT_EQ(m_system->GetParticleCount(), na + nb); // not before the step
    Step();
    ASSERT_EQ(m_system->GetParticleCount(), na + nb - 2);
    EXPECT_EQ(a->GetBufferIndex(), 0);
    EXPECT_EQ(a->GetParticleCount(), na - 1);
    EXPECT_EQ(b->GetBufferIndex(), na - 1);
    EXPECT_EQ(b->GetParticleCount(), nb - 1);
    for (size_t i = 0; i < kept.size(); ++i)
    {
        EXPECT_NEAR(m_system->GetPositionBuffer()[i].x, kept[i].x, 1e-3) << i;
        EXPECT_NEAR(m_system->GetPositionBuffer()[i].y, kept[i].y, 1e-3) << i;
    }
}

TEST_F(ParticleKitTest, CountHoldsOverAThousandStepsWithoutDestruction)
{
    // The floor's top is at y = 4.5, so the block, whose lowest row starts at y = 2.9, falls, hits
    // it and spreads during the run. The count must hold through all of that.
    StaticBox(b2Vec2(0, 5), 10, 0.5f);
    m_system->SetRadius(0.1f);
    const SParticleShape box = ParticleShape_Box(1, 1);
    const int32_t n = Group(box, b2Vec2(0, 2))->GetParticleCount();
    Step(1000);
    EXPECT_EQ(m_system->GetParticleCount(), n);
}

TEST_F(ParticleKitTest, EmptiedGroupDestroysItselfAndTellsTheOwner)
{
    m_system->SetRadius(0.1f);
    const SParticleShape box = ParticleShape_Box(0.2f, 0.2f);
    CParticleGroup* g = Group(box, b2Vec2(0, 0));
    // A definition without a shape gives a group with no particles, not a null pointer.
    SParticleGroupDef empty;
    CParticleGroup* shapeless = m_system->CreateParticleGroup(empty);
    EXPECT_EQ(shapeless->GetParticleCount(), 0);
    m_system->DestroyParticlesInGroup(g);
    Step();
    // One notice means that g alone went: the shapeless group is just as empty, but no destruction
    // was asked for it.
    ASSERT_EQ(m_listener.destroyed.size(), 1u);
    EXPECT_EQ(m_listener.destroyed[0], g);
    EXPECT_FALSE(m_system->ContainsGroup(g));
    // A group made without particles stays until it is given some, or until its (no) particles are destroyed.
    EXPECT_TRUE(m_system->ContainsGroup(shapeless));
    // There is nothing here to mark, so the request itself has to be remembered until the step.
    m_system->DestroyParticlesInGroup(shapeless);
    EXPECT_TRUE(m_system->ContainsGroup(shapeless)); // not before the step
    Step();
    ASSERT_EQ(m_listener.destroyed.size(), 2u);
    EXPECT_EQ(m_listener.destroyed[1], shapeless);
    EXPECT_EQ(m_system->GetGroupCount(), 0);
}

TEST_F(ParticleKitTest, JoinMovesTheSecondRangeAfterTheFirst)
{
    m_system->SetRadius(0.1f);
    const SParticleShape box = ParticleShape_Box(0.2f, 0.2f);
    CParticleGroup* a = Group(box, b2Vec2(0, 0));
    CParticleGroup* mid = Group(box, b2Vec2(3, 0));
    CParticleGroup* b = Group(box, b2Vec2(6, 0), 0, PARTICLE_GROUP_SOLID);
    const int32_t na = a->GetParticleCount(), nm = mid->GetParticleCount(), nb = b->GetParticleCount();
    // Joining takes effect at once, without a step. The buffer order a, mid, b becomes a, b, mid:
    // with nine particles each, a covers 0 to 17 and mid starts at 18.
    m_system->JoinParticleGroups(a, b);
    EXPECT_FALSE(m_system->ContainsGroup(b));
    EXPECT_EQ(a->GetParticleCount(), na + nb);
    // The joined group takes on the flags of the second: a had none and b was solid.
    EXPECT_EQ(a->GetGroupFlags(), PARTICLE_GROUP_SOLID);
    EXPECT_EQ(mid->GetBufferIndex(), na + nb);
    EXPECT_EQ(mid->GetParticleCount(), nm);
    // The first of b's particles now stands directly after a's old ones. It is b's lowest lattice
    // corner, one spacing of 0.15 left of its centre at x = 6.
    EXPECT_FLOAT_EQ(m_system->GetPositionBuffer()[na].x, 6.0f - 0.15f);
    // The second group of a join goes without a notice, so an owner must drop its pointer to it by
    // itself.
    EXPECT_TRUE(m_listener.destroyed.empty());
}

TEST_F(ParticleKitTest, DestroyInShapeMarksOnlyParticlesInsideThePlacedShape)
{
    for (int i = 0; i < 10; ++i)
        Particle(b2Vec2(static_cast<float>(i), 0));
    const SParticleShape circle = ParticleShape_Circle(b2Vec2(0, 0), 1.5f);
    // The circle is centred on its own origin and the transform puts it at x = 5, where it spans
    // 3.5 to 6.5 and takes the centres 4, 5 and 6. The particles' own radius of 1 does not count,
    // or 3 and 7 would be taken too.
    EXPECT_EQ(m_system->DestroyParticlesInShape(circle, b2Transform(b2Vec2(5, 0), b2Rot(0))), 3);
    const SParticleShape box = ParticleShape_Box(0.5f, 0.5f);
    // The return value is the number marked, here the particle at x = 0 alone. Ten less three less
    // one leaves the six expected after the step.
    EXPECT_EQ(m_system->DestroyParticlesInShape(box, b2Transform(b2Vec2(0, 0), b2Rot(0))), 1);
    Step();
    EXPECT_EQ(m_system->GetParticleCount(), 6);
}

TEST_F(ParticleKitTest, WaterKeepsItsMomentumWithoutDampingAndLosesEnergyWithIt)
{
    // Without gravity: a block with random velocities; a block thrown onto a static floor; two blocks colliding head
    // on, the second one heavier in particles. Momentum is checked where no fixture takes any.
    enum ESetup
    {
        RANDOM_BLOCK,
        BLOCK_ONTO_FLOOR,
        TWO_BLOCKS,
    };
    for (ESetup setup : {RANDOM_BLOCK, BLOCK_ONTO_FLOOR, TWO_BLOCKS})
        for (float damping : {0.0f, 0.5f})
        {
            SCOPED_TRACE(testing::Message() << "setup " << setup << " damping " << damping);
            // Each of the six combinations starts from a new world and system, so no block, floor
            // or damping is carried over.
            SetUp();
            m_world->SetGravity(b2Vec2(0, 0));
            m_system->SetRadius(0.1f);
            m_system->SetDamping(damping);
            const SParticleShape box = ParticleShape_Box(0.6f, 0.6f);
            const SParticleShape wide = ParticleShape_Box(0.6f, 0.9f);
            SParticleGroupDef def;
            def.shape = &box;
            if (setup == RANDOM_BLOCK)
            {
                CParticleGroup* g = m_system->CreateParticleGroup(def);
                // A fixed seed makes the random speeds the same on each run, so a failure can be
                // repeated.
                std::mt19937 random(7);
                std::uniform_real_distribution<float> speed(-2.0f, 2.0f);
                for (int32_t i = g->GetBufferIndex(); i < g->GetBufferIndex() + g->GetParticleCount(); ++i)
                    m_system->GetVelocityBuffer()[i] = b2Vec2(speed(random), speed(random));
            }
            else if (setup == BLOCK_ONTO_FLOOR)
            {
                // The floor's top is at y = 1.5 and the block, with its lower edge near 0.6, moves
                // down at 6 m/s, so it arrives after about nine steps.
                StaticBox(b2Vec2(0, 2), 3, 0.5f);
                def.linearVelocity = b2Vec2(0.2f, 6.0f);
                m_system->CreateParticleGroup(def);
            }
            else
            {
                // The blocks close in at 5 + 4 = 9 m/s over a gap of about 1.8 m and meet after
                // some 12 steps. The 0.2 m offset in y keeps the collision from being symmetric.
                def.position = b2Vec2(-1.5f, 0.1f);
                def.linearVelocity = b2Vec2(5.0f, 0.0f);
                m_system->CreateParticleGroup(def);
                def.shape = &wide;
                def.position = b2Vec2(1.5f, -0.1f);
                def.linearVelocity = b2Vec2(-4.0f, 0.5f);
                m_system->CreateParticleGroup(def);
            }
            const b2Vec2 start = Momentum();
            double energy = KineticEnergy();
            for (int s = 0; s < 500; ++s)
            {
                Step();
                const double now = KineticEnergy();
                if (damping > 0)
                {
                    // Each step is compared with the one before it, not with the start, so a small
                    // rise cannot hide behind earlier losses. The relative and absolute slack
                    // cover rounding, the second when the energy is near zero.
                    ASSERT_LE(now, energy * (1 + 1e-6) + 1e-9) << "step " << s;
                }
                energy = now;
            }
            // The floor takes momentum out of the particles, so the sum can hold just in the
            // setups without one.
            if (damping == 0.0f && setup != BLOCK_ONTO_FLOOR)
            {
                const b2Vec2 end = Momentum();
                // The tolerance grows with the starting momentum but does not shrink below that
                // for 1, as the random block may start with a sum near zero.
                const float scale = std::max(1.0f, start.Length());
                EXPECT_NEAR(end.x, start.x, 1e-4 * scale);
                EXPECT_NEAR(end.y, start.y, 1e-4 * scale);
            }
            for (int32_t i = 0; i < m_system->GetParticleCount(); ++i)
                ASSERT_FALSE(InsideAnyFixture(m_system->GetPositionBuffer()[i]));
        }
}

// Particles made on top of each other are pushed apart by their pressure, but a particle whose pairs together would
// push it further than a quarter diameter in a step has them scaled down: the first step of a heap at rest moves no
// particle further, and the corners, pushed only outwards, go that far.
TEST_F(ParticleKitTest, AHeapMadeAtRestSpreadsAtMostAQuarterDiameterInItsFirstStep)
{
    // The particles lie 0.2 m apart with a radius of 1 m. Even opposite corners, 1.13 m apart, are
    // closer than the diameter of 2 m, so all 25 press on one another.
    m_world->SetGravity(b2Vec2(0, 0));
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x)
            Particle(b2Vec2(0.2f * static_cast<float>(x), 0.2f * static_cast<float>(y)));
    const std::vector<b2Vec2> before(m_system->GetPositionBuffer(), m_system->GetPositionBuffer() + 25);
    Step();
    // With the default radius the limit is 0.25 * 2 * 1 = 0.5 m, a speed of 30 m/s over one step.
    const float limit = 0.25f * 2.0f * m_system->GetRadius();
    for (int32_t i = 0; i < 25; ++i)
    {
        const float moved = (m_system->GetPositionBuffer()[i] - before[static_cast<size_t>(i)]).Length();
        EXPECT_LE(moved, limit * 1.0001f) << i;
        // Index is 5 * y + x from the order of creation, so these four are the heap's corners.
        if (i == 0 || i == 4 || i == 20 || i == 24)
        {
            EXPECT_NEAR(moved, limit, 1e-3f * limit) << i;
        }
    }
}

TEST_F(ParticleKitTest, FreeFallMatchesABodyAndGravityScaleZeroHolds)
{
    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.position = b2Vec2(0, 0);
    b2Body* body = m_world->CreateBody(&def);
    b2CircleShape circle;
    circle.m_radius = 0.1f;
    body->CreateFixture(&circle, 1.0f);
    const int32_t p = Particle(b2Vec2(50, 0));
    Step(60);
    // The particle has to gain speed before it moves, as the engine's bodies do. After 60 steps
    // both have fallen 10 / 3600 * 60 * 61 / 2 = 5.08 m; moving first would give 4.92 m.
    EXPECT_NEAR(m_system->GetPositionBuffer()[p].y, body->GetPosition().y, 1e-4);
    EXPECT_NEAR(m_system->GetVelocityBuffer()[p].y, 10.0f, 1e-3);

    // A second particle falls the analytic distance of semi-implicit steps, g dt² n (n + 1) / 2, until it meets a
    // floor, then rests on its surface.
    StaticBox(b2Vec2(80, 3.5f), 1, 0.5f); // top at y = 3
    const int32_t q = Particle(b2Vec2(80, 0));
    bool landed = false;
    for (int s = 0; s < 120; ++s)
    {
        Step();
        const float y = m_system->GetPositionBuffer()[q].y;
        // After pass s, n = s + 1 steps are done, hence (s + 1)(s + 2) / 2.
        const float fallen = 10.0f * kStep * kStep * static_cast<float>((s + 1) * (s + 2)) / 2.0f;
        ASSERT_LT(y, 3.0f) << "step " << s;
        // Up to 0.25 m above the floor the fall must be exact. Between 2.75 and 3.25 m of free
        // fall nothing is compared, since there the surface is taking the particle's speed; from
        // 3.25 m on, after 48 steps, it must be lying on the floor.
        if (fallen < 3.0f - 0.25f)
        {
            ASSERT_NEAR(y, fallen, 1e-3) << "step " << s;
        }
        else if (fallen > 3.25f)
        {
            ASSERT_GT(y, 3.0f - 0.025f) << "step " << s; // it stops 2 % of its radius (1 m) short
            // Inside the margin gravity gathers a few steps' speed before the surface takes it again.
            ASSERT_LT(std::fabs(m_system->GetVelocityBuffer()[q].y), 1.0f) << "step " << s;
            landed = true;
        }
    }
    EXPECT_TRUE(landed);

    m_system->SetGravityScale(0.0f);
    const b2Vec2 before = m_system->GetPositionBuffer()[p];
    // The particle is still falling from the steps above; without this it would coast on at that
    // speed even with no gravity. With both gone the position must stay equal to the bit.
    m_system->GetVelocityBuffer()[p].SetZero();
    Step(30);
    EXPECT_EQ(m_system->GetPositionBuffer()[p].y, before.y);
}

TEST_F(ParticleKitTest, WaterPouredIntoAContainerStaysInsideAndOutOfTheWalls)
{
    // The walls reach from y = -0.5 to 4.5 and so overlap the floor's edge, which leaves no gap in
    // the corners.
    StaticBox(b2Vec2(0, 4.25f), 2.5f, 0.25f);  // floor, top at y = 4
    StaticBox(b2Vec2(-2.25f, 2), 0.25f, 2.5f); // left wall, inner face x = -2
    StaticBox(b2Vec2(2.25f, 2), 0.25f, 2.5f);  // right wall, inner face x = 2
    m_system->SetRadius(0.05f);
    const SParticleShape blob = ParticleShape_Box(0.4f, 0.4f);
    SParticleGroupDef def;
    def.shape = &blob;
    def.linearVelocity = b2Vec2(3, 0);
    for (int pour = 0; pour < 4; ++pour)
    {
        // The four pours start at x = -1, -0.4, 0.2 and 0.8, a second apart, and each moves right
        // at 3 m/s, so the water strikes the right wall as well as the floor.
        def.position = b2Vec2(-1.0f + 0.6f * pour, 0.5f);
        m_system->CreateParticleGroup(def);
        for (int s = 0; s < 60; ++s)
        {
            Step();
            for (int32_t i = 0; i < m_system->GetParticleCount(); ++i)
            {
                const b2Vec2 p = m_system->GetPositionBuffer()[i];
                ASSERT_FALSE(InsideAnyFixture(p)) << "particle " << i << " at " << p.x << "," << p.y;
                // A particle that went clean through a wall in one step would not be inside any
                // fixture, so its position is checked against the inner faces too.
                ASSERT_TRUE(p.x > -2 && p.x < 2 && p.y < 4) << "particle " << i << " at " << p.x << "," << p.y;
            }
        }
    }
    Step(240);
    for (int32_t i = 0; i < m_system->GetParticleCount(); ++i)
    {
        const b2Vec2 p = m_system->GetPositionBuffer()[i];
        // Four pours of 121 particles at 0.075 m spacing cover about 2.7 m², some 0.7 m deep over
        // the 4 m width. The settled surface thus lies near y = 3.3, well below the limit of y =
        // 1.
        EXPECT_TRUE(p.x > -2 && p.x < 2 && p.y < 4 && p.y > 1) << p.x << "," << p.y;
    }
}

TEST_F(ParticleKitTest, ParticlesSlideDownASlopeWithoutPassingThrough)
{
    const float angle = b2_pi / 6.0f;
    StaticBox(b2Vec2(0, 5), 6.0f, 0.2f, angle);
    m_system->SetRadius(0.05f);
    std::vector<int32_t> ids;
    for (int i = 0; i < 20; ++i)
        ids.push_back(Particle(b2Vec2(-3.0f + 0.3f * i, -2.0f)));
    // With y pointing down, a positive angle lowers the right end. At 30 degrees the normal is
    // (0.5, -0.87), up and to the right, and downhill is (0.87, 0.5).
    const b2Vec2 normal(std::sin(angle), -std::cos(angle)); // the slope's upper side
    const b2Vec2 downhill(std::cos(angle), std::sin(angle));
    bool slid = false;
    for (int s = 0; s < 240; ++s)
    {
        Step();
        for (int32_t i : ids)
        {
            // Only while the particle is over the slope: past its end it falls freely.
            const b2Vec2 p = m_system->GetPositionBuffer()[i] - b2Vec2(0, 5);
            if (std::fabs(b2Dot(p, downhill)) >= 6.0f) continue;
            // The box is 0.2 thick on each side of its middle, so a distance of 0.2 along the
            // normal is the surface itself. Being signed, it also catches a particle that came out
            // on the lower side.
            ASSERT_GT(b2Dot(p, normal), 0.2f - 1e-4f) << "step " << s;
            slid = slid || b2Dot(m_system->GetVelocityBuffer()[i], downhill) > 1.0f;
        }
    }
    EXPECT_TRUE(slid);
}

TEST_F(ParticleKitTest, WallParticlesNeverMove)
{
    m_system->SetRadius(0.1f);
    // The half height of 0.1 is below the spacing of 0.15, so the wall is a single row of 27
    // particles.
    const SParticleShape floor = ParticleShape_Box(2.0f, 0.1f);
    CParticleGroup* wall = Group(floor, b2Vec2(0, 3), PARTICLE_WALL);
    std::vector<b2Vec2> before(m_system->GetPositionBuffer(),
                               m_system->GetPositionBuffer() + m_system->GetParticleCount());
    const SParticleShape blob = ParticleShape_Box(0.5f, 0.5f);
    Group(blob, b2Vec2(0, 1));
    Step(300);
    for (int32_t i = 0; i < wall->GetParticleCount(); ++i)
    {
        // Compared for exact equality: water resting on the wall for five seconds must not shift
        // it by even a rounding error.
        EXPECT_EQ(m_system->GetPositionBuffer()[wall->GetBufferIndex() + i].x, before[i].x);
        EXPECT_EQ(m_system->GetPositionBuffer()[wall->GetBufferIndex() + i].y, before[i].y);
    }
    // The water over the wall rests on it rather than falling through.
    for (int32_t i = wall->GetParticleCount(); i < m_system->GetParticleCount(); ++i)
        if (std::fabs(m_system->GetPositionBuffer()[i].x) < 1.9f)
        {
            EXPECT_LT(m_system->GetPositionBuffer()[i].y, 3.0f);
        }
}

TEST_F(ParticleKitTest, RigidGroupKeepsItsShapeWhileFallingAndLanding)
{
    StaticBox(b2Vec2(0, 5), 10, 0.5f);
    m_system->SetRadius(0.1f);
    const SParticleShape box = ParticleShape_Box(0.5f, 0.3f);
    SParticleGroupDef def;
    def.shape = &box;
    def.position = b2Vec2(0, 2);
    def.angle = 0.4f;
    def.angularVelocity = 1.0f;
    def.groupFlags = PARTICLE_GROUP_RIGID | PARTICLE_GROUP_SOLID;
    CParticleGroup* g = m_system->CreateParticleGroup(def);
    const int32_t first = g->GetBufferIndex(), n = g->GetParticleCount();
    // Taken after the group is made and read again after each step, so it relies on the buffer
    // staying in place while no particle is added.
    const b2Vec2* p = m_system->GetPositionBuffer();
    std::vector<float> distances;
    for (int32_t i = 0; i < n; ++i)
        for (int32_t j = i + 1; j < n; ++j)
            distances.push_back(b2Distance(p[first + i], p[first + j]));
    // The pairs are walked in the same order as when the distances were stored, so k finds the
    // matching one. Distances do not change when the whole group moves or turns, only when its
    // shape does.
    for (int s = 0; s < 180; ++s)
    {
        Step();
        size_t k = 0;
        for (int32_t i = 0; i < n; ++i)
        {
            ASSERT_FALSE(InsideAnyFixture(p[first + i])) << "step " << s;
            for (int32_t j = i + 1; j < n; ++j)
                ASSERT_NEAR(b2Distance(p[first + i], p[first + j]), distances[k++], 1e-3) << "step " << s;
        }
    }
    // The floor's top is at 4.5 and the block's half sizes are 0.5 and 0.3, so its centre must
    // come to lie a little above the floor.
    EXPECT_GT(g->GetCenter().y, 3.5f); // it reached the floor
    EXPECT_LT(g->GetCenter().y, 4.5f);
}

TEST_F(ParticleKitTest, RigidGroupLandsOnAStaticBoxWithNoParticleInside)
{
    // A spinning rigid block thrown down onto a small static box, and onto its corner: it lands and rests on top or
    // tips off, but no particle centre ever ends a step inside the box.
    m_system->SetRadius(0.1f);
    const SParticleShape shape = ParticleShape_Box(0.6f, 0.3f);
    // At x = 0 the block meets the middle of the box; at 1.2 it reaches over the box's edge at x =
    // 1, so the corner strikes it.
    for (float x : {0.0f, 1.2f})
    {
        SetUp();
        m_system->SetRadius(0.1f);
        StaticBox(b2Vec2(0, 4), 1.0f, 0.5f);
        SParticleGroupDef def;
        def.shape = &shape;
        def.position = b2Vec2(x, 1.5f);
        def.angle = 0.3f;
        // At 8 m/s a particle moves 0.13 m in a step, more than its radius of 0.1.
        def.linearVelocity = b2Vec2(0, 8);
        def.angularVelocity = -2.0f;
        def.groupFlags = PARTICLE_GROUP_RIGID;
        CParticleGroup* g = m_system->CreateParticleGroup(def);
        bool touched = false;
        for (int s = 0; s < 150; ++s)
        {
            Step();
            for (int32_t i = g->GetBufferIndex(); i < g->GetBufferIndex() + g->GetParticleCount(); ++i)
            {
                const b2Vec2 at = m_system->GetPositionBuffer()[i];
                ASSERT_FALSE(InsideAnyFixture(at)) << "x " << x << " step " << s << " at " << at.x << "," << at.y;
                // The box's top is at y = 3.5, so a centre below 3.4 within its width is close to
                // the surface. Without this a block that missed the box would pass the test.
                touched = touched || (at.y > 3.4f && std::fabs(at.x) < 1.0f);
            }
        }
        EXPECT_TRUE(touched) << x;
    }
}

TEST_F(ParticleKitTest, EqualInputsGiveEqualOutputs)
{
    // Runs the whole scene from nothing and returns a copy of the positions, since the next call
    // replaces the system that owns the buffer. The flags bring several particle behaviours into
    // one scene.
    const auto run = [this]()
    {
        SetUp();
        StaticBox(b2Vec2(0, 3), 3, 0.2f);
        m_system->SetRadius(0.08f);
        const SParticleShape c = ParticleShape_Circle(b2Vec2(0, 0), 0.6f);
        Group(c, b2Vec2(0.1f, 0), PARTICLE_VISCOUS | PARTICLE_TENSILE | PARTICLE_COLOUR_MIXING);
        Group(c, b2Vec2(0.5f, -1.5f), PARTICLE_POWDER | PARTICLE_SPRING);
        Step(120);
        return std::vector<b2Vec2>(m_system->GetPositionBuffer(),
                                   m_system->GetPositionBuffer() + m_system->GetParticleCount());
    };
    const std::vector<b2Vec2> first = run(), second = run();
    ASSERT_EQ(first.size(), second.size());
    for (size_t i = 0; i < first.size(); ++i)
    {
        // Equal to the bit, not nearly: a result that depended on addresses or on leftover memory
        // would show here.
        ASSERT_EQ(first[i].x, second[i].x);
        ASSERT_EQ(first[i].y, second[i].y);
    }
}
} // namespace

// A rigid group's particles keep their places in it when earlier particles go and the rest move down the buffer:
// turning, it keeps its shape.
TEST_F(ParticleKitTest, RigidGroupKeepsItsShapeWhenEarlierParticlesGo)
{
    m_world->SetGravity(b2Vec2(0, 0));
    m_system->SetRadius(0.1f);
    const SParticleShape box = ParticleShape_Box(0.3f, 0.2f);
    CParticleGroup* a = Group(box, b2Vec2(0, 0));
    SParticleGroupDef def;
    def.shape = &box;
    def.position = b2Vec2(5, 0);
    def.angularVelocity = 2.0f;
    def.groupFlags = PARTICLE_GROUP_RIGID;
    CParticleGroup* b = m_system->CreateParticleGroup(def);
    const int32_t na = a->GetParticleCount(), n = b->GetParticleCount();
    ASSERT_EQ(b->GetBufferIndex(), na);
    const b2Vec2* p = m_system->GetPositionBuffer();
    std::vector<float> distances;
    for (int32_t i = 0; i < n; ++i)
        for (int32_t j = i + 1; j < n; ++j)
            distances.push_back(b2Distance(p[na + i], p[na + j]));
    m_system->DestroyParticle(0);
    m_system->DestroyParticle(1);
    for (int s = 0; s < 30; ++s)
    {
        Step();
        // Fetched again each step, as the buffer closes up when the two marked particles go.
        p = m_system->GetPositionBuffer();
        // Both removed particles belong to group a, so b moves down by two places and keeps all
        // its n particles.
        ASSERT_EQ(b->GetBufferIndex(), na - 2);
        size_t k = 0;
        for (int32_t i = 0; i < n; ++i)
            for (int32_t j = i + 1; j < n; ++j)
                ASSERT_NEAR(b2Distance(p[na - 2 + i], p[na - 2 + j]), distances[k++], 1e-3) << "step " << s;
    }
    // Thirty steps at 2 rad/s turn the group by 1 rad. A group that had stopped turning would keep
    // its distances too, so they alone would not be enough.
    EXPECT_NEAR(b->GetAngle(), 30 * 2.0f / 60, 0.05f); // it turned
}

// An elastic particle pulled out of its group's shape is pulled a quarter of the way back (times the strength) in a
// step, never more than a quarter diameter; a particle without the flag, in a group whose others have it, is not.
TEST_F(ParticleKitTest, ElasticParticlesArePulledBackTowardsTheirGroupsShape)
{
    // The corner is 0.4 m out, and a quarter of that, 0.1, is cut to a quarter diameter, 0.05. At
    // strength 0.1 the share is 0.025. The distance is then about 0.392 and not 0.4, because the
    // moved corner shifts the mean of the 49 particles by 0.4 / 49 = 0.008.
    const struct
    {
        const char* what;
        uint32_t groupFlags, pulledFlags;
        float strength, back; // how far the pulled particle comes back in one step
    } cases[] = {
        {"held to a quarter diameter", PARTICLE_ELASTIC, PARTICLE_ELASTIC, 1.0f, 0.05f},
        {"a weak group", PARTICLE_ELASTIC, PARTICLE_ELASTIC, 0.1f, 0.025f * 0.392f},
        {"no strength", PARTICLE_ELASTIC, PARTICLE_ELASTIC, 0.0f, 0.0f},
        {"the only elastic one", PARTICLE_WATER, PARTICLE_ELASTIC, 1.0f, 0.05f},
        {"the only one without", PARTICLE_ELASTIC, PARTICLE_WATER, 1.0f, 0.0f},
        {"no elastic particle", PARTICLE_WATER, PARTICLE_WATER, 1.0f, 0.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        SetUp();
        m_system->SetRadius(0.1f);
        m_system->SetGravityScale(0.0f);
        // The outermost lattice row lies at 0.45, so the box clears it by 0.01 and rounding cannot
        // drop it.
        const SParticleShape box = ParticleShape_Box(0.46f, 0.46f);
        SParticleGroupDef def;
        def.shape = &box;
        def.flags = c.groupFlags;
        def.strength = c.strength;
        CParticleGroup* group = m_system->CreateParticleGroup(def);
        ASSERT_EQ(group->GetParticleCount(), 49);
        // The last particle is the corner (0.45, 0.45): moved 0.4 m out to the right, beyond any neighbour.
        const int32_t pulled = group->GetBufferIndex() + 48;
        ASSERT_FLOAT_EQ(m_system->GetPositionBuffer()[pulled].x, 0.45f);
        m_system->SetParticleFlags(pulled, c.pulledFlags);
        // Written straight into the buffer, so the speed stays zero and whatever moves it in the
        // step is the pull.
        m_system->GetPositionBuffer()[pulled].x = 0.85f;
        Step();
        // The tolerance of 0.002 is a fifth of the smallest pull, 0.0098, so a weak pull can still
        // be told from none.
        EXPECT_NEAR(m_system->GetPositionBuffer()[pulled].x, 0.85f - c.back, 2e-3f);
    }
}

// A group whose lattice box holds more than the limit is still made when the points inside the shape are fewer; the
// points are counted up to a box of four times the limit, here 2000 by 2000.
TEST_F(ParticleKitTest, AThinDiagonalShapeCountsOnlyItsInsidePoints)
{
    m_system->SetRadius(1.0f / 2048.0f); // lattice spacing 0.75 / 1024, exact in binary
    const float side = 1999.0f * 0.75f / 1024.0f;
    const float width = 0.013f;
    // A slanted strip, 0.013 wide along x in each row. That is 17 or 18 points in each of about
    // 2000 rows, some 35,500 in all, while its bounding box holds four million.
    const b2Vec2 strip[4] = {{0, 0}, {width, 0}, {side, side}, {side - width, side}};
    const SParticleShape thin = ParticleShape_Polygon(strip, 4, 0.0f);
    CParticleGroup* group = Group(thin, b2Vec2(0, 0));
    ASSERT_NE(group, nullptr);
    // About the strip's area over a lattice cell: 0.013 * 1.464 / (0.75 / 1024)².
    EXPECT_GT(group->GetParticleCount(), 30000);
    EXPECT_LT(group->GetParticleCount(), 41000);
    for (int32_t i = 0; i < m_system->GetParticleCount(); i += 97)
        EXPECT_TRUE(thin.TestPoint(b2Transform(b2Vec2(0, 0), b2Rot(0)), m_system->GetPositionBuffer()[i])) << i;

    // A full square of nearly that box holds more than the limit inside it: refused.
    const SParticleShape full = ParticleShape_Box(side / 2.0f, side / 2.0f);
    const int32_t before = m_system->GetParticleCount();
    // Here nearly all of the four million lattice points lie inside the shape, so counting them
    // gives no relief, and the refusal must leave the particles already made untouched.
    EXPECT_EQ(Group(full, b2Vec2(0, 0)), nullptr);
    EXPECT_EQ(m_system->GetParticleCount(), before);
}

TEST_F(ParticleKitTest, JoiningIntoAnEmptyGroupLeavesTheParticlesInPlace)
{
    m_system->SetRadius(0.1f);
    const SParticleShape box = ParticleShape_Box(0.2f, 0.2f);
    Group(box, b2Vec2(-3, 0));
    SParticleGroupDef none;
    // Turned off so that being empty is no reason for the group to go before the join.
    none.destroyAutomatically = false;
    CParticleGroup* empty = m_system->CreateParticleGroup(none);
    ASSERT_EQ(empty->GetParticleCount(), 0);
    CParticleGroup* b = Group(box, b2Vec2(3, 0), 0, PARTICLE_GROUP_SOLID);
    const int32_t first = b->GetBufferIndex(), count = b->GetParticleCount(), total = m_system->GetParticleCount();
    std::vector<b2Vec2> before(m_system->GetPositionBuffer(), m_system->GetPositionBuffer() + total);
    m_system->JoinParticleGroups(empty, b);
    EXPECT_FALSE(m_system->ContainsGroup(b));
    ASSERT_EQ(m_system->GetParticleCount(), total);
    // The empty group has no place of its own in the buffer to which b's range could move, so it
    // takes over b's first index and count instead.
    EXPECT_EQ(empty->GetBufferIndex(), first);
    EXPECT_EQ(empty->GetParticleCount(), count);
    EXPECT_EQ(empty->GetGroupFlags(), PARTICLE_GROUP_SOLID);
    for (int32_t i = 0; i < total; ++i)
    {
        EXPECT_EQ(m_system->GetPositionBuffer()[i].x, before[static_cast<size_t>(i)].x) << i;
        EXPECT_EQ(m_system->GetPositionBuffer()[i].y, before[static_cast<size_t>(i)].y) << i;
        // Particles from index first on must name the joined group as theirs, and those of the
        // group at x = -3 must not.
        EXPECT_EQ(m_system->GetGroupOf(i) == empty, i >= first) << i;
    }
}

// Spring pairs follow their particles when earlier particles go and the buffer closes up: a spinning spring group
// moves as it does when nothing before it went.
TEST_F(ParticleKitTest, SpringPairsFollowTheirParticlesWhenEarlierOnesGo)
{
    std::vector<b2Vec2> runs[2];
    for (const bool earlierGone : {false, true})
    {
        SetUp();
        m_world->SetGravity(b2Vec2(0, 0));
        m_system->SetRadius(0.1f);
        const SParticleShape box = ParticleShape_Box(0.3f, 0.2f);
        // It lies 25 m from the spring group and cannot touch it, so taking it away changes the
        // indices and nothing else.
        CParticleGroup* before = Group(box, b2Vec2(-20, 0));
        SParticleGroupDef def;
        def.shape = &box;
        def.position = b2Vec2(5, 0);
        def.angularVelocity = 3.0f;
        def.flags = PARTICLE_SPRING;
        def.strength = 1.0f;
        CParticleGroup* springs = m_system->CreateParticleGroup(def);
        if (earlierGone) m_system->DestroyParticlesInGroup(before);
        Step(40);
        // When the earlier group was destroyed its pointer is no longer good; the condition then
        // picks 0 and does not read the count through it.
        ASSERT_EQ(springs->GetBufferIndex(), earlierGone ? 0 : before->GetParticleCount());
        const b2Vec2* p = m_system->GetPositionBuffer() + springs->GetBufferIndex();
        // The flag serves as the index: the undisturbed run goes to 0 and the other to 1. The
        // positions are copied because the next pass replaces the system.
        runs[earlierGone].assign(p, p + springs->GetParticleCount());
    }
    ASSERT_EQ(runs[0].size(), runs[1].size());
    // Guards against a comparison of two empty or tiny runs, which would pass without testing a
    // spring.
    ASSERT_GT(runs[0].size(), 4u);
    for (size_t i = 0; i < runs[0].size(); ++i)
    {
        EXPECT_NEAR(runs[1][i].x, runs[0][i].x, 1e-3f) << i;
        EXPECT_NEAR(runs[1][i].y, runs[0][i].y, 1e-3f) << i;
    }
}
