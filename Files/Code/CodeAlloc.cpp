/*
 * Forwards compiled code's allocation calls to the memory manager, adding nothing of its own.
 */
#include "Files/Code/CodeAlloc.h"

#include "Files/Support/MemoryManager.h"

void* Code_Alloc(size_t size)
{
    return TK_ALLOC(size);
}

void* Code_Realloc(void* block, size_t size)
{
    return TK_REALLOC(block, size);
}

void Code_Free(void* block)
{
    TK_FREE(block);
}
