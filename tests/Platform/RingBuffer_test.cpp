/*
 * Exercises a byte ring buffer: filled past its capacity, wrapped around its end, read while
 * empty, and shared by two threads. Read and Write answer how many bytes they moved, which can be
 * fewer than asked, down to 0.
 */
#include "Platform/RingBuffer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <thread>
#include <vector>

TEST(RingBuffer, KeepsOneByteFreeAndDropsTheExcess)
{
    RingBuffer ring(8);
    const uint8_t bytes[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    EXPECT_EQ(ring.GetWriteAvailable(), 7);
    // Of the 10 bytes the first 7 are kept; 8, 9 and 10 are dropped and the count tells the
    // caller.
    EXPECT_EQ(ring.Write(bytes, 10), 7);
    EXPECT_EQ(ring.GetReadAvailable(), 7);
    EXPECT_EQ(ring.GetWriteAvailable(), 0);
    EXPECT_EQ(ring.Write(bytes, 1), 0);
    uint8_t out[10] = {};
    EXPECT_EQ(ring.Read(out, 10), 7);
    EXPECT_EQ(std::vector<uint8_t>(out, out + 7), std::vector<uint8_t>(bytes, bytes + 7));
}

TEST(RingBuffer, WriteStraddlingTheEndReadsBackInOrder)
{
    RingBuffer ring(8);
    const uint8_t first[5] = {1, 2, 3, 4, 5};
    uint8_t out[8] = {};
    ASSERT_EQ(ring.Write(first, 5), 5);
    // Empties the buffer with both positions at 5, so the next write has to wrap.
    ASSERT_EQ(ring.Read(out, 5), 5);
    const uint8_t second[6] = {10, 11, 12, 13, 14, 15}; // positions 5, 6, 7, then 0, 1, 2
    ASSERT_EQ(ring.Write(second, 6), 6);
    EXPECT_EQ(ring.GetReadAvailable(), 6);
    ASSERT_EQ(ring.Read(out, 8), 6);
    EXPECT_EQ(std::vector<uint8_t>(out, out + 6), std::vector<uint8_t>(second, second + 6));
}

TEST(RingBuffer, ReadingAnEmptyBufferAnswersZeroAndMovesNothing)
{
    RingBuffer ring(8);
    uint8_t out[4] = {9, 9, 9, 9};
    EXPECT_EQ(ring.Read(out, 4), 0);
    EXPECT_EQ(out[0], 9);
    EXPECT_EQ(ring.GetReadAvailable(), 0);
    EXPECT_EQ(ring.GetWriteAvailable(), 7);
    const uint8_t one = 42;
    ASSERT_EQ(ring.Write(&one, 1), 1);
    EXPECT_EQ(ring.Read(out, 4), 1);
    EXPECT_EQ(out[0], 42);
}

// One writer and one reader thread move 10 MB in random chunk sizes; every byte arrives once, in order.
TEST(RingBuffer, WriterAndReaderThreadsMoveEveryByteInOrder)
{
    constexpr size_t kTotal = 10u << 20;
    // 10 MB through 4096 positions wraps more than 2500 times.
    RingBuffer ring(4096);
    uint64_t written = 0, read = 0;
    std::thread writer(
        [&]
        {
            std::mt19937 random(1);
            std::vector<uint8_t> chunk(3000);
            size_t sent = 0;
            while (sent < kTotal)
            {
                const size_t n = std::min<size_t>(random() % chunk.size() + 1, kTotal - sent);
                for (size_t i = 0; i < n; ++i)
                    chunk[i] = static_cast<uint8_t>((sent + i) * 2654435761u >> 13);
                size_t done = 0;
                // A full buffer answers 0, so the writer spins on the remainder until the reader
                // makes room.
                while (done < n)
                    done += size_t(ring.Write(chunk.data() + done, static_cast<int32_t>(n - done)));
                // Multiplying by 31 before each addition makes the sum depend on order as well as
                // content.
                for (size_t i = 0; i < n; ++i)
                    written = written * 31 + chunk[i];
                sent += n;
            }
        });
    std::mt19937 random(2);
    std::vector<uint8_t> chunk(3000);
    size_t received = 0;
    while (received < kTotal)
    {
        // May be 0 while the writer is behind; the loop then simply tries again.
        const int32_t got = ring.Read(chunk.data(), static_cast<int32_t>(random() % chunk.size() + 1));
        for (int32_t i = 0; i < got; ++i)
            read = read * 31 + chunk[size_t(i)];
        received += size_t(got);
    }
    // Joined before written is compared, since the writer thread updates it without a lock.
    writer.join();
    EXPECT_EQ(received, kTotal);
    EXPECT_EQ(read, written);
}
