// The frame's asynchronous stage: delivers the done records of the request list to the game as Other events with
// async_load describing them, and a progress event per frame for each request that is receiving data.
#pragma once

// Other event sub-types of asynchronous results.
constexpr int ASYNC_EVENT_FIRST = 60;
constexpr int ASYNC_EVENT_HTTP = 62;

void Run_ProcessAsyncEvents();
// Runs Other event sub-type n on every instance that handles it; only 60 to 64, 67 and 69 to 75 are accepted.
void Run_PerformAsyncEvent(int subType);
