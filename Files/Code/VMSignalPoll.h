// Script code that runs long (an endless loop, a long chain of calls) looks for a termination signal now and then, so
// that SIGTERM or SIGINT ends a program stuck in a script: the running frame stops, and the run loop then ends the
// application in order. The look is a function call, so taken branches and script calls only count down to it: the
// dispatch loop counts in place and leaves a branch to its handler when the count runs out, and the branch handlers
// and the script call look.
#pragma once

#include <cstdint>

struct SVMFrame;

// Steps (taken branches, script calls) between two looks.
constexpr int32_t VM_SIGNAL_POLL_INTERVAL = 4096;

// Steps left before the next look; below 0 a look is due.
extern int32_t g_VMSignalPollCountdown;

// Looks for a termination signal; when one waits, stops the frame and answers true.
bool VM_StopOnTerminationSignal(SVMFrame* frame);

// Counts a step of the frame's code; when a look is due, looks (VM_StopOnTerminationSignal). The frame's position is
// the step's instruction, so a frame that stops stands there.
inline bool VM_StopIfSignalled(SVMFrame* frame)
{
    if (--g_VMSignalPollCountdown >= 0) return false;
    g_VMSignalPollCountdown = VM_SIGNAL_POLL_INTERVAL;
    return VM_StopOnTerminationSignal(frame);
}
