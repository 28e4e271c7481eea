#include "Files/Pending/Pending_Functions.h"

void InitGameFunctions() {}
void InitMathFunctions() {}
void InitActionFunctions() {}
void InitResourceFunctions() {}
void InitMiscFunctions() {}
void InitOtherPlatformFunctions() {}

#include "Files/Instance/Instance.h"

void Game_DestroyInstance(CInstance* instance)
{
    instance->m_marked = true;
}
