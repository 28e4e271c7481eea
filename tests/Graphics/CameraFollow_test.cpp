// How a view follows a point along one axis: kept inside the borders, centred when the borders meet, held to the
// room, and moved at most by the speed (a negative speed is unlimited); and the directions a built view looks along.
#include "Files/Graphics/Camera.h"

#include <gtest/gtest.h>

TEST(CameraFollow, EachRuleOfTheAxis)
{
    const struct
    {
        const char* what;
        float p, border, view, size, speed, room, want;
    } cases[] = {
        {"inside the borders: the view stays", 150, 20, 100, 100, -1, 1000, 100},
        {"past the near border: the view moves back", 110, 20, 100, 100, -1, 1000, 90},
        {"exactly on the near border stays", 120, 20, 100, 100, -1, 1000, 100},
        {"past the far border: the view moves on", 190, 20, 100, 100, -1, 1000, 110},
        {"exactly on the far border stays", 180, 20, 100, 100, -1, 1000, 100},
        {"borders that meet centre the point", 170, 50, 100, 100, -1, 1000, 120},
        {"borders that cross centre the point", 170, 60, 100, 100, -1, 1000, 120},
        {"never before the room's start", 5, 20, 100, 100, -1, 1000, 0},
        {"never past the room's end", 995, 20, 800, 100, -1, 1000, 900},
        {"a slow view moves back by its speed", 20, 20, 100, 100, 30, 1000, 70},
        {"a slow view moves on by its speed", 300, 20, 100, 100, 30, 1000, 130},
        {"a move within the speed is made whole", 110, 20, 100, 100, 30, 1000, 90},
        {"a speed of 0 holds the view", 300, 20, 100, 100, 0, 1000, 100},
        {"a room smaller than the view puts it before the start", 50, 10, 0, 100, -1, 60, -40},
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(Camera_FollowAxis(c.p, c.border, c.view, c.size, c.speed, c.room), c.want) << c.what;
}

TEST(CameraFollow, DirectionsOfATurnedOrthographicView)
{
    CCamera c;
    c.SetViewX(0);
    c.SetViewY(0);
    c.SetViewWidth(200);
    c.SetViewHeight(100);
    c.SetViewAngle(90);
    c.BuildOrthoView(50, 40);
    float v[3];
    c.GetPosition(v);
    EXPECT_NEAR(v[0], 50, 1e-2f);
    EXPECT_NEAR(v[1], 40, 1e-2f);
    EXPECT_NEAR(v[2], -16000, 1e-1f);
    c.GetViewDirection(v);
    EXPECT_NEAR(v[0], 0, 1e-5f);
    EXPECT_NEAR(v[1], 0, 1e-5f);
    EXPECT_NEAR(v[2], 1, 1e-5f);
    // A quarter turn: up is along -x and right along +y.
    c.GetUpDirection(v);
    EXPECT_NEAR(v[0], -1, 1e-5f);
    EXPECT_NEAR(v[1], 0, 1e-5f);
    EXPECT_NEAR(v[2], 0, 1e-5f);
    c.GetRightDirection(v);
    EXPECT_NEAR(v[0], 0, 1e-5f);
    EXPECT_NEAR(v[1], 1, 1e-5f);
    EXPECT_NEAR(v[2], 0, 1e-5f);
    EXPECT_TRUE(c.Is2D());

    // The perspective build looks from as far back as the view is wide.
    c.BuildPerspectiveView(50, 40);
    c.GetPosition(v);
    EXPECT_NEAR(v[2], -200, 1e-3f);
    EXPECT_FALSE(c.Is2D());
    EXPECT_FALSE(c.IsOrthographic());
}
