/*
 * Checks the manager behind the TK_ macros, and then the CBucket pool template on its own.
 * Requests of up to 256 bytes, and those of exactly 16384, come from pools of fixed-size elements;
 * other sizes become heap blocks with a header in front, which HeapBlockCount and TotalHeapBytes
 * track. Those counters belong to the whole process, so the tests compare them with a value read
 * earlier instead of a fixed number. The fixture switches the manager on before each of its tests,
 * while the CBucket tests call their pools directly.
 */
#include "Files/Support/Bucket.h"
#include "Files/Support/MemoryManager.h"
#include "Platform/Thread.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace
{

// The alignment must not be zero, as it is the divisor; an alignment of 1 accepts any address.
bool IsAlignedTo(const void* p, size_t alignment)
{
    return reinterpret_cast<uintptr_t>(p) % alignment == 0;
}

// The offset counts bytes from the block's start, so a negative one reads the header in front of
// it. Copying through memcpy keeps the read valid whatever type or alignment the bytes have.
uint32_t WordAt(const void* block, int offset)
{
    uint32_t word;
    std::memcpy(&word, static_cast<const uint8_t*>(block) + offset, sizeof word);
    return word;
}

// Init runs again before each test and nothing switches the manager off afterwards, so once one of
// these tests has run, the manager stays enabled for the rest of the process.
class MemoryManagerTest : public testing::Test
{
protected:
    void SetUp() override { MemoryManager::Init(); }
};

} // namespace

// Must run before anything enables the manager; ctest runs every test in a fresh process.
TEST(MemoryManagerBeforeInit, SmallRequestIsHeapBlockWithHeader)
{
    if (MemoryManager::IsEnabled()) GTEST_SKIP() << "the manager was enabled by an earlier test in this process";
    int blocksBefore = MemoryManager::HeapBlockCount();
    void* block = TK_ALLOC(8);
    ASSERT_NE(block, nullptr);
    EXPECT_TRUE(MemoryManager::IsAllocated(block));
    EXPECT_EQ(MemoryManager::HeapBlockCount(), blocksBefore + 1);
    MemoryManager::Free(block);
    EXPECT_EQ(MemoryManager::HeapBlockCount(), blocksBefore);

    // Once enabled, the same 8-byte request comes from a pool: IsAllocated is true for heap blocks
    // but not for pool elements, and the block count stays where it was.
    MemoryManager::Init();
    block = TK_ALLOC(8);
    EXPECT_FALSE(MemoryManager::IsAllocated(block));
    EXPECT_EQ(MemoryManager::HeapBlockCount(), blocksBefore);
    MemoryManager::Free(block);
}

// The sizes sit on both sides of each class limit: 16 still fits the 16-byte pool, 17 goes to the
// 32-byte one, and 257 is past the small pools. The 16384-byte pool takes exact requests, so 16383
// becomes a heap block although it would fit.
TEST_F(MemoryManagerTest, SizeClassBoundaries)
{
    struct Case
    {
        size_t size;
        size_t poolSize; // 0: a heap block
    };
    const Case cases[] = {{1, 8},   {8, 8},     {9, 16},        {16, 16},   {17, 32},   {32, 32},
                          {33, 64}, {64, 64},   {65, 128},      {128, 128}, {129, 256}, {256, 256},
                          {257, 0}, {16383, 0}, {16384, 16384}, {16385, 0}, {100000, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.size);
        int64_t bytesBefore = MemoryManager::TotalHeapBytes();
        void* block = TK_ALLOC_CLEAR(c.size);
        ASSERT_NE(block, nullptr);
        for (size_t i = 0; i < c.size; ++i)
            ASSERT_EQ(static_cast<uint8_t*>(block)[i], 0);
        if (c.poolSize != 0)
        {
            EXPECT_FALSE(MemoryManager::IsAllocated(block));
            EXPECT_EQ(MemoryManager::TotalHeapBytes(), bytesBefore);
            // An element lies at a multiple of its own size: the 9-byte request gets a 16-byte
            // element at an address divisible by 16.
            EXPECT_TRUE(IsAlignedTo(block, c.poolSize));
            // A pool element's size is its class: growing within it keeps the block.
            EXPECT_EQ(TK_REALLOC(block, c.poolSize), block);
        }
        else
        {
            EXPECT_TRUE(MemoryManager::IsAllocated(block));
            // The total grows by the size asked for, without the header: a 257-byte request adds
            // 257.
            EXPECT_EQ(MemoryManager::TotalHeapBytes(), bytesBefore + static_cast<int64_t>(c.size));
        }
        MemoryManager::Free(block);
        EXPECT_EQ(MemoryManager::TotalHeapBytes(), bytesBefore);
    }
}

