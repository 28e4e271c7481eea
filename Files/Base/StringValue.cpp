#include "Files/Base/StringValue.h"

#include "Files/Base/RValue.h"
#include "Files/Base/ValueString.h"
#include "Files/Support/MemoryManager.h"

#include <cstring>

static constexpr const char* STRING_COPY_TAG = "string copy";

char* String_Dup(const char* text)
{
    if (text == nullptr) return nullptr;
    size_t length = std::strlen(text);
    MemoryManager::PushTag(STRING_COPY_TAG);
    auto* copy = static_cast<char*>(TK_ALLOC(length + 1));
    MemoryManager::PopTag();
    if (copy != nullptr) std::memcpy(copy, text, length + 1);
    return copy;
}

char* String_Concat(const char* a, const char* b)
{
    if (a == nullptr) return String_Dup(b);
    if (b == nullptr) return String_Dup(a);
    size_t lengthA = std::strlen(a);
    size_t lengthB = std::strlen(b);
    MemoryManager::PushTag(STRING_COPY_TAG);
    auto* joined = static_cast<char*>(TK_ALLOC(lengthA + lengthB + 1));
    MemoryManager::PopTag();
    if (joined == nullptr) return nullptr;
    std::memcpy(joined, a, lengthA);
    std::memcpy(joined + lengthA, b, lengthB + 1);
    return joined;
}

int String_LengthWithin(const char* bytes, int n)
{
    if (n <= 0) return n;
    const void* zero = std::memchr(bytes, 0, static_cast<size_t>(n));
    return zero == nullptr ? n : static_cast<int>(static_cast<const char*>(zero) - bytes);
}

void RValue_CreateString(RValue* cell, const char* text)
{
    cell->pString = new CValueString(text);
    cell->kind = KIND_STRING;
}

void RValue_SetString(RValue* cell, const char* text)
{
    // The record is made before the release, so a text that lives in the cell's own old string is still readable.
    auto* record = new CValueString(text);
    RValue_Release(cell);
    cell->pString = record;
    cell->kind = KIND_STRING;
}

void RValue_SetStringRecord(RValue* cell, CValueString* record)
{
    // The new reference is taken first, so a cell given its own record does not free it in the release.
    if (record != nullptr) record->AddRef();
    RValue_Release(cell);
    cell->pString = record;
    cell->kind = KIND_STRING;
}
