#include "Files/Support/MemoryManager.h"

#include "Files/Support/Bucket.h"
#include "Files/Support/Console.h"
#include "Platform/Mutex.h"

#include <cstdlib>
#include <malloc.h>
#include <cstring>

#if defined(TK_SANITIZE)
#include <sanitizer/asan_interface.h>
#endif

namespace
{

constexpr uint32_t HEAP_MARK_1 = 0xDEADC0DE;
constexpr uint32_t HEAP_MARK_2 = 0xBAADB00B;
constexpr uint32_t ALIGNED_FLAG = 0x80000000u;
constexpr uint32_t ALIGNED_MAX_DISTANCE = 8191;
constexpr size_t POOL_LARGEST_SMALL_CLASS = 256;
constexpr size_t POOL_PAGE_CLASS = 16384;

// The 32 bytes in front of every heap block's user bytes.
struct SHeapHeader
{
    uint32_t size;
    uint32_t mark1;
    uint32_t mark2;
    uint32_t unset1;
    uint64_t zero;
    uint64_t unset2;
};
static_assert(sizeof(SHeapHeader) == 32);

CBucket<8u, 131072u, true> g_Pool8;
CBucket<16u, 262144u, true> g_Pool16;
CBucket<32u, 262144u, true> g_Pool32;
CBucket<64u, 524288u, true> g_Pool64;
CBucket<128u, 524288u, true> g_Pool128;
CBucket<256u, 1048576u, true> g_Pool256;
CBucket<16384u, 262144u, true> g_Pool16384;

bool g_bEnabled = false;
bool g_bPoolsInitialised = false;
bool g_bMemoryFailure = false;
int64_t g_TotalHeapBytes = 0;
int g_HeapBlockCount = 0;
int g_FrameCount = 0;

Mutex* MemoryManager_Mutex()
{
    static Mutex* mutex = new Mutex(MUTEX_NAME_MEMORY_MANAGER);
    return mutex;
}

// Holds "MemoryManagerMutex" for one scope.
class CMemoryLock
{
public:
    CMemoryLock() : m_pMutex(MemoryManager_Mutex()) { m_pMutex->Lock(); }
    ~CMemoryLock() { m_pMutex->Unlock(); }
    CMemoryLock(const CMemoryLock&) = delete;
    CMemoryLock& operator=(const CMemoryLock&) = delete;

private:
    Mutex* m_pMutex;
};

// Reads 4 bytes at an address that may lie in memory the sanitizer guards (a C heap block's redzone, a free pool
// element): such bytes are never one of our marks, so they read as absent instead of raising a report.
bool Word_Read(const uint8_t* address, uint32_t* value)
{
#if defined(TK_SANITIZE)
    if (__asan_region_is_poisoned(const_cast<uint8_t*>(address), sizeof(uint32_t)) != nullptr) return false;
#endif
    std::memcpy(value, address, sizeof(uint32_t));
    return true;
}

bool Heap_HasMarks(const void* block)
{
    const auto* user = static_cast<const uint8_t*>(block);
    uint32_t mark1;
    uint32_t mark2;
    return Word_Read(user - 28, &mark1) && mark1 == HEAP_MARK_1 && Word_Read(user - 24, &mark2) && mark2 == HEAP_MARK_2;
}

// The heap block under an aligned block, or null when the address is not one.
void* Aligned_Underlying(const void* block)
{
    const auto* user = static_cast<const uint8_t*>(block);
    uint32_t word;
    if (!Word_Read(user - 4, &word) || (word & ALIGNED_FLAG) == 0) return nullptr;
    uint32_t distance = word & ~ALIGNED_FLAG;
    if (distance == 0 || distance > ALIGNED_MAX_DISTANCE) return nullptr;
    void* underlying = const_cast<uint8_t*>(user - distance);
    return Heap_HasMarks(underlying) ? underlying : nullptr;
}

SHeapHeader* Heap_Header(void* block)
{
    return reinterpret_cast<SHeapHeader*>(static_cast<uint8_t*>(block) - sizeof(SHeapHeader));
}

void* Heap_Alloc(size_t size)
{
    // The header keeps the size in 32 bits.
    if (size > UINT32_MAX - sizeof(SHeapHeader)) return nullptr;
    auto* header = static_cast<SHeapHeader*>(std::malloc(size + sizeof(SHeapHeader)));
    if (header == nullptr) return nullptr;
    header->size = static_cast<uint32_t>(size);
    header->mark1 = HEAP_MARK_1;
    header->mark2 = HEAP_MARK_2;
    header->zero = 0;
    g_TotalHeapBytes += static_cast<int64_t>(size);
    ++g_HeapBlockCount;
    return header + 1;
}

void Heap_Free(void* block)
{
    SHeapHeader* header = Heap_Header(block);
    g_TotalHeapBytes -= header->size;
    --g_HeapBlockCount;
    // A stale header must not be taken for a live one by a later look at the same bytes.
    header->mark1 = 0;
    header->mark2 = 0;
    std::free(header);
}

bool Pool_Serves(size_t size)
{
    return g_bEnabled && ((size >= 1 && size <= POOL_LARGEST_SMALL_CLASS) || size == POOL_PAGE_CLASS);
}

void* Pool_Alloc(size_t size, bool clear)
{
    if (!g_bPoolsInitialised)
    {
        CBucketBase* pools[] = {&g_Pool8, &g_Pool16, &g_Pool32, &g_Pool64, &g_Pool128, &g_Pool256, &g_Pool16384};
        for (CBucketBase* pool : pools)
            pool->Init();
        g_bPoolsInitialised = true;
    }
    if (size <= 8) return g_Pool8.Alloc(clear);
    if (size <= 16) return g_Pool16.Alloc(clear);
    if (size <= 32) return g_Pool32.Alloc(clear);
    if (size <= 64) return g_Pool64.Alloc(clear);
    if (size <= 128) return g_Pool128.Alloc(clear);
    if (size <= 256) return g_Pool256.Alloc(clear);
    return g_Pool16384.Alloc(clear);
}

// The trace's numbering of names. No trace is ever opened, so the table only keeps the numbers stable.
class CNameTable
{
public:
    constexpr CNameTable() = default;
    ~CNameTable()
    {
        for (int i = 0; i < m_Count; ++i)
            std::free(m_ppNames[i]);
        std::free(m_ppNames);
    }
    CNameTable(const CNameTable&) = delete;
    CNameTable& operator=(const CNameTable&) = delete;

