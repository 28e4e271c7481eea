#pragma once

#include <cstring>

struct JsonValue;
struct JsonPrintBuffer;

// Each value type writes itself into a print buffer; these are the to-text functions the constructors install.
int JsonWriter_Null(JsonValue* v, JsonPrintBuffer* pb);
int JsonWriter_Boolean(JsonValue* v, JsonPrintBuffer* pb);
int JsonWriter_Int(JsonValue* v, JsonPrintBuffer* pb);
int JsonWriter_Double(JsonValue* v, JsonPrintBuffer* pb);
int JsonWriter_String(JsonValue* v, JsonPrintBuffer* pb);
int JsonWriter_Object(JsonValue* v, JsonPrintBuffer* pb);
int JsonWriter_Array(JsonValue* v, JsonPrintBuffer* pb);

// Appends text with the JSON escapes (quotes, slash, backslash, control characters).
void JsonWriter_EscapeString(JsonPrintBuffer* pb, const char* text);

// The escape JSON writes for a byte: a short form for quotes, slash, backslash and the named control characters, the
// \u00XX form (written into unicode) for the other control characters, or nullptr for a byte written as itself.
inline const char* JsonWriter_EscapeFor(unsigned char c, char (&unicode)[7])
{
    switch (c)
    {
        case '\b':
            return "\\b";
        case '\t':
            return "\\t";
        case '\n':
            return "\\n";
        case '\r':
            return "\\r";
        case '"':
            return "\\\"";
        case '/':
            return "\\/";
        case '\\':
            return "\\\\";
        default:
            break;
    }
    if (c >= 0x20) return nullptr;
    static const char kHex[] = "0123456789abcdef";
    const char form[] = {'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 0xf], '\0'};
    std::memcpy(unicode, form, sizeof form);
    return unicode;
}
