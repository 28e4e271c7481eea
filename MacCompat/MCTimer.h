// A repeating timer of the run loop.
#pragma once

#include <functional>

struct MCTimer
{
    double interval = 0; // seconds
    double nextFire = 0; // seconds on the run loop's clock
    bool valid = true;
    std::function<void()> action;
};

// Whether the timer is due at now; when it is, moves nextFire on by one interval (or to one interval past now when
// the loop fell behind, so missed fires are dropped rather than run in a burst).
bool MCTimer_TakeDue(MCTimer& timer, double now);
