/*
 * Defers script calls: callers queue a script with its arguments, and processing later runs the
 * calls in the order they came. The queue is one flat run of values, each call being a script
 * index, an argument count and then the arguments, so the writer and the reader must agree on that
 * layout. One mutex guards it.
 */
#include "Files/IO/ScriptCallbacks.h"

#include "Files/Base/RValue.h"
#include "Files/Base/StringValue.h"
#include "Files/Base/ValueString.h"
#include "Files/Code/ErrorReport.h"
#include "Files/Script/Script.h"
#include "Platform/Mutex.h"

#include <deque>
#include <string>
#include <vector>

namespace
{
// A queued value: a text or a real.
struct SQueued
{
    bool isText;
    double real;
    std::string text;
};

Mutex* s_pMutex = nullptr;
// Never created until the first entry is queued.
std::deque<SQueued>* s_pQueue = nullptr;

// Copies the characters, so a queued entry does not depend on the caller's string; a missing
// string or text becomes empty.
std::string QueuedText(const RValue& value)
{
    return value.pString != nullptr && value.pString->m_pText != nullptr ? value.pString->m_pText : "";
}

// The caller holds the mutex and has checked that the queue is not empty.
SQueued Dequeue()
{
    SQueued value = std::move(s_pQueue->front());
    s_pQueue->pop_front();
    return value;
}
} // namespace

void ScriptCallback_Init()
{
    if (s_pMutex == nullptr) s_pMutex = new Mutex("comsovlcallbacks");
}

void ScriptCallback_Queue(int script, int argc, const RValue* args)
{
    ScriptCallback_Init();
    s_pMutex->Lock();
    if (s_pQueue == nullptr) s_pQueue = new std::deque<SQueued>();
    // Script 5 with the arguments 2.5 and "a" is queued as 5, 2, 2.5, "a". One lock covers the
    // whole run, so another caller's values cannot land inside it.
    s_pQueue->push_back({false, double(script), {}});
    s_pQueue->push_back({false, double(argc), {}});
    for (int i = 0; i < argc; ++i)
    {
        const bool isText = (args[i].kind & KIND_MASK) == KIND_STRING;
        s_pQueue->push_back({isText, isText ? 0.0 : args[i].val, isText ? QueuedText(args[i]) : ""});
    }
    s_pMutex->Unlock();
}

int ScriptCallback_PendingValues()
{
    // The queue is created only after the mutex, so past this test the mutex exists.
    if (s_pQueue == nullptr) return 0;
    s_pMutex->Lock();
    const int count = static_cast<int>(s_pQueue->size());
    s_pMutex->Unlock();
    return count;
}

void ScriptCallback_Process()
{
    if (s_pQueue == nullptr || s_pMutex == nullptr) return;
    s_pMutex->Lock();
    while (!s_pQueue->empty())
    {
        const SQueued head = Dequeue();
        if (head.isText || head.real < 0) continue;
        const int argc = s_pQueue->empty() ? 0 : static_cast<int>(Dequeue().real);
        std::vector<RValue> values(static_cast<size_t>(argc > 0 ? argc : 0));
        for (RValue& value : values)
        {
            // If the queue ends early, the remaining arguments keep their initial values.
            if (s_pQueue->empty()) break;
            const SQueued argument = Dequeue();
            if (argument.isText)
                RValue_CreateString(&value, argument.text.c_str());
            else
                value.val = argument.real, value.flags = 0, value.kind = KIND_REAL;
        }
        SScriptArgs scriptArgs = {static_cast<int32_t>(values.size()), values.data()};
        RValue result;
        // Cleared before each call so that the test below sees only an error raised by this one.
        g_bVMErrorFlag = false;
        Script_Execute(static_cast<int>(head.real), nullptr, nullptr, scriptArgs.count, &result, &scriptArgs);
        if (g_bVMErrorFlag) Error_ReportWithContext("Error in script callback", false);
        RValue_Free(&result);
        // The arguments are freed only after the call, because scriptArgs points into this vector.
        for (RValue& value : values)
            RValue_Free(&value);
    }
    s_pMutex->Unlock();
}