    int Find(const char* name)
    {
        for (int i = 0; i < m_Count; ++i)
            if (std::strcmp(m_ppNames[i], name) == 0) return i;
        if (m_Count == m_Capacity)
        {
            int capacity = m_Capacity == 0 ? 8 : m_Capacity * 2;
            auto** grown = static_cast<char**>(std::realloc(m_ppNames, sizeof(char*) * capacity));
            if (grown == nullptr) return -1;
            m_ppNames = grown;
            m_Capacity = capacity;
        }
        char* copy = strdup(name);
        if (copy == nullptr) return -1;
        m_ppNames[m_Count] = copy;
        return m_Count++;
    }

private:
    char** m_ppNames = nullptr;
    int m_Count = 0;
    int m_Capacity = 0;
};

CNameTable g_TraceNames;

} // namespace

void MemoryManager::Init()
{
    CMemoryLock lock;
    g_bEnabled = true;
    // The C heap keeps what the game frees for its next requests: blocks below 32 MB come from the heap rather than
    // from mappings of their own, and up to 64 MB of free space at its top stays mapped. Large arrays and buffers
    // made and dropped every frame then reuse memory instead of faulting fresh pages in each time.
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 64 << 20);
}

void* MemoryManager::Alloc(size_t size, const char* /*file*/, int /*line*/, bool clear)
{
    if (size == 0) return nullptr;
    CMemoryLock lock;
    if (Pool_Serves(size)) return Pool_Alloc(size, clear);
    void* block = Heap_Alloc(size);
    if (block != nullptr && clear) std::memset(block, 0, size);
    return block;
}

void MemoryManager::Free(void* block)
{
    if (block == nullptr) return;
    CMemoryLock lock;
    CBucketBase* pool = Bucket_FindOwner(block);
    if (pool != nullptr && pool->Free(block)) return;
    if (Heap_HasMarks(block))
    {
        Heap_Free(block);
        return;
    }
    if (void* underlying = Aligned_Underlying(block))
    {
        Heap_Free(underlying);
        return;
    }
    std::free(block);
}

