// The box of an instance from its mask sprite and the five collision tests, as tables of overlap cases.
#include "Collision/CollisionFixture.h"

#include "Files/Collision/CollisionBox.h"

#include <cmath>

namespace
{
using InstanceCollision = CollisionTest;

struct SBoxCase
{
    const char* name;
    int w, h, ox, oy;
    float x, y, xscale, yscale, angle;
    bool truncate;
    SInstanceBBox expected;
};

// A free-standing instance (no object) wearing the sprite.
CInstance* Wear(int sprite, float x, float y, int id = 100001)
{
    auto* i = new CInstance(x, y, id, -1, false);
    i->SetSpriteIndex(sprite);
    InstanceIdHash->Insert(id, i);
    return i;
}
} // namespace

TEST_F(InstanceCollision, BoxFromTheMaskSprite)
{
    const SBoxCase cases[] = {
        {"ties go to even", 32, 32, 0, 0, 10.5f, 20.5f, 1, 1, 0, false, {10, 20, 41, 51}},
        {"truncated", 32, 32, 0, 0, 10.5f, 21.5f, 1, 1, 0, true, {10, 21, 41, 52}},
        {"origin shifts", 32, 16, 16, 8, 100, 100, 1, 1, 0, false, {84, 92, 115, 107}},
        {"doubled", 32, 16, 0, 0, 100, 100, 2, 2, 0, false, {100, 100, 163, 131}},
        {"mirrored", 32, 32, 0, 0, 100, 100, -1, 1, 0, false, {68, 100, 99, 131}},
        {"quarter turn", 32, 16, 0, 0, 100, 100, 1, 1, 90, false, {100, 68, 115, 99}},
        {"NaN angle counts as 0", 32, 32, 0, 0, 10, 20, 1, 1, NAN, false, {10, 20, 41, 51}},
    };
    for (const SBoxCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        SpatialIndexEnabled = c.truncate;
        RoundedCollisionBoxes = !c.truncate;
        CInstance* i = Wear(MakeSprite(c.w, c.h, c.ox, c.oy, 0), c.x, c.y);
        i->m_imageXScale = c.xscale;
        i->m_imageYScale = c.yscale;
        i->m_imageAngle = c.angle;
        i->ComputeBoundingBox(false);
        EXPECT_EQ(i->m_bbox.left, c.expected.left);
        EXPECT_EQ(i->m_bbox.top, c.expected.top);
        EXPECT_EQ(i->m_bbox.right, c.expected.right);
        EXPECT_EQ(i->m_bbox.bottom, c.expected.bottom);
        EXPECT_FALSE(i->m_bboxDirty);
        Instance_DeleteAll();
    }
}

// Without a mask sprite (here a mask index naming a deleted sprite, with a live sprite_index) the box is one pixel at
// the truncated position and every test fails after the box stage.
TEST_F(InstanceCollision, MissingMaskSpriteGivesOnePixelAndNoHits)
{
    const int sprite = MakeSprite(32, 32, 0, 0, 0);
    const int gone = MakeSprite(8, 8, 0, 0, 0);
    Sprite_Delete(gone);
    CInstance* i = Wear(sprite, 10.7f, -3.2f);
    i->SetMaskIndex(gone);
    i->ComputeBoundingBox(false);
    EXPECT_EQ(i->m_bbox.left, 10);
    EXPECT_EQ(i->m_bbox.right, 10);
    EXPECT_EQ(i->m_bbox.top, -3);
    EXPECT_EQ(i->m_bbox.bottom, -3);
    EXPECT_FALSE(i->m_precise);
    EXPECT_FALSE(i->CollisionPoint(false, 10.5f, -3.0f));
    EXPECT_FALSE(i->CollisionLine(false, 0, -3, 20, -3));
    CInstance* other = Wear(sprite, 0, -10, 100002);
    EXPECT_FALSE(i->CollisionInstance(other, false));
    EXPECT_FALSE(other->CollisionInstance(i, false));
}

struct SShapeCase
{
    const char* name;
    int kind;      // mask sprite's collision kind
    float angle;   // of the instance
    char shape;    // p point, r rectangle, e ellipse, l line
    float c[4];    // coordinates
    bool expected; // with precise false
};

