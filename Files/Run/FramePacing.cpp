#include "Files/Run/FramePacing.h"

#include <algorithm>
#include <cmath>

SFramePacing Run_ComputePacing(int rate, bool paced, bool waitNothing, int64_t elapsed, float refreshRate, int vsync,
                               bool sleepOnly, int currentSwapInterval)
{
    SFramePacing result = {0, currentSwapInterval};
    if (!waitNothing && rate > 0)
    {
        float wait = 1000000.0f / static_cast<float>(rate) - static_cast<float>(elapsed);
        if (wait < 0.0f) wait = 0.0f;
        wait = std::trunc(wait);
        if (wait > 1000000.0f) wait = 1000000.0f;
        result.wait = static_cast<int64_t>(wait);
    }
    if (sleepOnly) return result;
    result.swapInterval = vsync;
    if (paced && rate > 0)
    {
        const float q = refreshRate / static_cast<float>(rate);
        // The nearest whole number; a fraction of exactly one half rounds down.
        float n = std::floor(q);
        if (q - n > 0.5f) n += 1.0f;
        // n of 0 (a rate far above the refresh) leaves the pacing to the wait: the display could not pace it.
        if (std::fabs(q - n) < 0.1f && n >= 1.0f && n <= 4.0f)
        {
            result.swapInterval = std::max(static_cast<int>(n), vsync);
            result.wait = 0;
        }
    }
    return result;
}
