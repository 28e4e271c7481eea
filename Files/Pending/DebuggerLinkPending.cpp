#include "Files/Pending/DebuggerLinkPending.h"

bool Debug_IsConnected()
{
    return false;
}

void Debug_AddConsoleOutput(const char*) {}