// A 32 x 32 instance at (10, 20) (box 10..41 x 20..51) unless turned, and a 20 x 20 one centred on (100, 100) when
// turned by 45 degrees (a diamond whose corners are about 14 pixels from the centre).
TEST_F(InstanceCollision, ShapeTestsAtTheBoxAndRotatedBoxStages)
{
    const SShapeCase cases[] = {
        {"point on left edge", 0, 0, 'p', {10, 20}, true},
        {"point on right + 1", 0, 0, 'p', {42, 30}, false},
        {"point just inside the far corner", 0, 0, 'p', {41.9f, 51.9f}, true},
        {"point above", 0, 0, 'p', {20, 19.9f}, false},
        {"rectangle min x on right + 1", 0, 0, 'r', {42, 0, 60, 60}, false},
        {"rectangle max x on left", 0, 0, 'r', {0, 0, 10, 60}, true},
        {"rectangle corners reversed", 0, 0, 'r', {60, 60, 41, 51}, true},
        {"ellipse reaching a corner", 0, 0, 'e', {-5, -5, 15, 25}, true},
        {"ellipse missing the corner", 0, 0, 'e', {-20, -20, 12, 22}, false},
        {"ellipse centre in the column", 0, 0, 'e', {20, -30, 30, 20}, true},
        {"flat ellipse is its rectangle", 0, 0, 'e', {5, 30, 50, 30.2f}, true},
        {"line through the middle", 0, 0, 'l', {0, 35, 100, 35}, true},
        {"line through the corner", 0, 0, 'l', {0, 10, 20, 30}, true},
        {"line left of the box", 0, 0, 'l', {0, 0, 9, 60}, false},
        {"line passing above", 0, 0, 'l', {0, 0, 60, 10}, false},
        {"line in the box corner of a diamond", 2, 45, 'l', {86, 90, 90, 86}, false},
        {"same line, plain box kind", 0, 45, 'l', {86, 90, 90, 86}, true},
        {"line across the diamond", 2, 45, 'l', {80, 100, 120, 100}, true},
        {"point in the box corner of a diamond", 2, 45, 'p', {88, 88}, true},
    };
    for (const SShapeCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const bool turned = c.angle != 0;
        const int sprite = turned ? MakeSprite(20, 20, 10, 10, c.kind) : MakeSprite(32, 32, 0, 0, c.kind);
        CInstance* i = Wear(sprite, turned ? 100 : 10, turned ? 100 : 20);
        i->SetImageAngle(c.angle);
        bool got = false;
        switch (c.shape)
        {
            case 'p':
                got = i->CollisionPoint(false, c.c[0], c.c[1]);
                break;
            case 'r':
                got = i->CollisionRectangle(false, c.c[0], c.c[1], c.c[2], c.c[3]);
                break;
            case 'e':
                got = i->CollisionEllipse(false, c.c[0], c.c[1], c.c[2], c.c[3]);
                break;
            case 'l':
                got = i->CollisionLine(false, c.c[0], c.c[1], c.c[2], c.c[3]);
                break;
        }
        EXPECT_EQ(got, c.expected);
        Instance_DeleteAll();
    }
}

struct SPairCase
{
    const char* name;
    int kind;
    float angleA, angleB;
    float bx, by; // b's position; a stands at (100, 100)
    bool expected;
};

// Two 20 x 20 instances with the origin in the middle: a at (100, 100), b elsewhere.
TEST_F(InstanceCollision, InstancePairsByBoxAndRotatedBox)
{
    const SPairCase cases[] = {
        {"boxes share one column", 0, 0, 0, 119, 100, true},
        {"one column apart", 0, 0, 0, 120, 100, false},
        {"boxes share one corner pixel", 0, 0, 0, 119, 119, true},
        {"diamonds corner to corner, box kind", 0, 45, 45, 122, 122, true},
        {"diamonds corner to corner, rotated kind", 2, 45, 45, 122, 122, false},
        {"diamonds overlapping, rotated kind", 2, 45, 45, 110, 110, true},
        {"rotated kind sharing one column", 2, 0, 0, 119, 100, true},
    };
    for (const SPairCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const int sprite = MakeSprite(20, 20, 10, 10, c.kind);
        CInstance* a = Wear(sprite, 100, 100, 100001);
        CInstance* b = Wear(sprite, c.bx, c.by, 100002);
        a->SetImageAngle(c.angleA);
        b->SetImageAngle(c.angleB);
        EXPECT_EQ(a->CollisionInstance(b, false), c.expected);
        EXPECT_EQ(b->CollisionInstance(a, false), c.expected);
        Instance_DeleteAll();
    }
}

