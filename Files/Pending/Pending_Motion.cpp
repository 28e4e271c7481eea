#include "Files/Pending/Pending_Motion.h"

#include "Files/Instance/Instance.h"

void CInstance::ApplyFrictionAndGravity() {}

bool CInstance::AdvancePath()
{
    return false;
}

void Run_HandleTimeLines() {}
