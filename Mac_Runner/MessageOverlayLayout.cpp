/*
 * Works out where the message overlay and its buttons go, and whether a button was clicked, with
 * plain arithmetic and no drawing or shared state. Message_LayoutButtons takes the overlay's
 * rectangle and combines the spacing, width, centre and height helpers into one rectangle per
 * button that has text.
 */
#include "Mac_Runner/MessageOverlay.h"

#include <algorithm>

namespace
{
constexpr int BUTTON_DEFAULT_HEIGHT = 20;
constexpr int BUTTON_BOTTOM_MARGIN = 20;
} // namespace

SMessageRect Message_GetWindowRect(const SWindowMessage& message, float renderWidth, float renderHeight)
{
    SMessageRect rect;
    rect.x = message.positionX != 0 ? static_cast<float>(message.positionX) : renderWidth / 4;
    rect.y = message.positionY != 0 ? static_cast<float>(message.positionY) : renderHeight / 4;
    rect.width = message.width != 0 ? static_cast<float>(message.width) : renderWidth / 2;
    rect.height = message.height != 0 ? static_cast<float>(message.height) : renderHeight / 2;
    return rect;
}

int Message_GetInterButtonDist(int buttons, int width)
{
    // For a width of 600 this gives 150, 200 and 150 for one, two and three buttons.
    return buttons == 1 ? width / 4 : width / (buttons + 1);
}

int Message_GetButtonWidth(int buttons, int width, int spacing, int spriteWidth)
{
    if (spriteWidth > 0) return spriteWidth;
    if (buttons < 1) return 0;
    // At width 600, one button gets (600 - 300) / 1 = 300. Two get (600 - 600) / 2 = 0, so the
    // fallback of 200 * 3 / 4 = 150 applies.
    int fitted = (width - spacing * (buttons + 1)) / buttons;
    // With two or three buttons the spacing alone (nearly) fills the width; the buttons then take three quarters of
    // the distance between their centres so that they can be seen and clicked.
    return std::max(fitted, spacing * 3 / 4);
}

int Message_GetButtonCentreX(int index, int buttons, int width)
{
    if (buttons == 1) return width / 2;
    if (buttons == 2) return width / 3 * (index + 1);
    return width / 4 * (index + 1);
}

int Message_GetButtonHeight(int spriteHeight)
{
    return spriteHeight > 0 ? spriteHeight : BUTTON_DEFAULT_HEIGHT;
}

int Message_LayoutButtons(const SWindowMessage& message, const SMessageRect& window, int spriteWidth, int spriteHeight,
                          SMessageRect rects[MESSAGE_BUTTON_COUNT], int slot[MESSAGE_BUTTON_COUNT])
{
    int n = 0;
    // Closes the gaps: with text only in buttons 0 and 2, slot becomes {0, 2} and n is 2. With no
    // text at all, rects and slot stay unwritten.
    for (int i = 0; i < MESSAGE_BUTTON_COUNT; ++i)
        if (!message.button[i].text.empty()) slot[n++] = i;
    if (n == 0) return 0;
    int width = static_cast<int>(window.width);
    int spacing = Message_GetInterButtonDist(n, width);
    int buttonWidth = Message_GetButtonWidth(n, width, spacing, spriteWidth);
    int buttonHeight = Message_GetButtonHeight(spriteHeight);
    float top = window.y + window.height - static_cast<float>(buttonHeight) - BUTTON_BOTTOM_MARGIN;
    for (int i = 0; i < n; ++i)
    {
        // Relative to the overlay: two buttons in 600 start at 200 - 75 = 125 and 400 - 75 = 325.
        int left = Message_GetButtonCentreX(i, n, width) - buttonWidth / 2;
        rects[i] = {window.x + static_cast<float>(left), top, static_cast<float>(buttonWidth),
                    static_cast<float>(buttonHeight)};
    }
    return n;
}

bool Message_ButtonClicked(bool mouseDown, bool wasDownOver, bool inside)
{
    return !mouseDown && wasDownOver && inside;
}

bool Message_PointInRect(const SMessageRect& rect, float x, float y)
{
    // The right and bottom edges are outside, so touching rectangles never share a point and an
    // empty one contains none.
    return x >= rect.x && x < rect.x + rect.width && y >= rect.y && y < rect.y + rect.height;
}
