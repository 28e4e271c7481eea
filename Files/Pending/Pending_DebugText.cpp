/*
 * Gives debug text sizes for layout without drawing anything.
 */
#include "Files/Pending/Pending_DebugText.h"

#include <algorithm>
#include <cstring>

float DebugText_Printf(uint32_t, uint32_t, float, float, const char*, ...)
{
    // Nothing is drawn, so only the 2 added to the width remains.
    return 2.0f;
}

void DebugText_DrawRect(uint32_t, float, float, float, float) {}

float DebugText_GetWidth(const char* text, int count)
{
    if (text == nullptr || count < 1) return 0.0f;
    // "abc" gives 24 with a count of 10 and 16 with a count of 2; strlen needs a terminated text
    // even when count is smaller.
    return 8.0f * static_cast<float>(std::min<size_t>(std::strlen(text), size_t(count)));
}

float DebugText_LineHeight()
{
    return 14.0f;
}
