// The extra exports of the test library, looked up by name in the copy the runner opened.
#pragma once

#include <cstdint>

extern "C"
{
    // Forgets every setting, file, registration, queued result and the call log.
    void FakeSteam_Reset();
    void FakeSteam_SetInitSafe(int answer);
    // Interfaces from this index of the runner's request order on are not offered (-1: all are).
    void FakeSteam_SetNullInterfaceFrom(int index);
    void FakeSteam_SetLoggedOn(int loggedOn);
    void FakeSteam_SetAppId(uint32_t appId);
    void FakeSteam_SetSteamId(uint64_t steamId);
    void FakeSteam_SetLanguages(const char* current, const char* available);
    // Asynchronous calls answer handle 0 while set.
    void FakeSteam_SetRefuseCalls(int refuse);
    // Takes that many more asynchronous calls, then refuses every one as FakeSteam_SetRefuseCalls(1) does.
    void FakeSteam_RefuseCallsAfter(int calls);
    // A user whose persona name Steam already knows.
    void FakeSteam_AddKnownName(uint64_t steamId, const char* name);
    void FakeSteam_SetFile(const char* name, const void* data, int32_t size);
    // The cloud file's bytes (null when missing) and its sync platform mask.
    const void* FakeSteam_GetFile(const char* name, int32_t* size);
    uint32_t FakeSteam_SyncPlatforms(const char* name);
    // Queues a callback for every object registered with the id, or the result of a call; delivered by the next
    // SteamAPI_RunCallbacks.
    void FakeSteam_PostCallback(int id, const void* data, int32_t size);
    void FakeSteam_CompleteCall(uint64_t call, const void* data, int32_t size, int ioFailure);
    // The handle the last asynchronous call answered.
    uint64_t FakeSteam_LastCall();
    // One line per call the runner made, "Name arguments".
    const char* FakeSteam_Log();
    void FakeSteam_ClearLog();
    // Objects registered for the callback id, and the size the first of them reports (0 when none).
    int FakeSteam_RegisteredCount(int id);
    int FakeSteam_CallbackSize(int id);
    // The size the object waiting for the call reports (0 when none waits).
    int FakeSteam_CallResultSize(uint64_t call);

    // An achievement Steam knows, achieved or not; the answer of StoreStats.
    void FakeSteam_SetAchievement(const char* name, int achieved);
    void FakeSteam_SetStoreAnswer(int answer);
    void FakeSteam_SetLeaderboardName(uint64_t leaderboard, const char* name);
    // A name of exactly these bytes, with no terminating zero added.
    void FakeSteam_SetLeaderboardNameBytes(uint64_t leaderboard, const char* bytes, int32_t size);
    // Downloaded entries: entry i is user 1000 + i with rank i + 1, score 10 * i and details values i * 100 + k.
    void FakeSteam_SetEntries(int32_t count, int32_t details);
    // Workshop: the subscribed items, an item's state and install folder, the update status, and the query result
    // index whose details cannot be read.
    void FakeSteam_SetSubscribed(const uint64_t* items, int32_t count);
    void FakeSteam_SetItem(uint64_t item, uint32_t state, const char* folder, uint64_t size);
    void FakeSteam_SetUpdateStatus(int status);
    void FakeSteam_SetUnreadableResult(uint32_t index);
}
