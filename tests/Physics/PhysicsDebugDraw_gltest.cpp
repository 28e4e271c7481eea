// Debug drawing: the engine's callbacks and one body's fixtures and joints, recorded through a fake of the
// primitives.
#include "tests/Physics/DrawRecorder.h"
#include "tests/Physics/PhysicsFixture.h"

#include "Code/ValueFixture.h"
#include "Files/Physics/PhysicsDebugRender.h"
#include "Files/Physics/PhysicsObject_Class.h"
#include "Files/Physics/PhysicsWorld_Class.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

namespace
{
void ExpectAt(const SDrawCall& call, std::vector<float> at)
{
    ASSERT_EQ(call.at.size(), at.size());
    for (size_t i = 0; i < at.size(); ++i)
        EXPECT_NEAR(call.at[i], at[i], 1e-3) << call.kind << " coordinate " << i;
}

double Id(const CInstance* instance)
{
    return instance->m_id;
}

class PhysicsDrawTest : public PhysicsTest
{
protected:
    void SetUp() override
    {
        PhysicsTest::SetUp();
        m_recording.emplace();
    }
    void TearDown() override
    {
        m_recording.reset();
        PhysicsTest::TearDown();
    }
    std::optional<CDrawRecording> m_recording;
};

TEST_F(PhysicsDrawTest, FlagsSelectWhatTheWorldDraws)
{
    CInstance* ground = Add(kObjPlain, 50, 50);
    Bind(Box(5, 5, 0), ground);
    CInstance* ball = Add(kObjPlain, 100, 50);
    Bind(Circle(4, 1), ball);
    Test_CallBuiltin("physics_joint_distance_create", {Id(ground), Id(ball), 50, 50, 100, 50, 0});

    Test_CallBuiltin("physics_world_draw_debug", {16 | 32});
    EXPECT_TRUE(s_DrawCalls.empty());

    // Shapes: the box as two filled triangles in the static colour, the ball as a filled circle.
    Test_CallBuiltin("physics_world_draw_debug", {1});
    const auto triangles = DrawCallsOf('t');
    ASSERT_EQ(triangles.size(), 2u);
    ExpectAt(triangles[0], {45, 45, 55, 45, 55, 55});
    ExpectAt(triangles[1], {45, 45, 55, 55, 45, 55});
    EXPECT_FALSE(triangles[0].outline);
    const auto first =
        std::find_if(s_DrawCalls.begin(), s_DrawCalls.end(), [](const SDrawCall& c) { return c.kind == 't'; });
    ASSERT_NE(first, s_DrawCalls.begin());
    EXPECT_EQ(first[-1].colour, 0x80E680u); // the static colour (0.5, 0.9, 0.5)
    const auto ellipses = DrawCallsOf('e');
    ASSERT_EQ(ellipses.size(), 1u);
    ExpectAt(ellipses[0], {96, 46, 104, 54});
    EXPECT_FALSE(ellipses[0].outline);
    EXPECT_TRUE(DrawCallsOf('l').empty());
    EXPECT_EQ(World()->m_pDebugRender->GetFlags(), 0u);

    // Joints only; then centres of mass: a red then a blue axis line from each body's position.
    s_DrawCalls.clear();
    Test_CallBuiltin("physics_world_draw_debug", {2});
    EXPECT_FALSE(DrawCallsOf('l').empty());
    EXPECT_TRUE(DrawCallsOf('t').empty() && DrawCallsOf('e').empty());
    s_DrawCalls.clear();
    Test_CallBuiltin("physics_world_draw_debug", {4});
    const auto axes = DrawCallsOf('l');
    ASSERT_EQ(axes.size(), 4u);
    ExpectAt(axes[0], {100, 50, 104, 50});
    ExpectAt(axes[1], {100, 50, 100, 54});
    EXPECT_EQ(DrawCallsOf('c')[0].colour, 0x0000FFu);
    EXPECT_EQ(DrawCallsOf('c')[1].colour, 0xFF0000u);
    // Bounding boxes: four lines per fixture.
    s_DrawCalls.clear();
    Test_CallBuiltin("physics_world_draw_debug", {8});
    EXPECT_EQ(DrawCallsOf('l').size(), 8u);
}

TEST_F(PhysicsDrawTest, RendererColoursAndParticles)
{
    EXPECT_EQ(PhysicsDebugRender_Colour(b2Color(1.0f, 0.5f, 0.0f)), 0x0080FFu);
    EXPECT_EQ(PhysicsDebugRender_Colour(b2Color(0.999f, 0.0f, 1.0f)), 0xFF00FFu);
    CPhysicsDebugRender render(World());
    const b2Vec2 centres[2] = {{1, 1}, {2, 3}};
    const uint8_t colours[8] = {255, 0, 0, 255, 0, 16, 32, 255};
    render.DrawParticles(centres, 0.5f, colours, 2);
    ASSERT_EQ(s_DrawCalls.size(), 4u);
    EXPECT_EQ(s_DrawCalls[0].colour, 0x0000FFu);
    EXPECT_EQ(s_DrawCalls[2].colour, 0x201000u);
    ExpectAt(s_DrawCalls[3], {15, 25, 25, 35});
    EXPECT_TRUE(s_DrawCalls[3].outline);
    s_DrawCalls.clear();
    render.DrawParticles(centres, 0.5f, nullptr, 2); // no colours: the current colour
    EXPECT_EQ(DrawCallsOf('c').size(), 0u);
    EXPECT_EQ(DrawCallsOf('e').size(), 2u);
    // Polygons with fewer than three vertices fill nothing.
    s_DrawCalls.clear();
    render.DrawSolidPolygon(centres, 2, b2Color(1, 1, 1));
    EXPECT_TRUE(DrawCallsOf('t').empty());
    // An outlined circle in its colour, about its centre in pixels; a solid one filled.
    s_DrawCalls.clear();
    render.DrawCircle(b2Vec2(2, 3), 0.5f, b2Color(0, 1, 0));
    render.DrawSolidCircle(b2Vec2(1, 1), 0.25f, b2Vec2(1, 0), b2Color(0, 0, 1));
    ASSERT_EQ(s_DrawCalls.size(), 4u);
    EXPECT_EQ(s_DrawCalls[0].kind, 'c');
    EXPECT_EQ(s_DrawCalls[0].colour, 0x00FF00u);
    ASSERT_EQ(s_DrawCalls[1].kind, 'e');
    ExpectAt(s_DrawCalls[1], {15, 25, 25, 35});
    EXPECT_TRUE(s_DrawCalls[1].outline);
    EXPECT_EQ(s_DrawCalls[2].colour, 0xFF0000u);
    ExpectAt(s_DrawCalls[3], {7.5f, 7.5f, 12.5f, 12.5f});
    EXPECT_FALSE(s_DrawCalls[3].outline);
}

TEST_F(PhysicsDrawTest, OneBodyDrawsItsFixturesAndJoints)
{
    ErrorCapture errors;
    CInstance* bare = Add(kObjPlain, 10, 10);
    Test_CallBuiltinAs("physics_draw_debug", bare, bare);
    EXPECT_TRUE(s_DrawCalls.empty());
    EXPECT_EQ(errors.Text(), "");

    // A turned box: each edge from vertex i - 1 to vertex i.
    CInstance* box = Add(kObjPlain, 300, 300);
    box->SetImageAngle(90);
    Bind(Box(10, 5, 0), box);
    Test_CallBuiltinAs("physics_draw_debug", box, box);
    const auto edges = DrawCallsOf('l');
    ASSERT_EQ(edges.size(), 4u);
    ExpectAt(edges[0], {295, 310, 295, 290});
    ExpectAt(edges[1], {295, 290, 305, 290});
    ExpectAt(edges[3], {305, 310, 295, 310});
    EXPECT_TRUE(DrawCallsOf('c').empty()); // the current colour

    // A circle offset from its body is drawn around the body origin; then the joints.
    CInstance* s = Add(kObjPlain, 100, 100);
    Bind(Box(4, 4, 0), s);
    CInstance* a = Add(kObjPlain, 150, 100);
    Bind(Circle(4, 1), a);
    static_cast<b2CircleShape*>(a->m_pPhysicsBody->m_pBody->GetFixtureList()->GetShape())->m_p.Set(1, 0);
    CInstance* b = Add(kObjPlain, 200, 100);
    Bind(Circle(4, 1), b);
    Test_CallBuiltin("physics_joint_revolute_create", {Id(s), Id(a), 150, 100, 0, 0, 0, 0, 0, 0, 0});
    Test_CallBuiltin("physics_joint_prismatic_create", {Id(s), Id(a), 120, 100, 1, 0, 0, 0, 0, 0, 0, 0, 0});
    Test_CallBuiltin("physics_joint_distance_create", {Id(a), Id(b), 150, 100, 200, 100, 0});
    Test_CallBuiltin("physics_joint_pulley_create", {Id(a), Id(b), 150, 50, 200, 50, 0, 0, 0, 0, 1, 0});
    Test_CallBuiltin("physics_joint_weld_create", {Id(s), Id(a), 150, 100, 0, 0, 0, 0});
    s_DrawCalls.clear();
    Test_CallBuiltinAs("physics_draw_debug", a, a);
    const auto circles = DrawCallsOf('e');
    ASSERT_EQ(circles.size(), 1u);
    ExpectAt(circles[0], {146, 96, 154, 104});
    EXPECT_TRUE(circles[0].outline);
    std::vector<std::array<float, 4>> lines;
    for (const SDrawCall& c : DrawCallsOf('l'))
        lines.push_back({std::round(c.at[0]), std::round(c.at[1]), std::round(c.at[2]), std::round(c.at[3])});
    std::vector<std::array<float, 4>> expected = {
        {148, 98, 152, 102},  {148, 102, 152, 98}, // revolute cross at anchor A
        {120, 100, 150, 100},                      // prismatic: anchor A to this body
        {150, 100, 200, 100},                      // distance
        {150, 100, 150, 50},  {150, 50, 200, 50},  // pulley: this side, then between the ground anchors
    };
    std::sort(lines.begin(), lines.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(lines, expected);
    // From the other side the pulley line starts at anchor B.
    s_DrawCalls.clear();
    Test_CallBuiltinAs("physics_draw_debug", b, b);
    bool fromB = false;
    for (const SDrawCall& c : DrawCallsOf('l'))
        fromB = fromB || (std::round(c.at[0]) == 200 && std::round(c.at[1]) == 100 && std::round(c.at[3]) == 50);
    EXPECT_TRUE(fromB);
}
} // namespace