// 1000 bytes is no pool size, so this block has a header in the 32 bytes before it. The requested
// size stands at its start, followed by two fixed words; changing the header's layout means
// changing these offsets too.
TEST_F(MemoryManagerTest, HeapBlockHeader)
{
    void* block = TK_ALLOC(1000);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(WordAt(block, -32), 1000u);
    EXPECT_EQ(WordAt(block, -28), 0xDEADC0DEu);
    EXPECT_EQ(WordAt(block, -24), 0xBAADB00Bu);
    EXPECT_EQ(WordAt(block, -16), 0u);
    EXPECT_EQ(WordAt(block, -12), 0u);
    MemoryManager::Free(block);
}

// A request for zero bytes gives null from each of the allocating calls used here, so null does
// not by itself mean that memory ran out. Free must accept null.
TEST_F(MemoryManagerTest, NullAndZeroRequests)
{
    EXPECT_EQ(TK_ALLOC(0), nullptr);
    MemoryManager::Free(nullptr);
    EXPECT_EQ(TK_REALLOC(nullptr, 0), nullptr);
    EXPECT_FALSE(MemoryManager::IsAllocated(nullptr));
    EXPECT_EQ(MemoryManager::AllocAligned(0, 64, true), nullptr);

    // Resizing null works as a cleared allocation: all 40 bytes must read zero.
    auto* fresh = static_cast<uint8_t*>(TK_REALLOC(nullptr, 40));
    ASSERT_NE(fresh, nullptr);
    for (int i = 0; i < 40; ++i)
        EXPECT_EQ(fresh[i], 0);
    MemoryManager::Free(fresh);
}

TEST_F(MemoryManagerTest, ReAllocKeepsLargeEnoughBlocksAndMovesOthers)
{
    // 300 is above the 256-byte class, so this starts as a heap block. The pattern wraps, with
    // byte 256 holding 0 again.
    auto* block = static_cast<uint8_t*>(TK_ALLOC(300));
    for (int i = 0; i < 300; ++i)
        block[i] = static_cast<uint8_t>(i);
    // A smaller size keeps the block, and the growth below still expects all 300 bytes, so
    // shrinking must not give up the tail.
    EXPECT_EQ(TK_REALLOC(block, 150), block);

    // 600 bytes do not fit in 300, so the contents move. The old pointer must not be used or freed
    // after this; the test frees grown instead.
    auto* grown = static_cast<uint8_t*>(TK_REALLOC(block, 600));
    ASSERT_NE(grown, block);
    for (int i = 0; i < 300; ++i)
        ASSERT_EQ(grown[i], static_cast<uint8_t>(i));
    // TK_REALLOC clears the part it adds, here bytes 300 to 599.
    for (int i = 300; i < 600; ++i)
        ASSERT_EQ(grown[i], 0);
    EXPECT_EQ(WordAt(grown, -32), 600u);

    // From a pool element (a 24-byte request is a 32-byte element) into a heap block.
    auto* small = static_cast<uint8_t*>(TK_ALLOC(24));
    std::memset(small, 0xAB, 24);
    EXPECT_EQ(TK_REALLOC(small, 30), small);
    // 1000 bytes exceed the 32-byte element, so the data moves to the heap. Byte 23 is the last
    // one that was written, which shows that the copy reaches the end of the request.
    auto* moved = static_cast<uint8_t*>(TK_REALLOC(small, 1000));
    EXPECT_TRUE(MemoryManager::IsAllocated(moved));
    EXPECT_EQ(moved[23], 0xAB);

    int* numbers = static_cast<int*>(TK_ALLOC_CLEAR(sizeof(int) * 100));
    numbers[7] = 7;
    // TK_RESIZE stores the new address back into its argument, so numbers stays valid after the
    // move. The old entry is kept and the added ones read zero.
    TK_RESIZE(numbers, sizeof(int) * 5000);
    EXPECT_EQ(numbers[7], 7);
    EXPECT_EQ(numbers[4999], 0);

    MemoryManager::Free(numbers);
    MemoryManager::Free(moved);
    MemoryManager::Free(grown);
}

