#pragma once
// Placeholder for the frame loop's game-speed timer until it is built.
void Run_SetGameSpeedTimer(double framesPerSecond);
double Pending_GameSpeedTimerRate();
