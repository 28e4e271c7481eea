#include "Files/Pending/Pending_Interpreter.h"

bool InstanceNotFound = false;

bool Variable_GetValue(TKObjectBase*, int, int, RValue*)
{
    return false;
}
bool Variable_SetValue(TKObjectBase*, int, int, RValue*)
{
    return true;
}
bool Variable_GetValueByTarget(int, int, int, RValue*)
{
    InstanceNotFound = true;
    return false;
}
bool Variable_SetValueByTarget(int, int, int, RValue*)
{
    return true;
}
bool Variable_Global_GetValue(int, int, RValue*)
{
    return false;
}
void Variable_Global_SetValue(int, int, RValue*) {}
bool Variable_IsDeclaredGlobal(int)
{
    return false;
}
const char* Variable_GetTargetObjectName(int)
{
    return "<unknown_object>";
}
const char* Code_Variable_GetName(const char*, int, int)
{
    return "<unknown variable>";
}
int Variable_BuiltIn_Count()
{
    return 0;
}
void Variable_BuiltIn_Get(int, RValue*) {}

int With_CollectInstances(int, TKObjectBase**, int)
{
    return 0;
}
int With_InstanceCapacity()
{
    return 0;
}