// Grow keeps a block that is already large enough, as 200 fits in 300, and otherwise moves the old
// bytes to a larger one. Unlike the TK_REALLOC test, this one checks nothing about the bytes past
// the old size, so callers should not count on them being zero.
TEST_F(MemoryManagerTest, GrowKeepsTheBytesAndSizesTheNewBlock)
{
    auto* block = static_cast<uint8_t*>(TK_ALLOC(300));
    for (int i = 0; i < 300; ++i)
        block[i] = static_cast<uint8_t>(i);
    EXPECT_EQ(MemoryManager::Grow(block, 200, __FILE__, __LINE__), block);
    auto* grown = static_cast<uint8_t*>(MemoryManager::Grow(block, 5000, __FILE__, __LINE__));
    ASSERT_NE(grown, nullptr);
    for (int i = 0; i < 300; ++i)
        ASSERT_EQ(grown[i], static_cast<uint8_t>(i));
    EXPECT_EQ(WordAt(grown, -32), 5000u);

    // A pool element moves to the heap; a null block gives a new one.
    auto* small = static_cast<uint8_t*>(TK_ALLOC(24));
    std::memset(small, 0xCD, 24);
    // TK_GROW writes the new address back into its argument, which is why small and none can be
    // used directly afterwards.
    TK_GROW(small, 2000);
    EXPECT_TRUE(MemoryManager::IsAllocated(small));
    EXPECT_EQ(small[0], 0xCD);
    EXPECT_EQ(small[23], 0xCD);
    int* none = nullptr;
    TK_GROW(none, sizeof(int) * 1000);
    ASSERT_NE(none, nullptr);
    // Writing the last of the 1000 entries uses the full size requested from a null start.
    none[999] = 1;

    MemoryManager::Free(none);
    MemoryManager::Free(small);
    MemoryManager::Free(grown);
}

TEST_F(MemoryManagerTest, ReAllocOfForeignBlockStops)
{
    void* foreign = std::calloc(1, 64);
    // The block has no manager header and belongs to no pool, so its size is unknown and the
    // resize stops the program. The death check runs in a child process, so this process still
    // owns the block and frees it below.
    EXPECT_DEATH(TK_REALLOC(foreign, 128), "");
    std::free(foreign);
}

TEST_F(MemoryManagerTest, ForeignBlocksAreNotOursButAreFreed)
{
    // The block must come from the C heap, because Free passes a pointer it does not recognise on
    // to that heap. The manager never counted the block, so the count must not drop.
    void* foreign = std::calloc(1, 64);
    EXPECT_FALSE(MemoryManager::IsAllocated(foreign));
    int blocksBefore = MemoryManager::HeapBlockCount();
    MemoryManager::Free(foreign); // handed to the C heap
    EXPECT_EQ(MemoryManager::HeapBlockCount(), blocksBefore);
}

TEST_F(MemoryManagerTest, AlignedBlocks)
{
    int blocksBefore = MemoryManager::HeapBlockCount();
    // The accepted alignments are powers of two up to 8192. IsAllocated holds for each size, so
    // even the 8-byte and 16384-byte requests bypass the pools here.
    for (size_t alignment : {1u, 8u, 16u, 32u, 64u, 256u, 4096u, 8192u})
    {
        SCOPED_TRACE(alignment);
        for (size_t size : {1u, 8u, 100u, 16384u})
        {
            auto* block = static_cast<uint8_t*>(MemoryManager::AllocAligned(size, alignment, true));
            ASSERT_NE(block, nullptr);
            EXPECT_TRUE(IsAlignedTo(block, alignment));
            EXPECT_TRUE(MemoryManager::IsAllocated(block));
            for (size_t i = 0; i < size; ++i)
                ASSERT_EQ(block[i], 0);
            MemoryManager::Free(block);
        }
    }
    EXPECT_EQ(MemoryManager::HeapBlockCount(), blocksBefore);
    // 48 is refused because it is not a power of two, and 16384 because it is above the largest
    // accepted alignment.
    EXPECT_EQ(MemoryManager::AllocAligned(16, 48, false), nullptr);
    EXPECT_EQ(MemoryManager::AllocAligned(16, 16384, false), nullptr);
}

