#pragma once
// Placeholder for networking until it is built: no built-ins are registered and no socket is open.
void InitNetworkingFunctions();
void Socket_FreeAll();
// The asynchronous-event stage until the request list exists: no request is ever pending.
void Run_ProcessAsyncEvents();
// The id of the ds_map of the asynchronous event being performed (built-in async_load); -1 outside such events.
#include <cstdint>
extern int32_t async_load;
// The step's network poll: no socket is open.
void Network_Poll();
