// This platform has no CD drive: the drive is reported present and idle, and every command does nothing.
#include "Files/Sound/SoundHardware.h"

void CD_Init() {}
bool CD_Present()
{
    return true;
}
int CD_Number()
{
    return 0;
}
bool CD_Playing()
{
    return false;
}
bool CD_Paused()
{
    return false;
}
int CD_Track()
{
    return 0;
}
int CD_Length()
{
    return 0;
}
int CD_TrackLength(int)
{
    return 0;
}
int CD_Position()
{
    return 0;
}
int CD_TrackPosition()
{
    return 0;
}
void CD_Play(int, int) {}
void CD_Stop() {}
void CD_Pause() {}
void CD_Resume() {}
void CD_SetPosition(int) {}
void CD_SetTrackPosition(int) {}
void CD_OpenDoor() {}
void CD_CloseDoor() {}
