/*
 * Copies a C string into a block from the memory manager.
 */
#include "Files/Pending/Pending_StringValue.h"

#include "Files/Support/MemoryManager.h"

#include <cstring>

char* String_Dup(const char* text)
{
    if (text == nullptr) return nullptr;
    // The extra byte holds the terminator, so "abc" takes 4 bytes.
    size_t size = std::strlen(text) + 1;
    auto* copy = static_cast<char*>(MemoryManager::Alloc(size, __FILE__, __LINE__, false));
    // A failed allocation skips the copy and returns null.
    if (copy != nullptr) std::memcpy(copy, text, size);
    return copy;
}
