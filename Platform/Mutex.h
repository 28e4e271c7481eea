#pragma once

#include <pthread.h>

// The runner's one lock type: a recursive POSIX mutex. The name passed to the constructor only identifies the lock
// where it is created; it is not stored.
class Mutex
{
public:
    Mutex();
    explicit Mutex(const char* name);
    ~Mutex();

    Mutex(const Mutex&) = delete;
    Mutex& operator=(const Mutex&) = delete;

    // Blocks until the calling thread holds the mutex (again, when it already does). True on success.
    bool Lock();
    // Releases one level of the calling thread's hold.
    void Unlock();

private:
    pthread_mutex_t m_Mutex;
};

// Holds a mutex for one scope.
class CMutexHold
{
public:
    explicit CMutexHold(Mutex* mutex) : m_pMutex(mutex) { m_pMutex->Lock(); }
    ~CMutexHold() { m_pMutex->Unlock(); }
    CMutexHold(const CMutexHold&) = delete;
    CMutexHold& operator=(const CMutexHold&) = delete;

private:
    Mutex* m_pMutex;
};

// Names of the system's locks, so that every creator and user spells them alike. Lock order where two are held:
// "HttpMutex" before "DsMutex"; "MemoryManagerMutex" is the innermost of all.
inline constexpr const char* MUTEX_NAME_MEMORY_MANAGER = "MemoryManagerMutex";
inline constexpr const char* MUTEX_NAME_DS = "DsMutex";
inline constexpr const char* MUTEX_NAME_HTTP = "HttpMutex";
inline constexpr const char* MUTEX_NAME_AUDIO = "ALC";
inline constexpr const char* MUTEX_NAME_OGG = "OggMutex";
inline constexpr const char* MUTEX_NAME_THREAD_TERM = "TermMutex";
inline constexpr const char* MUTEX_NAME_RING_BUFFER = "TKRingBufferMutex";
inline constexpr const char* MUTEX_NAME_BUFFER_TABLE = "Buffer_Alloc";
inline constexpr const char* MUTEX_NAME_PUSH_QUEUE = "PushQMutex";
inline constexpr const char* MUTEX_NAME_ACHIEVEMENT_CACHE = "comsachievementcache";
inline constexpr const char* MUTEX_NAME_SERVICE_CALLBACKS = "comsovlcallbacks";
