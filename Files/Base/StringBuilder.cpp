/*
 * Collects text in one block that Reserve enlarges. Values and integers are first turned into text
 * and then pass through Append, which copies the bytes with their NUL and advances the length.
 * Reserve leaves the length unchanged.
 */
#include "Files/Base/StringBuilder.h"

#include "Files/Base/CoreHooks.h"
#include "Files/Base/RValueConvert.h"
#include "Files/Support/Console.h"

#include <cstring>

CStringBuilder::~CStringBuilder()
{
    Free();
}

void CStringBuilder::Free()
{
    CoreHooks().Code_Free(m_pBuffer);
    m_pBuffer = nullptr;
    m_Capacity = 0;
    m_Length = 0;
}

char* CStringBuilder::Reserve(int n)
{
    if (m_Capacity - 1 - m_Length < n)
    {
        // With capacity 30, length 25 and n 10, only 4 bytes are free, so the capacity becomes 45.
        // Appending "abc" to an empty builder asks for 4 and gets 6.
        int capacity = (m_Capacity != 0 ? m_Capacity : n) * 3 / 2;
        if (capacity < m_Length + n) capacity = (m_Length + n) * 3 / 2;
        if (capacity < m_Length + n) capacity = m_Length + n; // n of 1 on an empty builder
        char* block = static_cast<char*>(CoreHooks().Code_Alloc(static_cast<size_t>(capacity)));
        if (m_pBuffer != nullptr) std::memcpy(block, m_pBuffer, static_cast<size_t>(m_Capacity));
        CoreHooks().Code_Free(m_pBuffer);
        m_pBuffer = block;
        m_Capacity = capacity;
    }
    return m_pBuffer + m_Length;
}

void CStringBuilder::Append(const char* text)
{
    if (text == nullptr) return;
    int length = static_cast<int>(std::strlen(text));
    char* position = Reserve(length + 1);
    std::memcpy(position, text, static_cast<size_t>(length) + 1);
    m_Length += length;
}

void CStringBuilder::AppendValue(const RValue& value)
{
    int capacity = 256;
    char* start = static_cast<char*>(CoreHooks().Code_Alloc(static_cast<size_t>(capacity)));
    start[0] = '\0';
    char* end = start;
    // The call receives the addresses of start and capacity and may change them, so start is read
    // again afterwards.
    RValue_AppendText(&start, &end, &capacity, &value);
    Append(start);
    CoreHooks().Code_Free(start);
}

void CStringBuilder::AppendInt(int n)
{
    char digits[34];
    Append(String_IntToBase(n, digits, 10));
}
