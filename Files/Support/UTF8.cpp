/*
 * Walks NUL-terminated text one character at a time. CharBytes decides where a character ends and
 * UTF8_DecodeAt what it is worth; UTF8_DecodeChar joins the two, and the counting, comparing,
 * searching and stripping loops all advance through it, so they agree on character boundaries.
 * Encoding and copying write into buffers that the caller must have made large enough, while
 * UTF8_StripNonASCII allocates its result.
 */
#include "Files/Support/UTF8.h"

#include "Files/Support/MemoryManager.h"

#include <cwctype>

namespace
{
// Bytes of the character at p by its lead byte, fewer when the terminator comes first.
int CharBytes(const unsigned char* p)
{
    const unsigned lead = p[0];
    if ((lead & 0x80) == 0) return 1;
    const int wanted = (lead & 0x20) != 0 ? 3 : 2;
    int n = 1;
    // Each byte is tested before it is counted, so a three-byte lead followed by one byte and the
    // NUL gives 2.
    while (n < wanted && p[n] != 0)
        ++n;
    return n;
}
} // namespace

uint16_t UTF8_DecodeAt(const char* p)
{
    const unsigned char* b = reinterpret_cast<const unsigned char*>(p);
    const unsigned lead = b[0];
    if ((lead & 0x80) == 0) return static_cast<uint16_t>(lead);
    const int n = CharBytes(b);
    const unsigned b1 = n > 1 ? b[1] : 0;
    if ((lead & 0x20) == 0) return static_cast<uint16_t>(((lead & 0x1F) << 6) + (b1 & 0x3F));
    const unsigned b2 = n > 2 ? b[2] : 0;
    // The bytes E2 82 AC give 0x2000 + 0x80 + 0x2C = 0x20AC.
    return static_cast<uint16_t>(((lead & 0x0F) << 12) + ((b1 & 0x3F) << 6) + (b2 & 0x3F));
}

uint16_t UTF8_DecodeChar(const char** cursor)
{
    const uint16_t c = UTF8_DecodeAt(*cursor);
    // At the terminator the cursor stays put, so another call returns 0 again instead of reading
    // beyond the text.
    if (**cursor != 0) *cursor += CharBytes(reinterpret_cast<const unsigned char*>(*cursor));
    return c;
}

void UTF8_EncodeChar(char** cursor, uint32_t c)
{
    // Dropping the high bits first keeps the result within three bytes: 0x1F600 is written as
    // 0xF600.
    c &= 0xFFFF;
    char* out = *cursor;
    if (c < 0x80)
        *out++ = static_cast<char>(c);
    else if (c < 0x800)
    {
        *out++ = static_cast<char>(0xC0 + ((c >> 6) & 0x1F));
        *out++ = static_cast<char>(0x80 + (c & 0x3F));
    }
    else
    {
        *out++ = static_cast<char>(0xE0 + ((c >> 12) & 0x0F));
        *out++ = static_cast<char>(0x80 + ((c >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 + (c & 0x3F));
    }
    *cursor = out;
}

int UTF8_CharSize(uint32_t c)
{
    // Agrees with what UTF8_EncodeChar writes for c up to 0xFFFF; c is not masked here.
    return c < 0x80 ? 1 : c < 0x800 ? 2 : 3;
}

int UTF8_Length(const char* text)
{
    int n = 0;
    if (text == nullptr) return 0;
    while (*text != 0)
    {
        UTF8_DecodeChar(&text);
        ++n;
    }
    return n;
}

const char* UTF8_Skip(const char* text, int skip)
{
    while (skip-- > 0 && *text != 0)
        UTF8_DecodeChar(&text);
    return text;
}

void UTF8_Copy(char* destination, const char* source)
{
    while ((*destination++ = *source++) != 0)
    {
    }
}

int UTF8_Compare(const char* a, const char* b)
{
    for (;;)
    {
        const int ca = UTF8_DecodeChar(&a), cb = UTF8_DecodeChar(&b);
        if (ca != cb) return ca - cb;
        if (ca == 0) return 0;
    }
}

int UTF8_CompareNoCase(const char* a, const char* b)
{
    for (;;)
    {
        const int ca = UTF8_DecodeChar(&a), cb = UTF8_DecodeChar(&b);
        // Only the test for a difference ignores case. "a" against "B" returns 97 - 66 = 31, so
        // the sign need not follow alphabetical order.
        if (std::towlower(static_cast<wint_t>(ca)) != std::towlower(static_cast<wint_t>(cb))) return ca - cb;
        if (ca == 0) return 0;
    }
}

int UTF8_CompareN(const char* a, const char* b, int n)
{
    // An n of 0 compares nothing and returns 0, which is how UTF8_Find matches an empty pattern.
    for (int i = 0; i < n; ++i)
    {
        const int ca = UTF8_DecodeChar(&a), cb = UTF8_DecodeChar(&b);
        if (ca != cb) return ca - cb;
        if (ca == 0) return 0;
    }
    return 0;
}

const char* UTF8_Find(const char* text, const char* pattern)
{
    if (text == nullptr || pattern == nullptr || *text == 0) return nullptr;
    // Counted in characters, not bytes, because UTF8_CompareN counts that way.
    const int p = UTF8_Length(pattern);
    while (*text != 0)
    {
        if (UTF8_CompareN(text, pattern, p) == 0) return text;
        UTF8_DecodeChar(&text);
    }
    return nullptr;
}

const char* UTF8_FindLastOf2(const char* text, uint32_t c1, uint32_t c2)
{
    if (text == nullptr) return nullptr;
    const char* found = nullptr;
    while (*text != 0)
    {
        // Saved before decoding, which moves text past the character.
        const char* at = text;
        const uint32_t c = UTF8_DecodeChar(&text);
        if (c == c1 || c == c2) found = at;
    }
    return found;
}

char* UTF8_StripNonASCII(const char* text)
{
    if (text == nullptr || *text == 0) return nullptr;
    int count = 0;
    for (const char* p = text; *p != 0;)
        if (UTF8_DecodeChar(&p) < 0x80) ++count;
    // The first pass counted the characters to keep, so the buffer fits exactly; both passes must
    // use the same test.
    char* out = static_cast<char*>(MemoryManager::Alloc(count + 1, __FILE__, __LINE__, true));
    char* w = out;
    for (const char* p = text; *p != 0;)
    {
        const uint16_t c = UTF8_DecodeChar(&p);
        if (c < 0x80) *w++ = static_cast<char>(c);
    }
    *w = 0;
    return out;
}
