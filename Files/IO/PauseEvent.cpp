/*
 * Turns a pause request into a paused state that lasts until the next tick without a request.
 * Requests only set a flag; the tick moves it into the per-frame state and clears it.
 */
#include "Files/IO/PauseEvent.h"

#include "Files/Support/Console.h"

namespace
{
bool s_PauseRequested = false;
bool s_PausedThisFrame = false;
} // namespace

void PauseEvent_WindowKeyChanged(bool resigned)
{
    // Regaining the focus before the tick withdraws the request, so that short loss is not
    // reported.
    s_PauseRequested = resigned;
}

void PauseEvent_Request()
{
    s_PauseRequested = true;
}

void PauseEvent_Set(bool paused)
{
    if (paused)
    {
        s_PauseRequested = true;
        return;
    }
    // No debugger hold exists to release on this platform: the runner never waits for a debugger here.
    s_PauseRequested = false;
    // Unlike regained focus, this also ends a pause already reported.
    s_PausedThisFrame = false;
}

void PauseEvent_Tick()
{
    if (s_PauseRequested)
    {
        DebugConsole->Output("Pause event has been registered for this frame\n");
        s_PausedThisFrame = true;
        s_PauseRequested = false;
    }
    else if (s_PausedThisFrame)
    {
        DebugConsole->Output("Pause event has been unregistered\n");
        s_PausedThisFrame = false;
    }
}

bool PauseEvent_IsPausedThisFrame()
{
    return s_PausedThisFrame;
}

void PauseEvent_Reset()
{
    s_PauseRequested = false;
    s_PausedThisFrame = false;
}
