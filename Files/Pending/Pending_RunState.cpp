/*
 * Answers with constants and keeps no state between calls.
 */
#include "Files/Pending/Pending_RunState.h"

int32_t Pending_RunState_StepCounter()
{
    return 0;
}

int32_t Pending_RunState_CursorSprite()
{
    return -1;
}
