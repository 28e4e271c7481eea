#include "Files/Pending/Pending_Interpreter.h"

bool VM_GetCurrentFrameContext(SErrorFrameContext*)
{
    return false;
}

void VM_StopFrame(SVMFrame*) {}

void VM_Execute(CCode*, CInstance*, CInstance*, RValue*, bool) {}
