#include "Files/Pending/Pending_RunState.h"

int32_t Pending_RunState_StepCounter()
{
    return 0;
}
