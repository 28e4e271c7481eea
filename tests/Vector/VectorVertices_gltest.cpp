// The vertices a vector sprite puts in the batch: each point through the origin, scale, turn and position, and each
// fill colour through the draw colour and alpha, the placed object's multipliers and add terms, held to 0..255; and
// the frame chosen by the image index, counted from the end when negative.
#include "Graphics/DrawFixture.h"
#include "VectorFixture.h"

#include "Files/Graphics/DrawColour.h"
#include "Files/Graphics_API/CommonOpenGL/VertexBatch.h"
#include "Files/Sprite/Sprite.h"
#include "Files/Sprite/SpriteVector.h"

#include <vector>

namespace
{
struct SPoint
{
    float x, y;
};

class VectorVertices : public DrawGL
{
protected:
    void SetUp() override
    {
        DrawGL::SetUp();
        GR_Batch_Flush();
    }
    void TearDown() override
    {
        GR_Batch_Flush();
        DrawGL::TearDown();
    }

    static bool Read(CSprite* sprite, const SGDVectorData& data)
    {
        const std::vector<uint8_t> bytes = GD_EncodeVectorData(data);
        if (!SWF_ReadData(sprite, bytes.data(), bytes.size(), 0, 0, true)) return false;
        sprite->m_kind = SPRITE_KIND_VECTOR;
        return true;
    }

    // The square's two triangles (corners 0, 1, 2 and 2, 3, 0), all in one colour; the batch is emptied.
    static void ExpectSquare(const std::vector<SPoint>& corners, uint32_t colour)
    {
        ASSERT_EQ(g_VertexBatch.count, 6);
        ASSERT_EQ(g_VertexBatch.stride, static_cast<int>(sizeof(SVertexPC)));
        const auto* v = reinterpret_cast<const SVertexPC*>(g_VertexBatch.store);
        const int order[6] = {0, 1, 2, 2, 3, 0};
        for (int i = 0; i < 6; ++i)
        {
            SCOPED_TRACE(i);
            EXPECT_NEAR(v[i].x, corners[static_cast<size_t>(order[i])].x, 1e-3f);
            EXPECT_NEAR(v[i].y, corners[static_cast<size_t>(order[i])].y, 1e-3f);
            EXPECT_EQ(v[i].z, GR_Draw_GetDepth());
            EXPECT_EQ(v[i].colour, colour);
        }
        GR_Batch_Flush();
    }
};
} // namespace

TEST_F(VectorVertices, PointsGoThroughOriginScaleTurnAndPosition)
{
    CSprite sprite;
    ASSERT_TRUE(Read(&sprite, OneFrame({SquareShape(1, 10, 10, 30, 30, SolidFill(0xFF0000FF))}, 40, 40)));
    sprite.Draw(0, 0xFFFFFF, 100, 50, 2, 3, 0, 1);
    // Full white and alpha 255 take each channel to 255 / 256 of itself.
    ExpectSquare({{120, 80}, {160, 80}, {160, 140}, {120, 140}}, 0xFE0000FEu);
    // A quarter turn: (x, y) -> (y, -x) after the scale.
    sprite.Draw(0, 0xFFFFFF, 100, 50, 2, 2, 90, 1);
    ExpectSquare({{120, 30}, {120, -10}, {160, -10}, {160, 30}}, 0xFE0000FEu);
    // The origin is taken off before the scale.
    sprite.m_xOrigin = 10;
    sprite.m_yOrigin = 5;
    sprite.Draw(0, 0xFFFFFF, 0, 0, 1, 1, 0, 1);
    ExpectSquare({{0, 5}, {20, 5}, {20, 25}, {0, 25}}, 0xFE0000FEu);
}

TEST_F(VectorVertices, ColoursGoThroughTheDrawColourAndTheObjectsTransform)
{
    SGDVectorData data = OneFrame({SquareShape(1, 0, 0, 1, 1, SolidFill(0xC0804020u))}, 1, 1);
    SGDVectorObject& o = data.frames[0][0];
    const int32_t multipliers[4] = {128, 256, 512, 256}, adds[4] = {10, -20, 5, 0};
    for (int k = 0; k < 4; ++k)
    {
        o.multipliers[k] = multipliers[k];
        o.addTerms[k] = adds[k];
    }
    CSprite sprite;
    ASSERT_TRUE(Read(&sprite, data));
    // Per channel (red first): ((fill x draw) >> 8) x multiplier >> 8, plus the add term:
    // red 0x20 x 0x40 -> 8 -> 4 -> 14; green 0x40 x 255 -> 63 -> 63 -> 43; blue 0x80 x 0x80 -> 64 -> 128 -> 133;
    // alpha 0xC0 x 127 -> 95 -> 95.
    sprite.Draw(0, 0x80FF40, 0, 0, 1, 1, 0, 0.5f);
    ExpectSquare({{0, 0}, {1, 0}, {1, 1}, {0, 1}}, 0x5F852B0Eu);

    // Results are held to 0..255.
    for (int k = 0; k < 4; ++k)
    {
        o.multipliers[k] = 256;
        o.addTerms[k] = k % 2 == 0 ? 300 : -300;
    }
    CSprite held;
    ASSERT_TRUE(Read(&held, data));
    held.Draw(0, 0xFFFFFF, 0, 0, 1, 1, 0, 1);
    ExpectSquare({{0, 0}, {1, 0}, {1, 1}, {0, 1}}, 0x00FF00FFu);
}

