// Push notifications: the four built-ins answer fixed values here, and the push-event queue is where a platform with
// notifications would hand them to the main thread (nothing queues events on this platform).
#pragma once

#include <cstdint>

struct SPushEvent
{
    SPushEvent* next; // next older event
    int32_t flag;
    int32_t type;
    char* text; // tracked copy, or null
};

// Registers push_local_notification and its three companions.
void InitPushNotificationFunctions();
void PushEvent_Create(SPushEvent* event, int flag, int type, const char* text);
void PushEvent_FreeText(SPushEvent* event);
void PushEvent_Queue(uint8_t flag, int type, const char* text);
void PushEvent_InitQueue();
// The asynchronous stage's delivery; empty on this platform.
void PushEvent_Process();
// The newest queued event, for inspection.
SPushEvent* PushEvent_Head();
