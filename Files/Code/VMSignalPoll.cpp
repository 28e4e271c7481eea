/*
 * Holds the poll countdown and stops a frame when a termination signal is pending.
 */
#include "Files/Code/VMSignalPoll.h"

#include "Files/Code/VMFrame.h"
#include "MacCompat/MCApplication.h"

// From 4096, the 4097th decrement gives -1, which makes a look due.
int32_t g_VMSignalPollCountdown = VM_SIGNAL_POLL_INTERVAL;

bool VM_StopOnTerminationSignal(SVMFrame* frame)
{
    if (!MCApplication::TerminationSignalPending()) return false;
    VM_StopFrame(frame);
    return true;
}
