#include "Files/Pending/Pending_FrameLoop.h"

namespace
{
double s_rate = 0.0;
}

void Run_SetGameSpeedTimer(double framesPerSecond)
{
    s_rate = framesPerSecond;
}
double Pending_GameSpeedTimerRate()
{
    return s_rate;
}
