// Waits (up to 20 s) until every record of the asynchronous request list is done, polling the HTTP client.
#pragma once

#include "Files/IO/AsyncRequestList.h"
#include "MacCompat/MCHTTPClient.h"

#include <chrono>
#include <thread>

inline bool Test_AllRequestsDone()
{
    for (HTTP_REQ_CONTEXT* r = AsyncEventQueue; r != nullptr; r = r->m_pNext)
        if (r->m_status != HTTP_STATE_DONE) return false;
    return true;
}

inline void Test_PollRequestsUntilDone()
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!Test_AllRequestsDone() && std::chrono::steady_clock::now() < deadline)
    {
        MCHTTPClient::Shared().Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}
