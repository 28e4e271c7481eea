/*
 * Converts between a stream's bytes and hex text, two digits per byte with the high half first.
 * Writing covers the bytes before the current position; reading replaces the stream's contents and
 * rewinds it to the start.
 */
#include "Files/Base/HexText.h"

#include "Files/Base/Stream.h"
#include "Files/Support/MemoryManager.h"

#include <algorithm>
#include <cstring>

char Hex_Digit(int n)
{
    return "0123456789ABCDEF"[n & 15];
}

bool Hex_IsDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

int Hex_Value(char c)
{
    // Letters have bit 0x40 set: 'A' is 0x41, giving 9 + 1 = 10, while '7' is 0x37, giving 7.
    return ((c & 0x40) ? 9 : 0) + (c & 15);
}

void CStream::ToHexString(char** out)
{
    const int64_t count = std::min(m_position, m_size);
    if (count <= 0 || m_pData == nullptr)
    {
        *out = nullptr;
        return;
    }
    char* text = static_cast<char*>(TK_ALLOC(2 * count + 1));
    for (int64_t i = 0; i < count; ++i)
    {
        text[2 * i] = Hex_Digit(m_pData[i] >> 4);
        text[2 * i + 1] = Hex_Digit(m_pData[i]);
    }
    text[2 * count] = '\0';
    *out = text;
}

void CStream::FromHexString(const char* text)
{
    if (text == nullptr || *text == '\0') return;
    const size_t length = std::strlen(text);
    int64_t pairs = 0;
    for (size_t i = 0; i + 1 < length; i += 2)
        if (Hex_IsDigit(text[i]) && Hex_IsDigit(text[i + 1])) ++pairs;
    // An external buffer's pointer is dropped first, so the reallocation starts from null and
    // leaves that buffer alone.
    if (m_external)
    {
        m_pData = nullptr;
        m_external = 0;
    }
    m_pData = static_cast<uint8_t*>(TK_REALLOC(m_pData, pairs > 0 ? pairs : 1));
    m_size = pairs;
    m_position = 0;
    // The first n pairs of the text are decoded, valid or not, as the count allows.
    for (int64_t i = 0; i < pairs; ++i)
        m_pData[i] = static_cast<uint8_t>(Hex_Value(text[2 * i]) * 16 + Hex_Value(text[2 * i + 1]));
}
