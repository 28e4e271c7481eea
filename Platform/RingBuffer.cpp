/*
 * Moves bytes through a circular array, with Write advancing one position and Read the other, both
 * wrapping at the size. The free and stored counts are derived from the two positions under the
 * mutex, and each copy is split in two where it crosses the end.
 */
#include "Platform/RingBuffer.h"

#include "Files/Support/MemoryManager.h"
#include "Platform/Mutex.h"

#include <algorithm>
#include <cstring>

RingBuffer::RingBuffer(uint64_t size)
    : m_pMutex(new Mutex(MUTEX_NAME_RING_BUFFER)), m_pData(static_cast<uint8_t*>(TK_ALLOC_CLEAR(size))), m_Size(size)
{
}

RingBuffer::~RingBuffer()
{
    MemoryManager::Free(m_pData);
    delete m_pMutex;
}

int32_t RingBuffer::GetReadAvailable()
{
    CMutexHold hold(m_pMutex);
    // Adding the size first keeps the unsigned difference from going below zero: size 8, write 2,
    // read 6 gives 4 stored.
    return static_cast<int32_t>((m_Size + m_WritePos - m_ReadPos) % m_Size);
}

int32_t RingBuffer::GetWriteAvailable()
{
    CMutexHold hold(m_pMutex);
    return static_cast<int32_t>((m_Size + m_ReadPos - m_WritePos - 1) % m_Size);
}

int32_t RingBuffer::Write(const void* bytes, int32_t count)
{
    // Measured before the lock below; a reader running in between can only add space, so this
    // relies on there being one writer.
    const int32_t space = GetWriteAvailable();
    CMutexHold hold(m_pMutex);
    const int32_t n = std::min(space, count);
    if (n <= 0) return 0;
    const int32_t first = std::min<int32_t>(n, static_cast<int32_t>(m_Size) - m_WritePos);
    memcpy(m_pData + m_WritePos, bytes, size_t(first));
    // The rest wraps to the start.
    if (first < n) memcpy(m_pData, static_cast<const uint8_t*>(bytes) + first, size_t(n - first));
    m_WritePos = static_cast<int32_t>((uint64_t(m_WritePos) + uint64_t(n)) % m_Size);
    return n;
}

int32_t RingBuffer::Read(void* destination, int32_t count)
{
    const int32_t stored = GetReadAvailable();
    CMutexHold hold(m_pMutex);
    const int32_t n = std::min(stored, count);
    if (n <= 0) return 0;
    const int32_t first = std::min<int32_t>(n, static_cast<int32_t>(m_Size) - m_ReadPos);
    memcpy(destination, m_pData + m_ReadPos, size_t(first));
    if (first < n) memcpy(static_cast<uint8_t*>(destination) + first, m_pData, size_t(n - first));
    m_ReadPos = static_cast<int32_t>((uint64_t(m_ReadPos) + uint64_t(n)) % m_Size);
    return n;
}
