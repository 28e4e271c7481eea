// The window's pure rules (full-screen switching, content-size fit, resize limits) and the message overlay's layout
// and click detection.
#include "Mac_Runner/MessageOverlay.h"
#include "Mac_Runner/WindowOptions.h"

#include <gtest/gtest.h>

namespace
{

TEST(WindowRules, OldFullScreenSwitchingBeforeTenSevenOrWhenTheQueryFails)
{
    EXPECT_TRUE(Window_UseOldSchoolFullScreenSwitching(false, 10, 15));
    EXPECT_TRUE(Window_UseOldSchoolFullScreenSwitching(true, 10, 6));
    EXPECT_TRUE(Window_UseOldSchoolFullScreenSwitching(true, 9, 9));
    EXPECT_FALSE(Window_UseOldSchoolFullScreenSwitching(true, 10, 7));
    EXPECT_FALSE(Window_UseOldSchoolFullScreenSwitching(true, 11, 0));
}

TEST(WindowRules, ContentSizeFitsTheVisibleFrameKeepingTheAspect)
{
    MCSize big = Window_FitContentSize(1600, 1200, 1280, 800, 22);
    EXPECT_NEAR(big.width, 1037.3, 0.5);
    EXPECT_DOUBLE_EQ(big.height, 778);

    MCSize fits = Window_FitContentSize(640, 480, 1280, 800, 22);
    EXPECT_DOUBLE_EQ(fits.width, 640);
    EXPECT_DOUBLE_EQ(fits.height, 480);

    MCSize wide = Window_FitContentSize(2560, 400, 1280, 800, 22);
    EXPECT_DOUBLE_EQ(wide.width, 1280);
    EXPECT_DOUBLE_EQ(wide.height, 200);
}

TEST(WindowRules, ResizeIsHeldBetweenTheLimitsPlusDecorations)
{
    SWindowSizeLimits limits{200, 800, 100, -1};
    MCSize frame{420, 330}, content{400, 300};
    MCSize small = Window_ConstrainResize({50, 50}, frame, content, limits, true, true);
    EXPECT_DOUBLE_EQ(small.width, 220);
    EXPECT_DOUBLE_EQ(small.height, 130);
    MCSize large = Window_ConstrainResize({5000, 5000}, frame, content, limits, true, true);
    EXPECT_DOUBLE_EQ(large.width, 820);
    EXPECT_DOUBLE_EQ(large.height, 5000) << "a maximum below 1 is no limit";

    // Not sizeable: the frame stays, unless the options have not been applied yet.
    MCSize fixed = Window_ConstrainResize({5000, 5000}, frame, content, limits, true, false);
    EXPECT_DOUBLE_EQ(fixed.width, 420);
    EXPECT_DOUBLE_EQ(fixed.height, 330);
    MCSize early = Window_ConstrainResize({500, 500}, frame, content, limits, false, false);
    EXPECT_DOUBLE_EQ(early.width, 500);
}

SWindowMessage MessageWithButtons(const char* a, const char* b, const char* c)
{
    SWindowMessage message;
    message.button[0].text = a;
    message.button[1].text = b;
    message.button[2].text = c;
    return message;
}

TEST(MessageOverlayLayout, WindowRectangleDefaultsToTheCentredHalf)
{
    SWindowMessage message;
    SMessageRect rect = Message_GetWindowRect(message, 800, 600);
    EXPECT_FLOAT_EQ(rect.x, 200);
    EXPECT_FLOAT_EQ(rect.y, 150);
    EXPECT_FLOAT_EQ(rect.width, 400);
    EXPECT_FLOAT_EQ(rect.height, 300);
    message.positionX = 10;
    message.height = 90;
    rect = Message_GetWindowRect(message, 800, 600);
    EXPECT_FLOAT_EQ(rect.x, 10);
    EXPECT_FLOAT_EQ(rect.y, 150);
    EXPECT_FLOAT_EQ(rect.height, 90);
}

TEST(MessageOverlayLayout, ButtonsAreCentredAtQuarterThirdOrHalfSteps)
{
    SMessageRect window{200, 150, 400, 300};
    SMessageRect rects[MESSAGE_BUTTON_COUNT];
    int slot[MESSAGE_BUTTON_COUNT];

    // One button (the middle text of action_message): centred, half the width wide, 20 high and 20 above the bottom.
    ASSERT_EQ(Message_LayoutButtons(MessageWithButtons("", "OK", ""), window, 0, 0, rects, slot), 1);
    EXPECT_EQ(slot[0], 1);
    EXPECT_FLOAT_EQ(rects[0].x, 200 + 100);
    EXPECT_FLOAT_EQ(rects[0].width, 200);
    EXPECT_FLOAT_EQ(rects[0].y, 150 + 300 - 20 - 20);
    EXPECT_FLOAT_EQ(rects[0].height, 20);

    // Three buttons: centres at a quarter, half and three quarters; each can be seen and clicked.
    ASSERT_EQ(Message_LayoutButtons(MessageWithButtons("A", "B", "C"), window, 0, 0, rects, slot), 3);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(slot[i], i);
        EXPECT_NEAR(rects[i].x + rects[i].width / 2, 200 + 100 * (i + 1), 1) << i;
        EXPECT_GE(rects[i].width, 1);
    }
    EXPECT_LE(rects[0].x + rects[0].width, rects[1].x) << "buttons do not overlap";

