#pragma once

// Stand-in for the debugger's value encoding until it is built: writes nothing.

struct RValue;
class IBuffer;

// Writes one value in the debugger's value encoding.
void VM_DebugWriteValue(RValue* value, IBuffer* buffer);

// Placeholder for the debugger link until it is built: the debug file image is not sent anywhere.
#include <cstdint>

void Debug_SetDebugFile(const uint8_t* image, uint32_t size);

// No debugger ever connects.
bool Debug_IsConnected();
// Queues console text for the connected debugger client.
void Debug_AddConsoleOutput(const char* text);

// Error text the debugger shows while the game is held at an error; null when none.
extern const char* Debug_ErrorText;
// Holds the game until the debugger resumes it (0) or steps (1); with no debugger there is nothing to wait for.
int Debug_Break();

// The debugger link and the profiler at start-up and shutdown: no link is opened, nothing is profiled.
void Debug_InitRemoteInterface();
void Profiler_DumpIfRequested();
void Profiler_Shutdown();
// The profiler's timed sections (Start_Frame, End_Frame, DrawRoom, ...): nothing is profiled.
void Profiler_Push(const char* name);
void Profiler_Pop();
// The frame loop's per-frame debugger service: no debugger is connected.
void Debug_Tick();
// Records a formatted text under a category in the per-frame tag list sent to the debugger; no debugger ever
// connects, so nothing is kept.
void Debug_AddTag(int category, const char* format, ...) __attribute__((format(printf, 2, 3)));
