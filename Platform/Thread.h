#pragma once

#include <atomic>
#include <pthread.h>

class Mutex;
struct CThread;

// The body of a thread: called with its record, returns a pointer-sized result that nobody reads.
using ThreadEntry = void* (*)(CThread* thread);

// A thread started by the runner. The only way the runner creates threads. The owner asks a looping thread to stop
// with RequestStop, waits with Thread_Join and then deletes the record (which deletes its "TermMutex").
struct CThread
{
    CThread();
    ~CThread();

    CThread(const CThread&) = delete;
    CThread& operator=(const CThread&) = delete;

    // Sets the stop request under the termination mutex.
    void RequestStop();
    // Reads the stop request under the termination mutex; the thread body polls it.
    bool StopRequested();

    pthread_t m_Handle{};
    int m_CreateError = 0;
    bool m_StopRequest = false;
    std::atomic<bool> m_Running{false};
    void* m_pUserData = nullptr;
    ThreadEntry m_pEntry = nullptr;
    Mutex* m_pTermMutex = nullptr;
};

// Stores the user data and entry, marks the record running and starts the thread with default attributes. On failure
// the creation error is kept in the record, running is cleared and the result is false. The flag is not used.
bool Thread_Start(CThread* thread, ThreadEntry entry, void* userData, int flag);

// Waits for the thread to end.
void Thread_Join(CThread* thread);

// Sleeps the given number of milliseconds; zero or a negative value returns at once.
void Thread_SleepMilliseconds(int milliseconds);