TEST_F(VectorVertices, TheImageIndexPicksTheFrame)
{
    SGDVectorData data = OneFrame({SquareShape(1, 0, 0, 1, 1, SolidFill(0xFF000010u)),
                                   SquareShape(2, 0, 0, 1, 1, SolidFill(0xFF000020u)),
                                   SquareShape(3, 0, 0, 1, 1, SolidFill(0xFF000030u))},
                                  1, 1);
    data.frames = {{PlaceItem(0)}, {PlaceItem(1)}, {PlaceItem(2)}};
    CSprite sprite;
    ASSERT_TRUE(Read(&sprite, data));
    const struct
    {
        int frame;
        uint32_t red;
    } cases[] = {{0, 0x0F}, {1, 0x1F}, {2, 0x2F}, {3, 0x0F}, {5, 0x2F}, {-1, 0x2F}, {-3, 0x0F}, {-4, 0x2F}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.frame);
        sprite.Draw(c.frame, 0xFFFFFF, 0, 0, 1, 1, 0, 1);
        ExpectSquare({{0, 0}, {1, 0}, {1, 1}, {0, 1}}, 0xFE000000u | c.red);
    }

    // An object that is not drawn puts nothing in the batch.
    SGDVectorData hidden = OneFrame({SquareShape(1, 0, 0, 1, 1, SolidFill(0xFF0000FFu))}, 1, 1);
    hidden.frames[0][0].draw = 0;
    CSprite nothing;
    ASSERT_TRUE(Read(&nothing, hidden));
    nothing.Draw(0, 0xFFFFFF, 0, 0, 1, 1, 0, 1);
    EXPECT_EQ(g_VertexBatch.count, 0);
}

TEST_F(VectorVertices, AGradientWithManyStopsKeepsThemAll)
{
    // Far more stops than bytes after them: the count is checked against the stop records' own size.
    SGDVectorFill gradient;
    gradient.kind = 2;
    for (int i = 0; i < 400; ++i)
        gradient.stops.emplace_back(i * 255 / 399, 0xFF000000u | static_cast<uint32_t>(i));
    CSprite sprite;
    ASSERT_TRUE(Read(&sprite, OneFrame({SquareShape(1, 0, 0, 4, 4, gradient)}, 4, 4)));
    ASSERT_EQ(sprite.m_vectorDictionary.size(), 1u);
    const auto* shape = dynamic_cast<const SWF_Shape*>(sprite.m_vectorDictionary[0]);
    ASSERT_NE(shape, nullptr);
    ASSERT_EQ(shape->groups.size(), 1u);
    ASSERT_EQ(shape->groups[0].fills.size(), 1u);
    ASSERT_NE(shape->groups[0].fills[0], nullptr);
    ASSERT_EQ(shape->groups[0].fills[0]->kind, SWF_FILL_GRADIENT);
    const auto* fill = static_cast<const SWF_GradientFill*>(shape->groups[0].fills[0]);
    ASSERT_EQ(fill->stops.size(), 400u);
    EXPECT_EQ(fill->stops[0].ratio, 0);
    EXPECT_EQ(fill->stops[399].ratio, 255);
    EXPECT_EQ(fill->stops[399].colour, 0xFF00018Fu);
}

// Lines are drawn after their subshape's fill in their line style's colour; a line style the group does not have
// draws no line, and a subshape without a fill may still have one.
TEST_F(VectorVertices, LinesDrawInTheirStylesColourAfterTheFill)
{
    SGDVectorItem item = SquareShape(1, 0, 0, 1, 1, SolidFill(0xFF0000FFu));
    SGDVectorGroup& group = item.groups[0];
    group.lineColours = {0xFF00FF00u, 0xFFFF0000u};
    auto line = [](float x)
    {
        SGDVectorSubshape s;
        s.linePoints = {x * 20, 40, (x + 1) * 20, 40, (x + 1) * 20, 60};
        s.lineTriangles = {0, 1, 2};
        return s;
    };
    group.subshapes[0].lineStyle = 1;
    group.subshapes[0].linePoints = line(4).linePoints;
    group.subshapes[0].lineTriangles = {0, 1, 2};
    SGDVectorSubshape missing = line(8);
    missing.lineStyle = 2;
    SGDVectorSubshape alone = line(12);
    alone.lineStyle = 0;
    group.subshapes.push_back(missing);
    group.subshapes.push_back(alone);
    CSprite sprite;
    ASSERT_TRUE(Read(&sprite, OneFrame({item}, 16, 4)));
    sprite.Draw(0, 0xFFFFFF, 0, 0, 1, 1, 0, 1);
    ASSERT_EQ(g_VertexBatch.count, 12);
    const auto* v = reinterpret_cast<const SVertexPC*>(g_VertexBatch.store);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(v[i].colour, 0xFE0000FEu) << i;
    const struct
    {
        int first;
        float x;
        uint32_t colour;
    } lines[] = {{6, 4, 0xFEFE0000u}, {9, 12, 0xFE00FE00u}};
    for (const auto& l : lines)
    {
        SCOPED_TRACE(l.first);
        EXPECT_NEAR(v[l.first].x, l.x, 1e-3f);
        EXPECT_NEAR(v[l.first].y, 2, 1e-3f);
        EXPECT_NEAR(v[l.first + 1].x, l.x + 1, 1e-3f);
        EXPECT_NEAR(v[l.first + 2].y, 3, 1e-3f);
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(v[l.first + k].colour, l.colour) << k;
    }
    GR_Batch_Flush();
}
