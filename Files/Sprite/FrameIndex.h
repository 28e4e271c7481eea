// The frame an image index names. Scripts and game files may store any number as an image index; converting one
// outside the int range would be undefined, so such an index (or one that is not a number) names frame 0.
#pragma once

#include <cmath>

// Rounded down, or toward zero with truncate.
inline int Sprite_FrameFromIndex(float index, bool truncate = false)
{
    const float frame = truncate ? std::trunc(index) : std::floor(index);
    if (!(frame >= -2147483520.0f && frame <= 2147483520.0f)) return 0;
    return static_cast<int>(frame);
}
