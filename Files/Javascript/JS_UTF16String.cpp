/*
 * Converts between the UTF-8 of script strings and the UTF-16 units that ECMAScript positions
 * count. Going in, the C_UTF16String constructor runs JS_UTF8_Decode over the text twice, once to
 * size its block and once to fill it, splitting code points from 0x10000 up into surrogate pairs.
 * Going out, JS_UTF16_AppendAsUTF8 joins such pairs again and passes each code point to
 * JS_UTF8_AppendCodePoint. Zero is the end mark in both directions, so no text carries an embedded
 * NUL through.
 */
#include "Files/Javascript/JS_UTF16String.h"

#include "Files/Support/MemoryManager.h"

uint32_t JS_UTF8_Decode(const char** cursor)
{
    const unsigned char* p = reinterpret_cast<const unsigned char*>(*cursor);
    uint32_t b0 = p[0];
    // The cursor stays on the terminator, so calling again at the end keeps returning 0.
    if (b0 == 0) return 0;
    int continuations = 0;
    uint32_t codePoint = b0;
    if (b0 >= 0x80)
    {
        if ((b0 & 0x20) == 0)
        {
            continuations = 1;
            // The mask strips the lead byte's marker bits once its payload is shifted into place.
            // For E2 82 AC the three-byte case gives 0xE2000 & 0xFFFF = 0x2000, then 0x02 << 6
            // adds 0x80 and 0x2C completes 0x20AC.
            codePoint = (b0 << 6) & 0x7FF;
        }
        else if ((b0 & 0x10) == 0)
        {
            continuations = 2;
            codePoint = (b0 << 12) & 0xFFFF;
        }
        else
        {
            continuations = 3;
            codePoint = (b0 << 18) & 0x1FFFFF;
        }
    }
    int used = 1;
    for (int i = 1; i <= continuations; i++)
    {
        uint32_t b = p[used];
        if (b == 0) break; // the text ends inside the sequence: stop at the terminator
        codePoint |= (b & 0x3F) << (6 * (continuations - i));
        used++;
    }
    *cursor += used;
    return codePoint;
}

void JS_UTF8_AppendCodePoint(std::string& out, uint32_t c)
{
    if (c == 0) return;
    if (c < 0x80)
    {
        out.push_back(static_cast<char>(c));
    }
    else if (c < 0x800)
    {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
    else if (c < 0x10000)
    {
        // Surrogate values also take this branch, which is how a lone one ends up as three bytes.
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
    else
    {
        out.push_back(static_cast<char>(0xF0 | ((c >> 18) & 0x07)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

static bool IsHighSurrogate(uint32_t u)
{
    return u >= 0xD800 && u <= 0xDBFF;
}
static bool IsLowSurrogate(uint32_t u)
{
    return u >= 0xDC00 && u <= 0xDFFF;
}

bool JS_UTF16_AppendAsUTF8(std::string& out, const uint16_t* units, int count)
{
    for (int i = 0; i < count; i++)
    {
        uint32_t u = units[i];
        // What was appended before the zero unit stays in out.
        if (u == 0) return false;
        if (IsHighSurrogate(u) && i + 1 < count)
        {
            uint32_t next = units[i + 1];
            // A high surrogate without its low partner is dropped; the partner-less unit is written next round.
            if (!IsLowSurrogate(next)) continue;
            // D83D DE00 gives 0x3D * 1024 + 0x10000 + 0x200 = 0x1F600; the extra i++ then steps
            // over the low unit already used.
            JS_UTF8_AppendCodePoint(out, (u - 0xD800) * 1024 + 0x10000 + (next - 0xDC00));
            i++;
            continue;
        }
        JS_UTF8_AppendCodePoint(out, u);
    }
    return true;
}

namespace
{
// Whether a byte is ASCII other than the terminator: one code point and one unit by itself.
inline bool IsPlainByte(char b)
{
    // The signed cast makes bytes from 0x80 up negative whatever the platform's plain char is, so
    // one comparison rules out both them and the terminator.
    return static_cast<signed char>(b) > 0;
}
} // namespace

C_UTF16String::C_UTF16String(const char* utf8)
{
    if (utf8 == nullptr) return;
    // Runs of ASCII bytes (most texts are one) are counted and copied in place; the decoder reads the rest. Both
    // passes end at the terminator or at a sequence that decodes to 0.
    int32_t count = 0;
    const char* cursor = utf8;
    for (;;)
    {
        const char* run = cursor;
        while (IsPlainByte(*cursor))
            ++cursor;
        count += static_cast<int32_t>(cursor - run);
        const uint32_t c = JS_UTF8_Decode(&cursor);
        if (c == 0) break;
        count += (c < 0x10000) ? 1 : 2;
    }
    unitCount = count;
    units = static_cast<uint16_t*>(TK_ALLOC_CLEAR(static_cast<size_t>(count) * 2));
    if (units == nullptr)
    {
        // With the count back at 0, UnitAt answers 0 for each index instead of reading through the
        // null block.
        unitCount = 0;
        return;
    }
    cursor = utf8;
    int32_t n = 0;
    while (n < count)
    {
        while (n < count && IsPlainByte(*cursor))
            units[n++] = static_cast<uint16_t>(*cursor++);
        if (n == count) break;
        const uint32_t c = JS_UTF8_Decode(&cursor);
        if (c == 0) break;
        if (c < 0x10000)
        {
            units[n++] = static_cast<uint16_t>(c);
        }
        else
        {
            // 0x1F600 less 0x10000 is 0xF600, whose upper ten bits 0x3D give D83D; the low ten
            // bits 0x200 give DE00. Both units fit because the first pass counted two for this
            // code point.
            units[n++] = static_cast<uint16_t>(0xD800 | (((c - 0x10000) >> 10) & 0x3FF));
            units[n++] = static_cast<uint16_t>(0xDC00 | (c & 0x3FF));
        }
    }
}

C_UTF16String::~C_UTF16String()
{
    if (units != nullptr) TK_FREE(units);
}
