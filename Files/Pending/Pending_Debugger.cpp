/*
 * Lets callers use the debugger and profiler unconditionally: what they pass is dropped and no
 * connection is reported.
 */
#include "Files/Pending/Pending_Debugger.h"

void VM_DebugWriteValue(RValue* /*value*/, IBuffer* /*buffer*/) {}

void Debug_SetDebugFile(const uint8_t*, uint32_t) {}

bool Debug_IsConnected()
{
    return false;
}

void Debug_AddConsoleOutput(const char*) {}

const char* Debug_ErrorText = nullptr;

int Debug_Break()
{
    // 0 means resume, so a caller stopped at an error continues at once.
    return 0;
}

void Debug_InitRemoteInterface() {}
void Profiler_DumpIfRequested() {}
void Profiler_Shutdown() {}
void Profiler_Push(const char*) {}
void Profiler_Pop() {}


void Debug_Tick() {}

void Debug_AddTag(int, const char*, ...) {}
