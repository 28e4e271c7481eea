/*
 * Offers small helpers that copy environment values and trimmed text into newly allocated strings,
 * and a byte-order query with a fixed answer.
 */
#include "Files/Support/TextUtil.h"

#include "Files/Base/StringValue.h"
#include "Files/Support/MemoryManager.h"

#include <cstdlib>
#include <cstring>

char* String_GetEnvironment(const char* name)
{
    if (name == nullptr) return nullptr;
    return String_Dup(std::getenv(name));
}

bool Support_NeedsByteSwap()
{
    return false;
}

void String_SetTrimmed(char** slot, const char* text)
{
    // The old text is freed first, so text must not point into it.
    MemoryManager::Free(*slot);
    *slot = nullptr;
    if (text == nullptr) return;
    while (*text != '\0' && static_cast<unsigned char>(*text) <= ' ')
        ++text;
    size_t length = std::strlen(text);
    // Text of blanks alone ends as an empty string, not null.
    while (length > 0 && static_cast<unsigned char>(text[length - 1]) <= ' ')
        --length;
    *slot = static_cast<char*>(TK_ALLOC(length + 1));
    std::memcpy(*slot, text, length);
    (*slot)[length] = '\0';
}
