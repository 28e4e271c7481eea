/*
 * Keeps achievement and score posts in a doubly linked list, mirrors them to a per-player cache
 * file and sends them one at a time. Achievements_Step drives the sending: idle sends the head and
 * moves to waiting, and the queue stays there until Achievements_SetState reports done or retry.
 * Done removes the entry, while retry moves it to the tail and starts a pause. Achievements_Init
 * has to run before the first step that has work, because the step locks the mutex made there.
 */
#include "Files/IO/AchievementQueue.h"

#include "Files/IO/Mac/LoadSave.h"
#include "Files/Support/MemoryManager.h"
#include "Files/Shell/Shell.h"
#include "Platform/Mutex.h"

#include <cstring>
#include <string>
#include <vector>

namespace
{
constexpr int RECORD_OVERHEAD = 9; // type, terminator, value

struct SAchievementQueue
{
    SAchievementEntry* head = nullptr;
    SAchievementEntry* tail = nullptr;
    bool available = false;
    bool dirty = false;
    int32_t count = 0;
    Mutex* mutex = nullptr;
    int32_t state = ACHIEVEMENT_IDLE;
    SAchievementEntry* current = nullptr;
    int32_t backoff = 0;
    int32_t readPosition = 0;
};

SAchievementQueue s_Queue;
std::string s_CacheName;

// Entry and name share one allocation, so a single TK_FREE releases both and the name must not be
// freed alone.
SAchievementEntry* NewEntry(int type, const char* name, uint32_t value)
{
    const size_t length = std::strlen(name);
    auto* entry = static_cast<SAchievementEntry*>(TK_ALLOC(sizeof(SAchievementEntry) + length + 1));
    entry->next = entry->prev = nullptr;
    entry->type = type;
    entry->name = reinterpret_cast<char*>(entry + 1);
    std::memcpy(entry->name, name, length + 1);
    entry->value = value;
    return entry;
}

void Append(SAchievementEntry* entry)
{
    entry->next = nullptr;
    entry->prev = s_Queue.tail;
    if (s_Queue.tail != nullptr)
        s_Queue.tail->next = entry;
    else
        s_Queue.head = entry;
    s_Queue.tail = entry;
    ++s_Queue.count;
    s_Queue.dirty = true;
}

// Takes the entry out without freeing it, so the caller can free it or append it again. The entry
// must be in the list, since the count drops regardless.
void Unlink(SAchievementEntry* entry)
{
    if (entry->prev != nullptr)
        entry->prev->next = entry->next;
    else
        s_Queue.head = entry->next;
    if (entry->next != nullptr)
        entry->next->prev = entry->prev;
    else
        s_Queue.tail = entry->prev;
    entry->next = entry->prev = nullptr;
    --s_Queue.count;
    s_Queue.dirty = true;
}

void WriteU32(std::vector<uint8_t>& block, int32_t* position, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        block[static_cast<size_t>(*position + i)] = static_cast<uint8_t>(value >> (8 * i));
    *position += 4;
}

void WriteText(std::vector<uint8_t>& block, int32_t* position, const char* text)
{
    const size_t length = std::strlen(text) + 1;
    std::memcpy(&block[static_cast<size_t>(*position)], text, length);
    *position += static_cast<int32_t>(length);
}

uint32_t ReadU32(const uint8_t* data, int32_t* position)
{
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i)
        value |= uint32_t(data[*position + i]) << (8 * i);
    *position += 4;
    return value;
}

// The name at the position when it ends inside the data (length out), else null.
const char* ReadText(const uint8_t* data, int32_t length, int32_t* position, int32_t* textLength)
{
    // The search stops at the end of the data, so an unterminated name yields null and leaves the
    // position alone. The returned text points into the data and lives only as long as it does.
    const void* zero = std::memchr(data + *position, 0, static_cast<size_t>(length - *position));
    if (zero == nullptr) return nullptr;
    const char* text = reinterpret_cast<const char*>(data + *position);
    *textLength = static_cast<int32_t>(static_cast<const uint8_t*>(zero) - (data + *position));
    *position += *textLength + 1;
    return text;
}
} // namespace

const char* Achievements_CacheName()
{
    // A std::string cannot be built from a null pointer, so callers check the player id first. The
    // returned pointer is valid until the next call.
    s_CacheName = std::string(Shell().Platform_GetPlayerId()) + "achievementcache.dat";
    return s_CacheName.c_str();
}

void Achievements_Init()
{
    if (s_Queue.mutex == nullptr) s_Queue.mutex = new Mutex("comsachievementcache");
    Achievements_Free();
}

void Achievements_Free()
{
    while (s_Queue.head != nullptr)
    {
        SAchievementEntry* entry = s_Queue.head;
        Unlink(entry);
        TK_FREE(entry);
    }
    // Clearing current along with the list leaves no pointer to a freed entry. Availability, the
    // mutex and the cache file are not touched.
    s_Queue.count = 0;
    s_Queue.state = ACHIEVEMENT_IDLE;
    s_Queue.current = nullptr;
    s_Queue.backoff = 0;
    s_Queue.dirty = false;
}

