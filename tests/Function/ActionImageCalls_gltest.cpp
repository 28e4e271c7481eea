// The image drawing actions called by name with no instance (absolute positions) on the program's device (opened by
// GifRecorder_gltest.cpp): a sprite's frame where the action puts it (frame 0 for a negative frame with no
// instance), a background at its place, and one image of a sprite per life, side by side.
#include "Code/ValueFixture.h"
#include "Graphics/DrawFixture.h"
#include "support/BuiltinCall.h"
#include "support/DrawGame.h"

#include "Files/Code/Builtins.h"
#include "Files/Function/Function_Action.h"
#include "Files/Variable/GlobalVariables.h"

namespace
{
class ActionImageCalls : public DrawGL
{
protected:
    void SetUp() override
    {
        int id = -1;
        if (!Builtin_FindByName("action_draw_sprite", &id)) InitActionFunctions();
        ASSERT_EQ(m_game.AddSprite({0, 1}), 0); // frames red, green
        ASSERT_EQ(m_game.AddBackground(2), 0);  // blue
        ASSERT_TRUE(m_game.LoadResources());
        DrawGL::SetUp(); // the frame starts once the textures are made
    }
    static void Act(const char* name, std::initializer_list<double> args) { Test_CallBuiltin(name, args); }

    CDrawGame m_game;
};
} // namespace

TEST_F(ActionImageCalls, SpritesAndBackgroundsLandWhereTheActionPutsThem)
{
    Act("action_draw_sprite", {0, 10, 10, 1});
    Act("action_draw_sprite", {0, 30, 10, -1});
    Act("action_draw_background", {0, 50, 10, 0});
    EXPECT_EQ(ReadWindowPixel(13, 13, kDrawSize), kGreen);
    EXPECT_EQ(ReadWindowPixel(10, 10, kDrawSize), kGreen);
    EXPECT_EQ(ReadWindowPixel(17, 17, kDrawSize), kGreen);
    EXPECT_EQ(ReadWindowPixel(9, 13, kDrawSize), 0xFF000000u);
    EXPECT_EQ(ReadWindowPixel(33, 13, kDrawSize), kRed);
    EXPECT_EQ(ReadWindowPixel(53, 13, kDrawSize), kBlue);
    EXPECT_EQ(ReadWindowPixel(61, 13, kDrawSize), 0xFF000000u);
    EXPECT_EQ(ReadWindowPixel(53, 21, kDrawSize), 0xFF000000u);

    // A sprite or background that does not exist is reported and draws nothing.
    ErrorCapture errors;
    Act("action_draw_sprite", {5, 70, 10, 0});
    EXPECT_TRUE(errors.Contains("Trying to draw a non-existing sprite.")) << errors.Text();
    errors.Clear();
    Act("action_draw_background", {5, 70, 10, 0});
    EXPECT_TRUE(errors.Contains("Trying to draw a non-existing background.")) << errors.Text();
    EXPECT_EQ(ReadWindowPixel(73, 13, kDrawSize), 0xFF000000u);
}

TEST_F(ActionImageCalls, OneImagePerLife)
{
    const int32_t savedLives = g_Lives;
    g_Lives = 3;
    Act("action_draw_life_images", {10, 40, 0});
    for (int life = 0; life < 3; ++life)
        EXPECT_EQ(ReadWindowPixel(13 + 8 * life, 43, kDrawSize), kRed) << life;
    EXPECT_EQ(ReadWindowPixel(13 + 24, 43, kDrawSize), 0xFF000000u);
    EXPECT_EQ(ReadWindowPixel(13, 51, kDrawSize), 0xFF000000u);
    g_Lives = 0;
    Act("action_draw_life_images", {10, 60, 0});
    EXPECT_EQ(ReadWindowPixel(13, 63, kDrawSize), 0xFF000000u);
    g_Lives = savedLives;
}