TEST_F(MemoryManagerTest, PoolsGrowPastManyBlocksAndReuseElements)
{
    // 15 elements per block of the 16384-byte pool: 300 elements need 20 blocks, more than the range table's first
    // 16 entries, and every one must still be found by Free.
    std::vector<void*> pages;
    for (int i = 0; i < 300; ++i)
    {
        pages.push_back(TK_ALLOC(16384));
        ASSERT_NE(pages.back(), nullptr);
        // Each element is written over its full length, so elements that overlapped each other or
        // a block's header would be damaged here.
        std::memset(pages.back(), i & 0xFF, 16384);
    }
    // The set drops repeated addresses, so equal sizes prove that no element was handed out twice.
    std::set<void*> distinct(pages.begin(), pages.end());
    EXPECT_EQ(distinct.size(), pages.size());
    int blocksBefore = MemoryManager::HeapBlockCount();
    for (void* page : pages)
        MemoryManager::Free(page);
    EXPECT_EQ(MemoryManager::HeapBlockCount(), blocksBefore);
    // All 300 elements went back to the pool, so the next 300 requests must be met with addresses
    // already in the set.
    for (int i = 0; i < 300; ++i)
        EXPECT_EQ(distinct.count(TK_ALLOC(16384)), 1u) << "element " << i << " was not reused";
}

TEST_F(MemoryManagerTest, ConcurrentUse)
{
    // Each round uses both kinds of memory: the small sizes run from 1 to 256 and cover all the
    // small pools, while the large ones run from 300 to 2299 on the heap.
    auto churn = [](CThread*) -> void*
    {
        for (int round = 0; round < 2000; ++round)
        {
            void* small = TK_ALLOC(1 + round % 256);
            void* large = TK_ALLOC(300 + round);
            // 300 bytes fit no small element, so each round moves data from a pool to the heap
            // while other threads do the same.
            small = TK_REALLOC(small, 300);
            MemoryManager::Free(small);
            MemoryManager::Free(large);
        }
        return nullptr;
    };
    int blocksBefore = MemoryManager::HeapBlockCount();
    int64_t bytesBefore = MemoryManager::TotalHeapBytes();
    CThread threads[4];
    for (CThread& t : threads)
        ASSERT_TRUE(Thread_Start(&t, churn, nullptr, 0));
    // All threads must have ended before the counters are compared and before the array of threads
    // goes out of scope.
    for (CThread& t : threads)
        Thread_Join(&t);
    EXPECT_EQ(MemoryManager::HeapBlockCount(), blocksBefore);
    EXPECT_EQ(MemoryManager::TotalHeapBytes(), bytesBefore);
}

TEST_F(MemoryManagerTest, NameIdNumbersNamesInOrderOfFirstUse)
{
    int first = MemoryManager::NameId("room switch");
    int second = MemoryManager::NameId("other name");
    // The two names must be new to the process, or known in this same order from an earlier run;
    // otherwise their numbers need not follow each other.
    EXPECT_EQ(second, first + 1);
    EXPECT_EQ(MemoryManager::NameId("room switch"), first);
    // No name has no number and takes none; no block is an allocated one.
    EXPECT_EQ(MemoryManager::NameId(nullptr), -1);
    EXPECT_FALSE(MemoryManager::IsAllocated(nullptr));
    EXPECT_EQ(MemoryManager::NameId("third name"), second + 1);
}

TEST_F(MemoryManagerTest, DumpMemoryPrintsTheHeapTotal)
{
    void* block = TK_ALLOC(5000);
    // The total is read after the allocation, and nothing may allocate between here and the dump,
    // or the expected line would be out of date.
    int64_t total = MemoryManager::TotalHeapBytes();
    testing::internal::CaptureStdout();
    MemoryManager::DumpMemory();
    std::string printed = testing::internal::GetCapturedStdout();
    char expected[96];
    // The hexadecimal form is padded to at least eight digits, so a total of 5000 prints as
    // 5000(0x00001388). The whole output is compared, so DumpMemory may print nothing else.
    std::snprintf(expected, sizeof expected, "Total memory used = %d(0x%08lx) bytes\n", static_cast<int>(total),
                  static_cast<unsigned long>(total));
    EXPECT_EQ(printed, expected);
    MemoryManager::Free(block);
}

TEST_F(MemoryManagerTest, FrameCounter)
{
    int before = MemoryManager::FrameCount();
    MemoryManager::MarkFrame();
    MemoryManager::MarkFrame();
    EXPECT_EQ(MemoryManager::FrameCount(), before + 2);
}