namespace
{
// ReAlloc, with the bytes past the old size cleared or left as they are.
void* Resized(void* block, size_t size, const char* file, int line, bool clear)
{
    if (block == nullptr) return size == 0 ? nullptr : MemoryManager::Alloc(size, file, line, clear);
    CMemoryLock lock;
    size_t current;
    if (CBucketBase* pool = Bucket_FindOwner(block))
        current = static_cast<size_t>(pool->GetSize());
    else if (Heap_HasMarks(block))
        current = Heap_Header(block)->size;
    else if (Aligned_Underlying(block) != nullptr)
        return block;
    else
    {
        DebugConsole->Output("Why are we reallocing a block that we didn't alloc?!\n");
        std::abort();
    }
    if (current >= size) return block;
    // When asked, the grown block is cleared whole and the old bytes are copied over it; clearing only the bytes
    // past the old block's size left cells of a grown array row unset.
    void* grown = MemoryManager::Alloc(size, file, line, clear);
    if (grown == nullptr) return nullptr;
    std::memcpy(grown, block, current);
    MemoryManager::Free(block);
    return grown;
}
} // namespace

void* MemoryManager::ReAlloc(void* block, size_t size, const char* file, int line)
{
    return Resized(block, size, file, line, true);
}

void* MemoryManager::Grow(void* block, size_t size, const char* file, int line)
{
    return Resized(block, size, file, line, false);
}

void* MemoryManager::AllocAligned(size_t size, size_t alignment, bool clear)
{
    if (size == 0) return nullptr;
    if (alignment == 0 || (alignment & (alignment - 1)) != 0 || alignment > ALIGNED_MAX_DISTANCE + 1) return nullptr;
    if (size > SIZE_MAX - alignment) return nullptr;
    uint8_t* result;
    {
        CMemoryLock lock;
        // Always a heap block: an aligned address must never reach a pool's free list.
        auto* underlying = static_cast<uint8_t*>(Heap_Alloc(size + alignment - 1));
        if (underlying == nullptr) return nullptr;
        auto address = reinterpret_cast<uintptr_t>(underlying);
        result = reinterpret_cast<uint8_t*>((address + alignment - 1) & ~(uintptr_t{alignment} - 1));
        auto distance = static_cast<uint32_t>(result - underlying);
        if (distance != 0)
        {
            // Clearing the gap keeps old bytes from looking like heap-block marks in front of the result.
            std::memset(underlying, 0, distance - sizeof(uint32_t));
            uint32_t word = distance | ALIGNED_FLAG;
            std::memcpy(result - sizeof(uint32_t), &word, sizeof word);
        }
    }
    if (clear) std::memset(result, 0, size);
    return result;
}

bool MemoryManager::IsAllocated(const void* block)
{
    if (block == nullptr) return false;
    CMemoryLock lock;
    return Heap_HasMarks(block) || Aligned_Underlying(block) != nullptr;
}

void MemoryManager::DumpMemory()
{
    DebugConsole->Output("Total memory used = %d(0x%08lx) bytes\n", static_cast<int>(g_TotalHeapBytes),
                         static_cast<unsigned long>(g_TotalHeapBytes));
}

void MemoryManager::MarkFrame()
{
    ++g_FrameCount;
}

void MemoryManager::MarkMainLoop() {}

void MemoryManager::PushTag(const char* /*label*/) {}

void MemoryManager::PopTag() {}

void MemoryManager::LogEvent(const char* /*format*/, ...) {}

int MemoryManager::NameId(const char* name)
{
    if (name == nullptr) return -1;
    CMemoryLock lock;
    return g_TraceNames.Find(name);
}

void MemoryManager::NotePoolBlock(size_t /*blockBytes*/, size_t /*elementSize*/) {}

bool MemoryManager::IsEnabled()
{
    return g_bEnabled;
}

int64_t MemoryManager::TotalHeapBytes()
{
    CMemoryLock lock;
    return g_TotalHeapBytes;
}

int MemoryManager::HeapBlockCount()
{
    CMemoryLock lock;
    return g_HeapBlockCount;
}

int MemoryManager::FrameCount()
{
    return g_FrameCount;
}

bool MemoryManager::HasMemoryFailure()
{
    return g_bMemoryFailure;
}

void MemoryManager::NoteMemoryFailure()
{
    g_bMemoryFailure = true;
}
