#pragma once

#include <cstddef>
#include <cstdint>

// The runner's tracked allocator. Sizes 1 to 256 and exactly 16384 come from fixed-size pools once the manager is
// enabled; every other size is a C heap block behind a 32-byte header that lets the manager recognise and size its own
// blocks. The source file and line of a request are accepted but not kept. All operations are thread-safe under
// "MemoryManagerMutex", the innermost lock of the system.
class MemoryManager
{
public:
    // Enables the pools and sets the C heap to keep freed memory for reuse; creates the mutex if no operation has yet.
    static void Init();

    // A block of at least size bytes, cleared when asked; null for size 0 or when the heap refuses.
    static void* Alloc(size_t size, const char* file, int line, bool clear);
    // Releases a block of any kind the manager hands out; null is ignored; other addresses go to the C heap's free.
    static void Free(void* block);
    // Keeps the block when it is large enough (blocks never shrink), else moves its bytes into a new cleared block.
    // A null block gives a new cleared block. An address the manager did not hand out stops the program. When the new
    // block cannot be had the result is null and the old block stays valid.
    static void* ReAlloc(void* block, size_t size, const char* file, int line);
    // ReAlloc of the block held by the variable, storing the result back into it.
    template <typename T> static void Resize(T*& variable, size_t size, const char* file, int line)
    {
        variable = static_cast<T*>(ReAlloc(variable, size, file, line));
    }
    // ReAlloc that leaves the bytes past the old size as they happen to be: for callers that write them before
    // reading them.
    static void* Grow(void* block, size_t size, const char* file, int line);
    template <typename T> static void GrowVariable(T*& variable, size_t size, const char* file, int line)
    {
        variable = static_cast<T*>(Grow(variable, size, file, line));
    }
    // A heap block whose address is a multiple of alignment (a power of two up to 8192); null for size 0 or a bad
    // alignment. Released with Free.
    static void* AllocAligned(size_t size, size_t alignment, bool clear);
    // True for a heap block or an aligned block of the manager; false for pool elements and foreign addresses.
    static bool IsAllocated(const void* block);

    // Prints the heap total to the debug console.
    static void DumpMemory();
    static void MarkFrame();
    static void MarkMainLoop();
    // Allocation labels ("string copy", "Array Set Value", ...) bracket requests; they are not recorded.
    static void PushTag(const char* label);
    static void PopTag();
    // Appends an event text to the memory trace; no trace is opened in this system, so it returns at once.
    static void LogEvent(const char* format, ...) __attribute__((format(printf, 1, 2)));
    // The trace's number for a name: the same name always gets the same number, new names count up from 0.
    static int NameId(const char* name);
    // Called when an unregistered pool creates a block.
    static void NotePoolBlock(size_t blockBytes, size_t elementSize);

    static bool IsEnabled();
    static int64_t TotalHeapBytes();
    static int HeapBlockCount();
    static int FrameCount();
    static bool HasMemoryFailure();
    static void NoteMemoryFailure();
};

// Requests that name their place in the source.
#define TK_ALLOC(size) MemoryManager::Alloc((size), __FILE__, __LINE__, false)
#define TK_ALLOC_CLEAR(size) MemoryManager::Alloc((size), __FILE__, __LINE__, true)
#define TK_REALLOC(block, size) MemoryManager::ReAlloc((block), (size), __FILE__, __LINE__)
#define TK_RESIZE(variable, size) MemoryManager::Resize((variable), (size), __FILE__, __LINE__)
#define TK_GROW(variable, size) MemoryManager::GrowVariable((variable), (size), __FILE__, __LINE__)
#define TK_FREE(block) MemoryManager::Free(block)
