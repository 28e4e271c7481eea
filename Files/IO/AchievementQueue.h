// The achievement queue: achievement and score posts bound for the platform's game service wait in a list, are
// handed to the service one at a time by a per-frame step, and are written to the cache file in the save area after
// every change ("<player id>achievementcache.dat": a concatenation of records u32 type, zero-terminated name, u32
// value, little-endian).
#pragma once

#include <cstdint>

struct SAchievementEntry
{
    SAchievementEntry* next; // toward the tail
    SAchievementEntry* prev; // toward the head
    int32_t type;            // 1 achievement; 2 and 3 scores
    char* name;              // stored right after the record
    uint32_t value;          // type 1: an integer; types 2 and 3: the bits of an f32
};

constexpr int ACHIEVEMENT_QUEUE_LIMIT = 2048; // an entry is added only while the count is at most this
constexpr int ACHIEVEMENT_BACKOFF_FRAMES = 600;

enum EAchievementState
{
    ACHIEVEMENT_IDLE = 0,
    ACHIEVEMENT_WAITING = 1,
    ACHIEVEMENT_DONE = 2,
    ACHIEVEMENT_RETRY = 3,
    ACHIEVEMENT_BACKING_OFF = 4,
};

// Makes the "comsachievementcache" mutex and empties the queue.
void Achievements_Init();
// Empties the queue (after it has been written at shutdown).
void Achievements_Free();
void Achievements_LoadCache();
void Achievements_SaveCache();
void Achievements_Add(int type, const char* name, uint32_t value);
void Achievements_AddWithLoad(int type, const char* name, uint32_t value);
void Achievements_Remove(SAchievementEntry* entry);
void Achievements_SetAvailable(bool available);
bool Achievements_IsAvailable();
void Achievements_SetState(int state);
void Achievements_Step();
// Inspection: the head, the count and the state.
SAchievementEntry* Achievements_Head();
int Achievements_Count();
int Achievements_State();
// The cache file's name in the save area.
const char* Achievements_CacheName();
