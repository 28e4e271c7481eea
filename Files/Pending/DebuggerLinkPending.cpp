/*
 * Answers as if no debugger were attached, so Debug_Break returns at once.
 */
#include "Files/Pending/DebuggerLinkPending.h"

bool Debug_IsConnected()
{
    return false;
}

void Debug_AddConsoleOutput(const char*) {}

const char* Debug_ErrorText = nullptr;

int Debug_Break()
{
    return 0;
}
