#pragma once
// The debugger's queries: each reads its arguments from the request and appends its answer to the reply.
class CDebugReader;
class IBuffer;
#include <cstdint>

void Debug_ReadCommand(int query, CDebugReader& request, IBuffer* reply);
// The allocator's bytes in use less the debugger's own buffers (the status and paused game-state queries).
uint32_t Debug_MemoryInUse(IBuffer* reply);