#if defined(TK_SANITIZE)
TEST_F(MemoryManagerTest, UseOfFreedPoolElementIsReported)
{
    // The 48 bytes come from a 64-byte element. Volatile keeps the compiler from dropping the
    // write below, and byte 20 lies beyond the free-list link in the first 8 bytes.
    auto* element = static_cast<volatile uint8_t*>(TK_ALLOC(48));
    MemoryManager::Free(const_cast<uint8_t*>(element));
    EXPECT_DEATH(element[20] = 1, "use-after-poison");
}

TEST_F(MemoryManagerTest, DoubleFreeOfPoolElementIsReported)
{
    void* element = TK_ALLOC(100);
    MemoryManager::Free(element);
    // The element is poisoned while it is on the free list, so AddressSanitizer stops the second
    // Free when it touches it.
    EXPECT_DEATH(MemoryManager::Free(element), "use-after-poison");
}
#endif

// A small pool of our own for the block layout: an unregistered pool of 64-byte elements in 4 KiB blocks.
static CBucket<64u, 4096u, false> s_SmallPool;

TEST(Bucket, BlocksAreFilledAndCounted)
{
    // The elements start at byte 32, which leaves (4096 - 32) / 64 = 63 whole ones.
    constexpr int perBlock = CBucket<64u, 4096u, false>::ELEMENTS_PER_BLOCK;
    static_assert(perBlock == 63);
    std::vector<uint8_t*> elements;
    for (int i = 0; i < perBlock + 1; ++i)
        elements.push_back(static_cast<uint8_t*>(s_SmallPool.Alloc(false)));
    EXPECT_EQ(s_SmallPool.m_Used, perBlock + 1);
    // Two blocks hold 126 elements, and 64 are in use, so 62 remain.
    EXPECT_EQ(s_SmallPool.m_Free, perBlock - 1); // a second block was made for the last one
    for (int i = 8; i < 64; ++i)
        ASSERT_EQ(elements[1][i], 0x78); // beyond the free-list link, a fresh element holds the fill byte
    // Elements of a block follow one another from byte 32 of the block.
    EXPECT_EQ(elements[1] - elements[0], 64);
    EXPECT_EQ(s_SmallPool.GetSize(), 64);

    int stranger = 0;
    // A pointer from outside the pool's blocks is refused with false, which lets a caller try
    // elsewhere.
    EXPECT_FALSE(s_SmallPool.Free(&stranger));
    for (uint8_t* element : elements)
        EXPECT_TRUE(s_SmallPool.Free(element));
    EXPECT_EQ(s_SmallPool.m_Used, 0);
    // Both blocks stay with the pool after everything is returned, so all 126 elements count as
    // free.
    EXPECT_EQ(s_SmallPool.m_Free, 2 * perBlock);

    // The free list holds the elements given back; those of the second block never handed out are not on it.
    int64_t checkedBefore = g_BucketCheckedElements;
    // CheckFreeList adds the number of elements it walks to the global counter: 64 here, although
    // m_Free is 126, since the other 62 have never been linked.
    s_SmallPool.CheckFreeList();
    EXPECT_EQ(g_BucketCheckedElements, checkedBefore + perBlock + 1);

    // The element handed out last comes back first.
    EXPECT_EQ(s_SmallPool.Alloc(true), elements.back());
}

// Returned elements are handed out again first; then the block goes on in address order, each element filled as it
// is handed out, however its neighbours were used.
TEST(Bucket, FreshElementsFollowTheReturnedOnes)
{
    // The pool belongs to this test alone, so its counts can be checked as absolute numbers.
    static CBucket<32u, 1024u, false> pool;
    constexpr int perBlock = CBucket<32u, 1024u, false>::ELEMENTS_PER_BLOCK;
    auto* a = static_cast<uint8_t*>(pool.Alloc(false));
    auto* b = static_cast<uint8_t*>(pool.Alloc(true));
    auto* c = static_cast<uint8_t*>(pool.Alloc(false));
    for (int i = 0; i < 32; ++i)
    {
        EXPECT_EQ(b[i], 0);
        EXPECT_EQ(c[i], 0x78);
    }
    // Overwriting the neighbour shows that the fill of later elements does not depend on what was
    // written before.
    std::memset(a, 0x11, 32);
    ASSERT_TRUE(pool.Free(b));
    EXPECT_EQ(pool.Alloc(false), b);
    auto* d = static_cast<uint8_t*>(pool.Alloc(false));
    // The reused b did not move the fresh position on, so d lies directly after c.
    EXPECT_EQ(d - c, 32);
    for (int i = 0; i < 32; ++i)
        ASSERT_EQ(d[i], 0x78);
    EXPECT_EQ(pool.m_Used, 4);
    EXPECT_EQ(pool.m_Free, perBlock - 4);
    std::vector<void*> rest;
    for (int i = 4; i < perBlock; ++i)
        rest.push_back(pool.Alloc(false));
    EXPECT_EQ(pool.m_Free, 0);
    EXPECT_TRUE(pool.Contains(rest.back()));
    // The next one comes from a second block.
    void* next = pool.Alloc(false);
    EXPECT_TRUE(pool.Contains(next));
    // The first block was used up, so a whole new one was added and one element of it taken.
    EXPECT_EQ(pool.m_Free, perBlock - 1);
}