    // Two buttons at a third and two thirds; a button sprite gives its own size.
    ASSERT_EQ(Message_LayoutButtons(MessageWithButtons("Yes", "", "No"), window, 64, 32, rects, slot), 2);
    EXPECT_EQ(slot[1], 2);
    EXPECT_FLOAT_EQ(rects[0].x, 200 + 133 - 32);
    EXPECT_FLOAT_EQ(rects[1].x, 200 + 266 - 32);
    EXPECT_FLOAT_EQ(rects[1].height, 32);
    EXPECT_FLOAT_EQ(rects[1].y, 150 + 300 - 32 - 20);

    EXPECT_EQ(Message_LayoutButtons(MessageWithButtons("", "", ""), window, 0, 0, rects, slot), 0);

    // Two or three buttons without a sprite take three quarters of the spacing, whatever the rounding leaves over.
    for (int width : {199, 200, 201, 400, 401})
        for (int buttons : {2, 3})
        {
            const int spacing = Message_GetInterButtonDist(buttons, width);
            EXPECT_EQ(spacing, width / (buttons + 1));
            EXPECT_EQ(Message_GetButtonWidth(buttons, width, spacing, 0), spacing * 3 / 4) << width << " " << buttons;
        }
    EXPECT_EQ(Message_GetButtonWidth(1, 200, Message_GetInterButtonDist(1, 200), 0), 100);
}

TEST(MessageOverlayLayout, AClickIsAReleaseOverTheButtonAfterAHeldFrame)
{
    struct SCase
    {
        bool down, wasDown, inside, clicked;
    };
    const SCase cases[] = {
        {false, true, true, true},   // released over the button (also when pressed outside it)
        {false, true, false, false}, // released elsewhere
        {true, true, true, false},   // still held
        {false, false, true, false}, // hovering only
    };
    for (const SCase& c : cases)
        EXPECT_EQ(Message_ButtonClicked(c.down, c.wasDown, c.inside), c.clicked) << c.down << c.wasDown << c.inside;

    SMessageRect rect{10, 10, 20, 20};
    EXPECT_TRUE(Message_PointInRect(rect, 10, 10));
    EXPECT_TRUE(Message_PointInRect(rect, 29.5f, 29.5f));
    EXPECT_FALSE(Message_PointInRect(rect, 30, 15));
    EXPECT_FALSE(Message_PointInRect(rect, 9.9f, 15));
}

} // namespace
