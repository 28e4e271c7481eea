#include "Files/Support/Bucket.h"

#include "Files/Support/MemoryManager.h"

#include <cstdlib>
#include <cstring>
#include <new>

#if defined(TK_SANITIZE)
#include <sanitizer/asan_interface.h>
#define BUCKET_POISON(address, bytes) ASAN_POISON_MEMORY_REGION((address), (bytes))
#define BUCKET_UNPOISON(address, bytes) ASAN_UNPOISON_MEMORY_REGION((address), (bytes))
#else
#define BUCKET_POISON(address, bytes) ((void)(address), (void)(bytes))
#define BUCKET_UNPOISON(address, bytes) ((void)(address), (void)(bytes))
#endif

namespace
{

constexpr uint8_t POOL_FILL_BYTE = 0x78;
constexpr size_t BLOCK_HEADER_BYTES = 16;
constexpr size_t UNREGISTERED_ELEMENTS_OFFSET = 32;

// Address range of one registered pool block: its first and its last byte.
struct SBlockRange
{
    uintptr_t first;
    uintptr_t last;
};

// Sorted by address; kept in the C heap. Guarded by the memory manager's mutex.
SBlockRange* g_pBlockRanges = nullptr;
int g_BlockRangeCount = 0;
int g_BlockRangeCapacity = 0;

void BlockRanges_Insert(uintptr_t first, uintptr_t last)
{
    if (g_BlockRangeCount + 1 >= g_BlockRangeCapacity)
    {
        int capacity = g_BlockRangeCapacity == 0 ? 16 : g_BlockRangeCapacity * 3 / 2;
        auto* grown = static_cast<SBlockRange*>(std::realloc(g_pBlockRanges, sizeof(SBlockRange) * capacity));
        if (grown == nullptr) std::abort();
        g_pBlockRanges = grown;
        g_BlockRangeCapacity = capacity;
    }
    int at = 0;
    while (at < g_BlockRangeCount && g_pBlockRanges[at].first <= first)
        ++at;
    std::memmove(&g_pBlockRanges[at + 1], &g_pBlockRanges[at], sizeof(SBlockRange) * (g_BlockRangeCount - at));
    g_pBlockRanges[at] = {first, last};
    ++g_BlockRangeCount;
}

// The free-list link: the first 8 bytes of a free element. Free elements are poisoned in the sanitizer
// build, so the link is unpoisoned just for the access.
void* Link_Read(void* element)
{
    BUCKET_UNPOISON(element, sizeof(void*));
    void* next;
    std::memcpy(&next, element, sizeof next);
    BUCKET_POISON(element, sizeof(void*));
    return next;
}

uint8_t* Block_FirstElement(uint8_t* block, unsigned elementSize, bool registered)
{
    if (!registered) return block + UNREGISTERED_ELEMENTS_OFFSET;
    // The first multiple of the element size above the header, so that elements are aligned to their size.
    uintptr_t afterHeader = reinterpret_cast<uintptr_t>(block) + BLOCK_HEADER_BYTES;
    uintptr_t first = (afterHeader / elementSize + 1) * elementSize;
    return reinterpret_cast<uint8_t*>(first);
}

size_t Block_TotalBytes(unsigned elementSize, unsigned blockBytes, bool registered)
{
    return registered ? blockBytes + BLOCK_HEADER_BYTES + elementSize : blockBytes + UNREGISTERED_ELEMENTS_OFFSET;
}

[[noreturn]] void Bucket_StrayElement()
{
    MemoryManager::NoteMemoryFailure();
    __builtin_trap();
}

} // namespace

int64_t g_BucketCheckedElements = 0;

CVariableCellPool g_VariableCellPool;
CVMStackPool g_VMStackPool;

CBucketBase* Bucket_FindOwner(const void* address)
{
    // The table read as one sorted run of addresses first0, last0, first1, last1, ...: the lower bound of the address
    // falls on an odd position exactly when the address lies after a block's first byte and not after its last.
    uintptr_t key = reinterpret_cast<uintptr_t>(address);
    int low = 0;
    int high = g_BlockRangeCount * 2;
    while (low < high)
    {
        int mid = (low + high) / 2;
        const SBlockRange& range = g_pBlockRanges[mid / 2];
        uintptr_t value = (mid % 2 == 0) ? range.first : range.last;
        if (value < key)
            low = mid + 1;
        else
            high = mid;
    }
    if (low % 2 == 0) return nullptr;
    auto* header = reinterpret_cast<CBucketBase**>(g_pBlockRanges[low / 2].first);
    return header[1];
}