// Precise masks decide only when the caller asks for precision: a ring of solid pixels around an empty middle.
TEST_F(InstanceCollision, PreciseAgainstBox)
{
    std::vector<uint8_t> frame = RectMask(16, 16, 0, 0, 15, 15);
    for (int y = 4; y < 12; ++y)
        for (int x = 4; x < 12; ++x)
            frame[static_cast<size_t>(y * 16 + x)] = 0;
    const int ring = MakeSprite(16, 16, 0, 0, 1, {frame});
    const int dot = MakeSprite(2, 2, 0, 0, 1, {RectMask(2, 2, 0, 0, 1, 1)});
    CInstance* a = Wear(ring, 0, 0, 100001);
    CInstance* inside = Wear(dot, 7, 7, 100002);
    CInstance* onRing = Wear(dot, 1, 7, 100003);

    EXPECT_TRUE(a->CollisionPoint(false, 8, 8));
    EXPECT_FALSE(a->CollisionPoint(true, 8, 8));
    EXPECT_TRUE(a->CollisionPoint(true, 2, 8));
    EXPECT_FALSE(a->CollisionRectangle(true, 6, 6, 9, 9));
    EXPECT_TRUE(a->CollisionRectangle(true, 6, 6, 13, 9));
    EXPECT_FALSE(a->CollisionEllipse(true, 5, 5, 10, 10));
    EXPECT_TRUE(a->CollisionEllipse(false, 5, 5, 10, 10));
    EXPECT_FALSE(a->CollisionLine(true, 5, 8, 10, 8));
    EXPECT_TRUE(a->CollisionLine(true, 5, 8, 14, 8));
    EXPECT_TRUE(a->CollisionLine(false, 5, 8, 10, 8));

    EXPECT_TRUE(a->CollisionInstance(inside, false));
    EXPECT_FALSE(a->CollisionInstance(inside, true));
    EXPECT_TRUE(a->CollisionInstance(onRing, true));
    EXPECT_TRUE(a->m_precise);
}

// A marked instance meets nothing, not even itself; an instance never meets itself.
TEST_F(InstanceCollision, MarkedInstancesMeetNothing)
{
    const int sprite = MakeSprite(16, 16, 0, 0, 0);
    CInstance* a = Wear(sprite, 0, 0, 100001);
    CInstance* b = Wear(sprite, 4, 4, 100002);
    EXPECT_FALSE(a->CollisionInstance(a, false));
    EXPECT_TRUE(a->CollisionInstance(b, false));
    a->m_marked = true;
    EXPECT_FALSE(a->CollisionInstance(b, false));
    EXPECT_FALSE(b->CollisionInstance(a, false));
    EXPECT_FALSE(a->CollisionPoint(false, 5, 5));
    EXPECT_FALSE(a->CollisionRectangle(false, 0, 0, 20, 20));
    EXPECT_FALSE(a->CollisionEllipse(false, 0, 0, 20, 20));
    EXPECT_FALSE(a->CollisionLine(false, 0, 5, 20, 5));
}

// A test recomputes a dirty box first, so a move is seen at once.
TEST_F(InstanceCollision, TestsSeeTheLatestPosition)
{
    CInstance* a = Wear(MakeSprite(16, 16, 0, 0, 0), 0, 0);
    EXPECT_TRUE(a->CollisionPoint(false, 5, 5));
    a->SetPosition(100, 100);
    EXPECT_TRUE(a->m_bboxDirty);
    EXPECT_FALSE(a->CollisionPoint(false, 5, 5));
    EXPECT_TRUE(a->CollisionPoint(false, 105, 105));
    EXPECT_FALSE(a->m_bboxDirty);
}
