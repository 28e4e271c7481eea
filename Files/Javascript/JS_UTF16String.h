// UTF-16 code units of ECMAScript texts. Script strings are UTF-8; String positions count UTF-16 code units, so
// String objects keep a UTF-16 copy of their text and the position-based methods build one per call.
#pragma once

#include "Files/Base/RValue.h"

#include <cstdint>
#include <string>

// Lenient UTF-8 decoding: a byte below 0x80 is itself; a lead byte with bit 0x20 clear takes one continuation byte,
// with 0x20 set and 0x10 clear two, with 0x10 set three. Continuation bytes contribute their low six bits and are not
// checked. A sequence cut short by the terminator stops at it: the missing bytes count as 0 and the cursor never
// moves past the NUL.
uint32_t JS_UTF8_Decode(const char** cursor);

// Appends the standard UTF-8 form of a code point (one to four bytes); a 0 appends nothing.
void JS_UTF8_AppendCodePoint(std::string& out, uint32_t codePoint);

// Appends code units as UTF-8: a high surrogate followed by a low one forms their code point; a high surrogate that
// is the last unit is written alone; a high surrogate followed by any other unit is dropped; a lone low surrogate is
// written alone (three bytes). A zero unit ends the text there: nothing after it is written. Returns false when a
// zero unit ended it.
bool JS_UTF16_AppendAsUTF8(std::string& out, const uint16_t* units, int count);

// The UTF-16 copy of a text. Kept in a String object's "[[PrimitiveValue_UTF16]]" cell as an owned pointer value, so
// releasing the cell deletes it.
class C_UTF16String : public CValuePointee
{
public:
    // Two passes over the NUL-terminated UTF-8 text: count the units, then fill them. An empty text has no units and
    // no allocation.
    explicit C_UTF16String(const char* utf8);
    ~C_UTF16String() override;
    C_UTF16String(const C_UTF16String&) = delete;
    C_UTF16String& operator=(const C_UTF16String&) = delete;

    // The unit at index; 0 outside the text.
    uint16_t UnitAt(int64_t index) const
    {
        return (index >= 0 && index < unitCount) ? units[index] : static_cast<uint16_t>(0);
    }

    uint16_t* units = nullptr; // a cleared block of the memory manager, owned
    int32_t unitCount = 0;
};
