// The pause event: the window losing the keyboard focus makes os_is_paused answer 1 for the next frame only.
#pragma once

// The window resigned (true) or regained (false) the key status.
void PauseEvent_WindowKeyChanged(bool resigned);
// Entry points for platform layers that report pausing themselves.
void PauseEvent_Request();
void PauseEvent_Set(bool paused);
// One step per frame, right after the input update.
void PauseEvent_Tick();
bool PauseEvent_IsPausedThisFrame();
// Start values: no request, not paused.
void PauseEvent_Reset();
