/*
 * Measures, searches, cuts and rewrites zero-terminated UTF-8 text for scripts. A typical handler
 * reads its arguments through Text, walks them by whole characters with the UTF8 helpers, builds
 * the answer in a local std::string and copies that into the result, so the arguments stay
 * unchanged. Script positions start at 1 and SkipOf turns them into a number of characters to pass
 * over; the byte functions count bytes instead. The _Direct functions hold logic shared between
 * the table handlers and compiled code, while replace and count share FindFrom.
 */
#include "Files/Function/Function_String.h"

#include "Files/Base/RValueConvert.h"
#include "Files/Base/ValueString.h"
#include "Files/Code/ArgReaders.h"
#include "Files/Code/Builtins.h"
#include "Files/Code/ErrorReport.h"
#include "Files/Function/Function_Result.h"
#include "Files/Support/MemoryManager.h"
#include "Files/Support/UTF8.h"

#include <clocale>
#include <cstring>
#include <cwctype>
#include <locale.h>
#include <string>

namespace
{
// A string argument; a missing text reads as empty.
const char* Text(RValue* args, int index)
{
    const char* text = TKGS(args, index);
    return text != nullptr ? text : "";
}

// Characters to skip for a 1-based index: index - 1, none below 1.
int SkipOf(int index)
{
    // 1 gives 0 and 5 gives 4; 0 and -3 both give 0, so a position before the text acts as the
    // first one.
    return index < 1 ? 0 : index - 1;
}

// UTF8_EncodeChar moves end past the bytes it wrote, so only those are appended and the buffer
// needs no terminating zero.
void AppendChar(std::string& out, uint32_t c)
{
    char bytes[3];
    char* end = bytes;
    UTF8_EncodeChar(&end, c);
    out.append(bytes, end);
}

TK_BUILTIN(F_StringLength)
{
    Result_SetReal(result, UTF8_Length(Text(args, 0)));
}

TK_BUILTIN(F_StringByteLength)
{
    // Bytes, not characters: a text of one e-acute gives 2 here and 1 from string_length.
    Result_SetReal(result, static_cast<double>(std::strlen(Text(args, 0))));
}

TK_BUILTIN(F_StringPos)
{
    const char* substr = Text(args, 0);
    const char* text = Text(args, 1);
    // The direct search is 0-based with -1 for no match, so adding one gives the script's position
    // and turns a miss into 0.
    Result_SetReal(result, F_StringPos_Direct(substr, text) + 1);
}

TK_BUILTIN(F_StringCopy)
{
    const char* text = Text(args, 0);
    // For "hello", 2, 3 the start is at "ello", the end three characters on, and the result is
    // "ell". A position below 1 acts as 1 without shortening the count, so "hello", -1, 2 gives
    // "he". The range relies on UTF8_Skip stopping at the terminating zero.
    const char* start = UTF8_Skip(text, SkipOf(TKGI32(args, 1)));
    const int count = TKGI32(args, 2);
    const char* end = count > 0 ? UTF8_Skip(start, count) : start;
    Result_SetString(result, std::string(start, end).c_str());
}

TK_BUILTIN(F_StringCharAt)
{
    const char* text = Text(args, 0);
    const int skip = SkipOf(TKGI32(args, 1));
    std::string out;
    // An empty text has length 0, so the limit is -1 and even a skip of 0 fails. That case and a
    // position past the end both give an empty text.
    if (skip <= UTF8_Length(text) - 1) AppendChar(out, UTF8_DecodeAt(UTF8_Skip(text, skip)));
    Result_SetString(result, out.c_str());
}

TK_BUILTIN(F_StringOrdAt)
{
    const char* text = Text(args, 0);
    const int skip = SkipOf(TKGI32(args, 1));
    // Past the end, or for an empty text, the answer is -1, whereas ord gives 0 for an empty text.
    Result_SetReal(result, skip < UTF8_Length(text) ? UTF8_DecodeAt(UTF8_Skip(text, skip)) : -1);
}

TK_BUILTIN(F_StringByteAt)
{
    Result_SetReal(result, F_StringByteAt_Direct(Text(args, 0), TKGI32(args, 1)));
}

TK_BUILTIN(F_StringSetByteAt)
{
    std::string copy = Text(args, 0);
    const int index = TKGI32(args, 1);
    const int byte = TKGI32(args, 2);
    // The index counts bytes from 1. Unlike string_byte_at it is not clamped: a bad index is
    // reported and the text comes back unchanged.
    if (index >= 1 && index <= static_cast<int>(copy.size()))
        copy[index - 1] = static_cast<char>(byte & 0xFF);
    else
        Error_ReportWithContext("string_set_byte_at : index beyond end of string", false);
    // The result is read up to the first zero byte, so storing 0 at position 2 of "abc" leaves
    // "a".
    Result_SetString(result, copy.c_str());
}

TK_BUILTIN(F_StringDelete)
{
    const char* text = Text(args, 0);
    const int index = TKGI32(args, 1);
    const int count = TKGI32(args, 2);
    const int n = UTF8_Length(text);
    // Nothing to remove or a position outside the text: the text is returned as it is. Past this
    // point index lies in 1 to n.
    if (count <= 0 || index <= 0 || index > n)
    {
        Result_SetString(result, text);
        return;
    }
    // Limits the count to what is left from index on: with n 5, index 4 and count 10, only 2
    // characters go. Comparing with the remainder avoids adding index and count, which could
    // overflow for a huge count.
    const int removed = count < n - index + 1 ? count : n - index + 1;
    const char* cut = UTF8_Skip(text, index - 1);
    std::string out(text, cut);
    out += UTF8_Skip(cut, removed);
    Result_SetString(result, out.c_str());
}

TK_BUILTIN(F_StringInsert)
{
    const char* substr = Text(args, 0);
    const char* text = Text(args, 1);
    // The text to insert is the first argument and the target the second. "X", "abc", 2 skips one
    // character and gives "aXbc"; a position below 1 inserts at the front.
    const char* at = UTF8_Skip(text, SkipOf(TKGI32(args, 2)));
    std::string out;
    out.reserve(std::strlen(text) + std::strlen(substr) + 1);
    out.append(text, at);
    out += substr;
    out += at;
    Result_SetString(result, out.c_str());
}

// Case mapping under the user's locale, switched for this thread only: audio and loader threads format text too.
template <bool upper> TK_BUILTIN(F_StringCase)
{
    const char* text = Text(args, 0);
    // The empty name asks for the locale set in the environment. If it cannot be made, user is
    // null and the mapping runs under the locale already in force.
    locale_t user = newlocale(LC_ALL_MASK, "", static_cast<locale_t>(0));
    locale_t previous = user != static_cast<locale_t>(0) ? uselocale(user) : static_cast<locale_t>(0);
    std::string out;
    out.reserve(std::strlen(text));
    for (const char* p = text; *p != 0;)
    {
        wint_t c = UTF8_DecodeChar(&p);
        // Only characters of the opposite case are mapped, one for one, so a letter whose other
        // case needs two characters cannot expand. The encoded length may still change, which is
        // why the text is rebuilt and not edited in place.
        if (upper ? std::iswlower(c) : std::iswupper(c)) c = upper ? std::towupper(c) : std::towlower(c);
        AppendChar(out, static_cast<uint32_t>(c));
    }
    if (user != static_cast<locale_t>(0))
    {
        // The previous locale must be back in force before this one is freed, since a thread may
        // not go on using a freed locale.
        uselocale(previous);
        freelocale(user);
    }
    Result_SetString(result, out.c_str());
}

TK_BUILTIN(F_StringRepeat)
{
    const char* text = Text(args, 0);
    const int count = TKGI32(args, 1);
    std::string out;
    if (count > 0)
    {
        // The cast comes before the multiplication, so the product is worked out in size_t and not
        // in int. A count of zero or less skips this and gives an empty text.
        out.reserve(static_cast<size_t>(count) * std::strlen(text) + 1);
        for (int i = 0; i < count; ++i)
            out += text;
    }
    Result_SetString(result, out.c_str());
}

bool IsLetter(uint32_t c)
{
    // Clearing bit 0x20 folds ASCII lower case onto upper: 'a' 0x61 becomes 0x41. '{' 0x7B becomes
    // 0x5B, just past 'Z', and is refused. Accented letters fall outside the range too.
    const uint32_t u = c & ~0x20u;
    return u >= 'A' && u <= 'Z';
}

bool IsDigit(uint32_t c)
{
    return c >= '0' && c <= '9';
}

template <bool letters, bool digits> TK_BUILTIN(F_StringFilter)
{
    std::string out;
    for (const char* p = Text(args, 0); *p != 0;)
    {
        const uint32_t c = UTF8_DecodeChar(&p);
        // Only ASCII letters and digits get here, so narrowing to one byte loses nothing.
        if ((letters && IsLetter(c)) || (digits && IsDigit(c))) out += static_cast<char>(c);
    }
    Result_SetString(result, out.c_str());
}

// The search of string_replace: the first character of text where substr (of length p) starts, or null.
const char* FindFrom(const char* text, const char* substr, int p)
{
    // Steps by whole characters, so a match cannot begin in the middle of one. p has to be the
    // length of substr in characters, not bytes. An empty text gives null at once.
    for (; *text != 0; UTF8_DecodeChar(&text))
        if (UTF8_CompareN(text, substr, p) == 0) return text;
    return nullptr;
}

template <bool all> TK_BUILTIN(F_StringReplace)
{
    const char* text = Text(args, 0);
    const char* substr = Text(args, 1);
    const char* replacement = Text(args, 2);
    // An empty substr must not reach the loop: it would match with length 0, rest would not move
    // and the loop would not end.
    if (*text == 0 || *substr == 0)
    {
        Result_SetString(result, text);
        return;
    }
    const int p = UTF8_Length(substr);
    std::string out;
    const char* rest = text;
    while (*rest != 0)
    {
        const char* match = FindFrom(rest, substr, p);
        if (match == nullptr) break;
        out.append(rest, match);
        out += replacement;
        // The search goes on after the match in the source, so inserted text is not searched
        // again. Replacing every "aa" in "aaa" with "a" gives "aa", and replacing "a" with "aa"
        // still ends.
        rest = UTF8_Skip(match, p);
        if (!all) break;
    }
    out += rest;
    Result_SetString(result, out.c_str());
}

TK_BUILTIN(F_StringCount)
{
    const char* substr = Text(args, 0);
    const char* text = Text(args, 1);
    int count = 0;
    if (*text != 0)
    {
        // An empty substr counts once for each character of the text.
        if (*substr == 0)
            count = UTF8_Length(text);
        else
        {
            const int p = UTF8_Length(substr);
            for (const char* at = FindFrom(text, substr, p); at != nullptr;)
            {
                ++count;
                // Moves one character past the start of the match, not past its end, so overlaps
                // count: "aa" is found twice in "aaa", although string_replace_all would replace
                // it once.
                UTF8_DecodeChar(&at);
                at = FindFrom(at, substr, p);
            }
        }
    }
    Result_SetReal(result, count);
}

TK_BUILTIN(F_StringHashToNewline)
{
    char* made = nullptr;
    const char* text = nullptr;
    // A string is read in place; other kinds are first written as text into a buffer owned by this
    // function.
    if (args[0].Kind() == KIND_STRING)
        text = args[0].pString != nullptr ? args[0].pString->m_pText : nullptr;
    else
    {
        int capacity = 1024;
        made = static_cast<char*>(TK_ALLOC(static_cast<size_t>(capacity)));
        made[0] = 0;
        char* end = made;
        // The buffer, its end and its capacity go in by address and may change, so text is taken
        // from made only after the call.
        RValue_AppendText(&made, &end, &capacity, &args[0]);
        text = made;
    }
    std::string out;
    bool escaped = false;
    for (const char* p = text != nullptr ? text : ""; *p != 0;)
    {
        const uint32_t c = UTF8_DecodeChar(&p);
        // A '#' becomes a carriage return and line feed unless the character just before it is a
        // backslash. The backslash itself is copied, so an escaped '#' keeps it in the result.
        if (c == '#' && !escaped)
            out += "\r\n";
        else
            AppendChar(out, c);
        escaped = c == '\\';
    }
    // made is null when the argument was a string, whose text belongs to the argument and must not
    // be freed here.
    if (made != nullptr) MemoryManager::Free(made);
    Result_SetString(result, out.c_str());
}

TK_BUILTIN(F_Chr)
{
    const int32_t n = TKGI32(args, 0);
    std::string out;
    if (n < 128)
    {
        // Negative numbers come this way too and keep their low 7 bits: -1 gives 0x7F. When those
        // bits are 0 the result is empty, since a zero byte would end the text anyway.
        if ((n & 0x7F) != 0) out += static_cast<char>(n & 0x7F);
    }
    else if (n < 2048)
        AppendChar(out, static_cast<uint32_t>(n));
    else
    {
        // Always three bytes of the low 16 bits, even when they would fit in fewer.
        const uint32_t c = static_cast<uint32_t>(n) & 0xFFFF;
        // 0x20AC becomes E2 82 AC. A number above 16 bits has already lost its upper part: 0x1F600
        // is encoded as 0xF600.
        out += static_cast<char>(0xE0 + ((c >> 12) & 0x0F));
        out += static_cast<char>(0x80 + ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 + (c & 0x3F));
    }
    Result_SetString(result, out.c_str());
}

TK_BUILTIN(F_AnsiChar)
{
    // One raw byte, not an encoded character: 233 gives E9 here, while chr gives C3 A9. 0 gives an
    // empty text.
    const char bytes[2] = {static_cast<char>(TKGI32(args, 0) & 0xFF), 0};
    Result_SetString(result, bytes);
}

TK_BUILTIN(F_Ord)
{
    Result_SetReal(result, F_Ord_Direct(Text(args, 0)));
}

// The template arguments choose the behaviour: false is lower case in F_StringCase and first match
// only in F_StringReplace. F_StringFilter takes letters, then digits.
const SBuiltinEntry kStringBuiltins[] = {
    {"string_length", F_StringLength, 1, false},
    {"string_byte_length", F_StringByteLength, 1, false},
    {"string_pos", F_StringPos, 2, false},
    {"string_copy", F_StringCopy, 3, false},
    {"string_char_at", F_StringCharAt, 2, false},
    {"string_ord_at", F_StringOrdAt, 2, false},
    {"string_byte_at", F_StringByteAt, 2, false},
    {"string_set_byte_at", F_StringSetByteAt, 3, false},
    {"string_delete", F_StringDelete, 3, false},
    {"string_insert", F_StringInsert, 3, false},
    {"string_lower", F_StringCase<false>, 1, false},
    {"string_upper", F_StringCase<true>, 1, false},
    {"string_repeat", F_StringRepeat, 2, false},
    {"string_letters", F_StringFilter<true, false>, 1, false},
    {"string_digits", F_StringFilter<false, true>, 1, false},
    {"string_lettersdigits", F_StringFilter<true, true>, 1, false},
    {"string_replace", F_StringReplace<false>, 3, false},
    {"string_replace_all", F_StringReplace<true>, 3, false},
    {"string_count", F_StringCount, 2, false},
    {"string_hash_to_newline", F_StringHashToNewline, 1, false},
    {"chr", F_Chr, 1, false},
    {"ansi_char", F_AnsiChar, 1, false},
    {"ord", F_Ord, 1, false},
};
} // namespace

int F_Ord_Direct(const char* text)
{
    return text != nullptr ? UTF8_DecodeAt(text) : 0;
}

int F_StringPos_Direct(const char* substr, const char* text)
{
    // An empty substr is refused here, so the loop below compares at least one character.
    if (substr == nullptr || text == nullptr || *substr == 0 || *text == 0) return -1;
    const int p = UTF8_Length(substr);
    int index = 0;
    for (const char* at = text; *at != 0; UTF8_DecodeChar(&at), ++index)
        if (UTF8_CompareN(at, substr, p) == 0) return index;
    return -1;
}

int F_StringByteAt_Direct(const char* text, int index)
{
    if (text == nullptr || *text == 0) return 0;
    const int last = static_cast<int>(std::strlen(text)) - 1;
    const int skip = SkipOf(index);
    // In "abc" index 10 gives skip 9, which is cut to 2 and reads 'c'. The empty text was answered
    // above because last would be -1. The cast keeps bytes from 0x80 up as 128 to 255 instead of
    // negative numbers.
    return static_cast<unsigned char>(text[skip < last ? skip : last]);
}

void InitStringFunctions()
{
    Builtin_RegisterTable(kStringBuiltins);
}
