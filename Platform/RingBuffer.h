#pragma once

#include <cstdint>

class Mutex;

// A fixed-size byte queue between one writer thread and one reader thread. One byte always stays free so that a
// full buffer and an empty one differ: a buffer of size n holds at most n - 1 bytes. Bytes that do not fit are
// dropped, never waited for.
class RingBuffer
{
public:
    explicit RingBuffer(uint64_t size);
    ~RingBuffer();
    RingBuffer(const RingBuffer&) = delete;
    RingBuffer& operator=(const RingBuffer&) = delete;

    int32_t GetReadAvailable();
    int32_t GetWriteAvailable();
    // Copies as many of count bytes as fit; answers how many were written.
    int32_t Write(const void* bytes, int32_t count);
    // Copies up to count stored bytes out in the order they were written; answers how many were read.
    int32_t Read(void* destination, int32_t count);

private:
    Mutex* m_pMutex;
    uint8_t* m_pData;
    uint64_t m_Size;
    int32_t m_ReadPos = 0;
    int32_t m_WritePos = 0;
};
