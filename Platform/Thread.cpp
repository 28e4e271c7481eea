/*
 * Runs an entry function on a POSIX thread and tracks it in a shared record. Thread_Start fills
 * the record before creating the thread, Thread_Body calls the entry from it, and stopping is
 * cooperative: the entry has to poll StopRequested. The record must outlive the thread, so join
 * before deleting it.
 */
#include "Platform/Thread.h"

#include "Platform/Mutex.h"

#include <cerrno>
#include <ctime>

CThread::CThread() : m_pTermMutex(new Mutex(MUTEX_NAME_THREAD_TERM)) {}

CThread::~CThread()
{
    delete m_pTermMutex;
}

void CThread::RequestStop()
{
    m_pTermMutex->Lock();
    m_StopRequest = true;
    m_pTermMutex->Unlock();
}

bool CThread::StopRequested()
{
    m_pTermMutex->Lock();
    bool stop = m_StopRequest;
    m_pTermMutex->Unlock();
    return stop;
}

static void* Thread_Body(void* arg)
{
    CThread* thread = static_cast<CThread*>(arg);
    thread->m_pEntry(thread);
    thread->m_Running = false;
    return nullptr;
}

bool Thread_Start(CThread* thread, ThreadEntry entry, void* userData, int /*flag*/)
{
    thread->m_pUserData = userData;
    thread->m_pEntry = entry;
    // Set before creation, so a thread that finishes at once cannot have its false overwritten.
    thread->m_Running = true;
    thread->m_CreateError = pthread_create(&thread->m_Handle, nullptr, Thread_Body, thread);
    if (thread->m_CreateError != 0)
    {
        thread->m_Running = false;
        return false;
    }
    return true;
}

void Thread_Join(CThread* thread)
{
    // A record that never started a thread has nothing to wait for (its handle is not valid).
    if (thread->m_pEntry == nullptr || thread->m_CreateError != 0) return;
    pthread_join(thread->m_Handle, nullptr);
}

void Thread_SleepMilliseconds(int milliseconds)
{
    if (milliseconds <= 0) return;
    timespec request{};
    request.tv_sec = milliseconds / 1000;
    // Nanoseconds must stay below one second: 1500 ms becomes 1 s and 500000000 ns.
    request.tv_nsec = static_cast<long>(milliseconds % 1000) * 1000000L;
    // An interrupted nanosleep writes the remaining time back into request, so the retry sleeps
    // only for what is left.
    while (nanosleep(&request, &request) != 0 && errno == EINTR)
    {
    }
}