void Achievements_LoadCache()
{
    // Loads only into an empty queue, so repeated calls do not duplicate entries.
    if (s_Queue.head != nullptr || Shell().Platform_GetPlayerId() == nullptr) return;
    int32_t length = 0;
    auto* data = static_cast<uint8_t*>(LoadSave_ReadSaveFile(Achievements_CacheName(), &length));
    if (data == nullptr) return;
    s_Queue.readPosition = 0;
    while (s_Queue.readPosition < length)
    {
        int32_t position = s_Queue.readPosition;
        // Nine bytes is a record with an empty name; a name of three letters makes it 12. A
        // shorter rest or a cut-off record ends the loading, and the entries read before it are
        // kept.
        if (length - position < RECORD_OVERHEAD) break;
        const uint32_t type = ReadU32(data, &position);
        int32_t nameLength = 0;
        const char* name = ReadText(data, length, &position, &nameLength);
        if (name == nullptr || length - position < 4) break;
        const uint32_t value = ReadU32(data, &position);
        s_Queue.readPosition = position;
        if (s_Queue.count <= ACHIEVEMENT_QUEUE_LIMIT)
        {
            // NewEntry copies the name out of data, which is freed after the loop. The file is
            // already fully in memory, so saving here does not disturb the reading.
            Append(NewEntry(static_cast<int32_t>(type), name, value));
            Achievements_SaveCache();
        }
    }
    TK_FREE(data);
}

void Achievements_SaveCache()
{
    int32_t total = 0;
    // This size must match what the second loop writes, because the write helpers do not check the
    // end of the block.
    for (SAchievementEntry* entry = s_Queue.head; entry != nullptr; entry = entry->next)
        total += static_cast<int32_t>(std::strlen(entry->name)) + RECORD_OVERHEAD;
    if (Shell().Platform_GetPlayerId() != nullptr && total > 0)
    {
        std::vector<uint8_t> block(static_cast<size_t>(total));
        int32_t position = 0;
        for (SAchievementEntry* entry = s_Queue.head; entry != nullptr; entry = entry->next)
        {
            WriteU32(block, &position, static_cast<uint32_t>(entry->type));
            WriteText(block, &position, entry->name);
            WriteU32(block, &position, entry->value);
        }
        LoadSave_WriteSaveFile(Achievements_CacheName(), block.data(), total);
    }
    s_Queue.dirty = false;
}

void Achievements_Add(int type, const char* name, uint32_t value)
{
    if (name == nullptr || s_Queue.count > ACHIEVEMENT_QUEUE_LIMIT) return;
    Append(NewEntry(type, name, value));
    Achievements_SaveCache();
}

void Achievements_AddWithLoad(int type, const char* name, uint32_t value)
{
    // Loading has to come first: once the new entry is queued, LoadCache does nothing, and the
    // save would replace the cached entries with the new one alone.
    Achievements_LoadCache();
    Achievements_Add(type, name, value);
}

// Frees the entry, so the caller must drop its pointer; the step clears current for this reason.
void Achievements_Remove(SAchievementEntry* entry)
{
    Unlink(entry);
    TK_FREE(entry);
    Achievements_SaveCache();
}

void Achievements_SetAvailable(bool available)
{
    s_Queue.available = available;
}

bool Achievements_IsAvailable()
{
    return s_Queue.available;
}

void Achievements_SetState(int state)
{
    s_Queue.state = state;
}

void Achievements_Step()
{
    if (!s_Queue.available || s_Queue.count == 0) return;
    s_Queue.mutex->Lock();
    switch (s_Queue.state)
    {
        case ACHIEVEMENT_IDLE:
        {
            SAchievementEntry* entry = s_Queue.head;
            if (entry == nullptr) break;
            s_Queue.current = entry;
            // Set before the platform call, so a result reported during that call is not
            // overwritten by the waiting state.
            s_Queue.state = ACHIEVEMENT_WAITING;
            if (entry->type == 1)
                Shell().Platform_SendQueuedAchievement(entry->type, entry->name, static_cast<int>(entry->value));
            else if (entry->type == 2 || entry->type == 3)
            {
                float value = 0;
                // The value field holds the float's bits; copying them avoids a numeric
                // conversion.
                std::memcpy(&value, &entry->value, sizeof value);
                Shell().Platform_SendQueuedScore(entry->type, entry->name, value);
            }
            else
            {
                // An entry of another type can never be sent, so it is dropped instead of blocking
                // the head of the queue.
                s_Queue.current = nullptr;
                Achievements_Remove(entry);
                s_Queue.backoff = ACHIEVEMENT_BACKOFF_FRAMES;
                s_Queue.state = ACHIEVEMENT_BACKING_OFF;
            }
            break;
        }
        case ACHIEVEMENT_DONE:
            if (s_Queue.current != nullptr) Achievements_Remove(s_Queue.current);
            s_Queue.current = nullptr;
            s_Queue.state = ACHIEVEMENT_IDLE;
            break;
        case ACHIEVEMENT_RETRY:
            s_Queue.backoff = ACHIEVEMENT_BACKOFF_FRAMES;
            s_Queue.state = ACHIEVEMENT_BACKING_OFF;
            if (s_Queue.current != nullptr)
            {
                // Moving the entry to the tail lets the others go first after the pause.
                Unlink(s_Queue.current);
                Append(s_Queue.current);
                Achievements_SaveCache();
            }
            s_Queue.current = nullptr;
            break;
        case ACHIEVEMENT_BACKING_OFF:
            // Counts steps: from 600, the 600th step reaches 0 and returns to idle, and the one
            // after it sends again.
            if (s_Queue.backoff > 0) --s_Queue.backoff;
            if (s_Queue.backoff == 0) s_Queue.state = ACHIEVEMENT_IDLE;
            break;
        default:
            break;
    }
    s_Queue.mutex->Unlock();
}

SAchievementEntry* Achievements_Head()
{
    return s_Queue.head;
}

int Achievements_Count()
{
    return s_Queue.count;
}

int Achievements_State()
{
    return s_Queue.state;
}
