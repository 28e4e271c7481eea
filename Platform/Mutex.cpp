/*
 * Both constructors go through one helper, so each mutex is recursive and needs one Unlock per
 * successful Lock.
 */
#include "Platform/Mutex.h"

static void Mutex_InitRecursive(pthread_mutex_t* mutex)
{
    pthread_mutexattr_t attr;
    pthread_mutexattr_init(&attr);
    pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_RECURSIVE);
    pthread_mutex_init(mutex, &attr);
    // Initialisation has already used the attributes; destroying them leaves the mutex unaffected.
    pthread_mutexattr_destroy(&attr);
}

Mutex::Mutex()
{
    Mutex_InitRecursive(&m_Mutex);
}

Mutex::Mutex(const char* /*name*/)
{
    Mutex_InitRecursive(&m_Mutex);
}

Mutex::~Mutex()
{
    pthread_mutex_destroy(&m_Mutex);
}

bool Mutex::Lock()
{
    return pthread_mutex_lock(&m_Mutex) == 0;
}

void Mutex::Unlock()
{
    pthread_mutex_unlock(&m_Mutex);
}
