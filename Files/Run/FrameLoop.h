#pragma once
// The frame loop: one frame per call of the application shell's timer, one game step per frame.

// One frame: pacing to the game's rate, one step, presenting, then acting on the room-change code.
void Run_Frame();
// One step of the game: the event stages in their fixed order, each followed by UpdateActiveLists; returns early
// when a stage left a room change pending.
void DoAStep();
// Called once when loading is complete: starts the game (unless it already runs) and resets the frame clock.
void Run_EnterMainLoop();
// The frame clock restarts at the clock's reading: frame start, one-second window, previous step start; fps 0.
void Run_ResetFrameClock();
// The previous step start becomes the clock's reading (delta_time measures from it).
void Run_ResetStepClock();
