/*
 * Gives fixed answers for events, scripts and code objects; only the slot counter changes between
 * calls.
 */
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

namespace
{
int s_codeSlots = 0;
}

int Code_CreateFromIndex(int)
{
    // The first request gets slot 0 and the next slot 1, although Code_GetByIndex returns null for
    // both.
    return s_codeSlots++;
}

CCode* Code_GetByIndex(int)
{
    return nullptr;
}
