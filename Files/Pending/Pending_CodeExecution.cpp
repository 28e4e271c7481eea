#include "Files/Pending/Pending_CodeExecution.h"

SStackTraceFrame* StackTraceHead = nullptr;

int g_CurrentEventObject = -1;
int g_CurrentEventType = -1;
int g_CurrentEventSubType = -1;

const char* Event_GetName(int, int)
{
    return "<Unknown Event>";
}

int Script_Find(const char*)
{
    return -1;
}

void PerformEventOn(CInstance*, CInstance*, int, int) {}

int g_PendingPerformEventAllCount = 0;
int g_PendingPerformEventAllType = -1;
int g_PendingPerformEventAllSubType = -1;

void PerformEventAll(int type, int subType)
{
    ++g_PendingPerformEventAllCount;
    g_PendingPerformEventAllType = type;
    g_PendingPerformEventAllSubType = subType;
}
