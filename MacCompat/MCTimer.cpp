/*
 * Tests a timer and reschedules it in one step, leaving the action to the caller.
 */
#include "MacCompat/MCTimer.h"

bool MCTimer_TakeDue(MCTimer& timer, double now)
{
    if (!timer.valid || now < timer.nextFire) return false;
    timer.nextFire += timer.interval;
    // With interval 1 and nextFire 5, a call at 5.2 moves it to 6, while a call at 8.5 moves it to
    // 9.5.
    if (timer.nextFire <= now) timer.nextFire = now + timer.interval;
    return true;
}
