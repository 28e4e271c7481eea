#pragma once

#include <cstddef>
#include <cstdint>

// Fixed-size block pools. A pool takes memory in large blocks and hands out equal elements: first from a free list of
// returned elements, threaded through the first 8 bytes of each, then the newest block's elements not yet handed out,
// in address order. An element is filled (or cleared) when first handed out, so the pages of a block that nothing has
// used yet stay untouched. Blocks are never returned to the heap.
//
// Registered pools serve the memory manager's small size classes: each block records its owning pool in its header and
// its address range in the block-range table, so that MemoryManager::Free can find the pool of any element.
// Unregistered pools (the variable cells of script objects, the interpreter's stack blocks) are used directly by their
// one user on the main thread and are not locked.
//
// In the sanitizer build free elements are poisoned, so a read or write through a stale element pointer is reported.
class CBucketBase
{
public:
    virtual void Init();
    // Checks that every free element lies in one of the pool's blocks; stops the program when one does not.
    virtual void CheckFreeList() = 0;
    virtual int GetSize() = 0;
    // Returns an element to the free list; false (and nothing done) when an unregistered pool does not hold it.
    virtual bool Free(void* element) = 0;

    void* m_pBlocks = nullptr;   // most recent block first; each block's first word links to the next
    void* m_pFreeList = nullptr; // returned elements, linked through their first 8 bytes
    uint8_t* m_pFresh = nullptr; // the newest block's next element never handed out
    int m_FreshLeft = 0;         // elements of the newest block never handed out (counted in m_Free too)
    int m_Used = 0;
    int m_Free = 0;

protected:
    constexpr CBucketBase() = default;
    ~CBucketBase() = default;

    void* PopElement(unsigned elementSize, unsigned blockBytes, bool registered, bool clear);
    void PushElement(void* element, unsigned elementSize);
    bool HoldsElement(const void* element, unsigned elementSize, unsigned blockBytes, bool registered) const;
    void CheckFreeListOf(unsigned elementSize, unsigned blockBytes, bool registered);
};

template <unsigned ElementSize, unsigned BlockBytes, bool Registered> class CBucket final : public CBucketBase
{
    static_assert(ElementSize >= 8 && ElementSize % 8 == 0, "elements hold the free-list link");

public:
    static constexpr int ELEMENTS_PER_BLOCK = static_cast<int>(BlockBytes / ElementSize) - 1;

    constexpr CBucket() = default;

    void CheckFreeList() override { CheckFreeListOf(ElementSize, BlockBytes, Registered); }
    int GetSize() override { return static_cast<int>(ElementSize); }
    bool Free(void* element) override
    {
        if (!Registered && !HoldsElement(element, ElementSize, BlockBytes, Registered)) return false;
        PushElement(element, ElementSize);
        return true;
    }

    // Takes an element, creating a block first when none is free; clears the whole element when asked.
    void* Alloc(bool clear) { return PopElement(ElementSize, BlockBytes, Registered, clear); }
    // True when the element lies inside one of this pool's blocks.
    bool Contains(const void* element) const { return HoldsElement(element, ElementSize, BlockBytes, Registered); }
};

// The registered pool whose block holds the address, or null (bisection of the block-range table). The caller holds
// the memory manager's mutex.
CBucketBase* Bucket_FindOwner(const void* address);

// Number of free elements looked at by all free-list checks so far.
extern int64_t g_BucketCheckedElements;

// The unregistered pools: variable cells of script objects and the interpreter's stack blocks.
using CVariableCellPool = CBucket<16u, 1048576u, false>;
using CVMStackPool = CBucket<32768u, 1048576u, false>;
extern CVariableCellPool g_VariableCellPool;
extern CVMStackPool g_VMStackPool;