// An aligned block counts as large enough for any size: a resize gives it back as it is, bytes and all.
TEST_F(MemoryManagerTest, AnAlignedBlockIsResizedInPlace)
{
    auto* block = static_cast<uint8_t*>(MemoryManager::AllocAligned(24, 64, false));
    ASSERT_NE(block, nullptr);
    std::memset(block, 0x5A, 24);
    EXPECT_EQ(TK_REALLOC(block, 4096), block);
    // No memory of that size is requested; the same pointer comes back. It brings no extra room
    // either, so only the 24 bytes first asked for are written and read.
    EXPECT_EQ(TK_REALLOC(block, size_t{1} << 40), block);
    EXPECT_EQ(MemoryManager::Grow(block, 8, __FILE__, __LINE__), block);
    for (int i = 0; i < 24; ++i)
        ASSERT_EQ(block[i], 0x5A);
    EXPECT_TRUE(MemoryManager::IsAllocated(block));
    MemoryManager::Free(block);
}

TEST_F(MemoryManagerTest, ResizingABlockItDidNotMakeStopsTheProgram)
{
    static uint64_t foreign[8] = {};
    // The pointer is 32 bytes into the array, so a look at the header position stays inside it and
    // finds zeros instead of the fixed header words.
    EXPECT_DEATH(TK_REALLOC(&foreign[4], 128), "");
}

// A registered pool's elements start at the first multiple of their size past the block's header; one element's
// room is kept back, so the block holds one element less than it has room for.
TEST(Bucket, ARegisteredPoolHoldsTheElementsOfItsBlocksOnly)
{
    static CBucket<64u, 4096u, true> pool;
    constexpr int perBlock = CBucket<64u, 4096u, true>::ELEMENTS_PER_BLOCK;
    auto* first = static_cast<uint8_t*>(pool.Alloc(false));
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(IsAlignedTo(first, 64));
    std::vector<uint8_t*> taken{first};
    for (int i = 1; i < perBlock; ++i)
        taken.push_back(static_cast<uint8_t*>(pool.Alloc(false)));
    uint8_t* last = taken.back();
    // The first block is handed out in address order without gaps, so the last element is perBlock
    // - 1 steps away.
    ASSERT_EQ(last - first, (perBlock - 1) * 64);
    EXPECT_TRUE(pool.Contains(first));
    EXPECT_TRUE(pool.Contains(last));
    // Any byte of an element counts as contained, not just its start. The range ends right after
    // the last element and begins at the first, so the header side is outside.
    EXPECT_TRUE(pool.Contains(last + 63));
    EXPECT_FALSE(pool.Contains(last + 64));
    EXPECT_FALSE(pool.Contains(first - 1));
    int local = 0;
    EXPECT_FALSE(pool.Contains(&local));
    for (uint8_t* element : taken)
        EXPECT_TRUE(pool.Free(element));
    EXPECT_EQ(pool.m_Used, 0);
}

TEST(Bucket, StrayFreeListElementStopsTheProgram)
{
    // The statement runs in a child process, so the replaced list head does not reach the pool
    // that the other test uses. The stray element lies in none of the pool's blocks, which is what
    // CheckFreeList stops on.
    EXPECT_DEATH(
        {
            static uint8_t stray[64] = {};
            s_SmallPool.m_pFreeList = stray;
            s_SmallPool.CheckFreeList();
        },
        "");
}