void CBucketBase::Init()
{
    m_pBlocks = nullptr;
    m_pFreeList = nullptr;
    m_pFresh = nullptr;
    m_FreshLeft = 0;
    m_Used = 0;
    m_Free = 0;
}

void* CBucketBase::PopElement(unsigned elementSize, unsigned blockBytes, bool registered, bool clear)
{
    void* element = m_pFreeList;
    if (element != nullptr)
    {
        BUCKET_UNPOISON(element, elementSize);
        std::memcpy(&m_pFreeList, element, sizeof(void*));
    }
    else
    {
        if (m_FreshLeft == 0)
        {
            size_t total = Block_TotalBytes(elementSize, blockBytes, registered);
            auto* block = new (std::nothrow) uint8_t[total];
            if (block == nullptr) return nullptr;
            reinterpret_cast<void**>(block)[0] = m_pBlocks;
            m_pBlocks = block;
            if (registered)
            {
                reinterpret_cast<CBucketBase**>(block)[1] = this;
                uintptr_t first = reinterpret_cast<uintptr_t>(block);
                BlockRanges_Insert(first, first + total - 1);
            }
            else
            {
                MemoryManager::NotePoolBlock(total, elementSize);
            }
            // The elements are filled as they are handed out, so a block's untouched pages cost nothing.
            m_pFresh = Block_FirstElement(block, elementSize, registered);
            m_FreshLeft = static_cast<int>(blockBytes / elementSize) - 1;
            m_Free += m_FreshLeft;
            BUCKET_POISON(m_pFresh, static_cast<size_t>(m_FreshLeft) * elementSize);
        }
        element = m_pFresh;
        m_pFresh += elementSize;
        --m_FreshLeft;
        BUCKET_UNPOISON(element, elementSize);
        if (!clear) std::memset(element, POOL_FILL_BYTE, elementSize);
    }
    --m_Free;
    ++m_Used;
    if (clear) std::memset(element, 0, elementSize);
    return element;
}

void CBucketBase::PushElement(void* element, unsigned elementSize)
{
#if defined(TK_SANITIZE)
    // A poisoned element is already free: touching it makes the sanitizer report the double free with its stacks.
    if (__asan_address_is_poisoned(element)) (void)*static_cast<volatile char*>(element);
#endif
    std::memcpy(element, &m_pFreeList, sizeof(void*));
    BUCKET_POISON(element, elementSize);
    m_pFreeList = element;
    --m_Used;
    ++m_Free;
}

bool CBucketBase::HoldsElement(const void* element, unsigned elementSize, unsigned blockBytes, bool registered) const
{
    auto address = reinterpret_cast<uintptr_t>(element);
    for (void* block = m_pBlocks; block != nullptr; block = *static_cast<void**>(block))
    {
        uintptr_t first;
        uintptr_t end;
        if (registered)
        {
            first = reinterpret_cast<uintptr_t>(Block_FirstElement(static_cast<uint8_t*>(block), elementSize, true));
            end = first + static_cast<uintptr_t>(blockBytes / elementSize - 1) * elementSize;
        }
        else
        {
            first = reinterpret_cast<uintptr_t>(block) + BLOCK_HEADER_BYTES;
            end = first + blockBytes;
        }
        if (address >= first && address < end) return true;
    }
    return false;
}

void CBucketBase::CheckFreeListOf(unsigned elementSize, unsigned blockBytes, bool registered)
{
    if (m_pFreeList != nullptr && m_pBlocks == nullptr) Bucket_StrayElement();
    for (void* element = m_pFreeList; element != nullptr; element = Link_Read(element))
    {
        ++g_BucketCheckedElements;
        if (!HoldsElement(element, elementSize, blockBytes, registered)) Bucket_StrayElement();
    }
}
