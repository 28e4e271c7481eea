/*
 * Answers the push notification built-ins with fixed values and keeps a mutex-guarded linked list
 * of push events. Queuing builds an event, makes sure the mutex exists and links the event in at
 * the head. Processing is empty, so queued events stay linked.
 */
#include "Files/IO/PushEvents.h"

#include "Files/Base/StringValue.h"
#include "Files/Code/Builtins.h"
#include "Files/Function/BuiltinResult.h"
#include "Files/Support/Console.h"
#include "Files/Support/MemoryManager.h"
#include "Platform/Mutex.h"

namespace
{
Mutex* s_pPushMutex = nullptr;
SPushEvent* s_pHead = nullptr;

TK_BUILTIN(F_PushLocalNotification)
{
    DebugConsole->Output("Push notification functionality not supported on this platform\n");
    Result_SetReal(result, 0);
}

TK_BUILTIN(F_PushMinusOne)
{
    Result_SetReal(result, -1);
}
} // namespace

const SBuiltinEntry kPushNotificationBuiltins[] = {
    {"push_local_notification", F_PushLocalNotification, 4, false},
    {"push_get_first_local_notification", F_PushMinusOne, 1, false},
    {"push_get_next_local_notification", F_PushMinusOne, 1, false},
    {"push_cancel_local_notification", F_PushMinusOne, 1, false},
};

void InitPushNotificationFunctions()
{
    TraceConsole->Output("InitPushFunctions...\n");
    Builtin_RegisterTable(kPushNotificationBuiltins);
}

// Fills a record the caller already owns, and leaves it unlinked.
void PushEvent_Create(SPushEvent* event, int flag, int type, const char* text)
{
    event->next = nullptr;
    event->flag = flag;
    event->type = type;
    event->text = String_Dup(text);
}

// Frees the text only; the record itself remains the caller's to delete.
void PushEvent_FreeText(SPushEvent* event)
{
    TK_FREE(event->text);
    event->text = nullptr;
}

void PushEvent_InitQueue()
{
    // A repeated call must return here, since going on would replace the mutex and drop the queued
    // events.
    if (s_pPushMutex != nullptr) return;
    s_pPushMutex = new Mutex("PushQMutex");
    s_pHead = nullptr;
}

void PushEvent_Queue(uint8_t flag, int type, const char* text)
{
    auto* event = new SPushEvent;
    PushEvent_Create(event, flag, type, text);
    DebugConsole->Output("Queue PushEvent: type=%d\n", type);
    PushEvent_InitQueue();
    s_pPushMutex->Lock();
    // Queuing A and then B gives B, then A.
    event->next = s_pHead;
    s_pHead = event;
    s_pPushMutex->Unlock();
}

void PushEvent_Process() {}

SPushEvent* PushEvent_Head()
{
    return s_pHead;
}
