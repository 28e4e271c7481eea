/*
 * Stands in for the hardware with a thread that mixes into a buffer nobody hears, so that sources
 * advance with the clock. Stopping only raises a flag; the destructor waits for the thread before
 * it frees the buffer the thread writes to.
 */
#include "Files/Sound/VUZoviVA/ALCdevice.h"

#include "Files/Sound/VUZoviVA/ALInternal.h"
#include "Files/Sound/VUZoviVA/ALu.h"
#include "Files/Support/MemoryManager.h"
#include "Files/Support/Time.h"
#include "Platform/Mutex.h"

ALCdevice_null::~ALCdevice_null()
{
    stopPlayback();
    if (m_pThread != nullptr)
    {
        Thread_Join(m_pThread);
        delete m_pThread;
    }
    MemoryManager::Free(m_pMixBuffer);
}

bool ALCdevice_null::startPlayback()
{
    if (m_pThread != nullptr) return true;
    m_stop = false;
    m_pThread = new CThread;
    if (Thread_Start(m_pThread, &ALCdevice_null::ThreadProc, this, 0)) return true;
    // Cleared so that a later start can try again and the destructor does not join a thread that
    // never ran.
    delete m_pThread;
    m_pThread = nullptr;
    return false;
}

void ALCdevice_null::stopPlayback()
{
    if (m_pThread == nullptr) return;
    CMutexHold hold(m_pThread->m_pTermMutex);
    m_stop = true;
}

void* ALCdevice_null::ThreadProc(CThread* thread)
{
    ALCdevice_null* device = static_cast<ALCdevice_null*>(thread->m_pUserData);
    const uint32_t frames = device->updateSize;
    const size_t bytes = size_t(AL_FormatBytesPerSample(device->format)) * AL_FormatChannels(device->format) * frames;
    device->m_pMixBuffer =
        static_cast<uint8_t*>(MemoryManager::Alloc(bytes, "Files/Sound/VUZoviVA/ALCdevice_null", __LINE__, true));
    // Peeked, not read: a test clock stays the test's own, the device only follows it.
    int64_t t0 = Time_PeekMicroseconds();
    // Time that passes before t0 is taken yields no frames, so whoever moves a test clock can wait
    // for this flag first.
    device->m_clockStarted = true;
    while (!device->m_stop)
    {
        int64_t due = (Time_PeekMicroseconds() - t0) * device->frequency / 1000000;
        if (due < frames)
        {
            Thread_SleepMilliseconds(1);
            continue;
        }
        while (due >= frames && !device->m_stop)
        {
            ALu_MixData(device, device->m_pMixBuffer, static_cast<int32_t>(frames));
            ALu_AdvanceSources(device, static_cast<int32_t>(frames));
            due -= frames;
            // Moves the start by the time of one block, which keeps the remainder. At 48000 Hz,
            // 40000 microseconds make 1920 frames due: one block of 1600 is mixed, t0 moves by
            // 33333, and 320 frames stay due.
            t0 += int64_t(frames) * 1000000 / device->frequency;
        }
    }
    return nullptr;
}
