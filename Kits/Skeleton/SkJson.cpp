/*
 * Reads JSON text into a tree of SkJson values by recursive descent and answers typed lookups on
 * the result. SkJson_Parse sets a cursor over the caller's text, and ParseValue advances it,
 * calling itself for array elements and object members and ParseString for names and strings. The
 * first failure records its reason and offset, and false then passes up through the callers. Typed
 * lookups go through Get and return the caller's fallback when the member is missing or has
 * another type.
 */
#include "Kits/Skeleton/SkJson.h"

#include <algorithm>
#include <cfloat>
#include <cstdlib>
#include <cstring>

namespace
{
// Bounds the recursion of ParseValue, and so its use of the stack: the top value has depth 0, a
// value at depth 64 still parses and one at 65 fails.
constexpr int kMaxDepth = 64;

// The text is the half-open range from start to end and needs no terminating zero, so p is checked
// against end before it is read.
struct SParser
{
    const char* p;
    const char* end;
    const char* start;
    std::string error;

    bool Fail(const char* why)
    {
        if (error.empty()) error = std::string(why) + " at offset " + std::to_string(p - start);
        return false;
    }
    void Skip()
    {
        while (p < end && (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r'))
            ++p;
    }
    bool Literal(const char* word)
    {
        const size_t n = std::strlen(word);
        if (static_cast<size_t>(end - p) < n || std::memcmp(p, word, n) != 0) return false;
        p += n;
        return true;
    }
    // Four hex digits give at most 0xFFFF, so three bytes are enough. For example 0xE9 becomes C3
    // A9, and 0x20AC becomes E2 82 AC.
    static void PutUtf8(std::string& out, unsigned c)
    {
        if (c < 0x80)
            out += static_cast<char>(c);
        else if (c < 0x800)
        {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
        else
        {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    bool ParseString(std::string& out)
    {
        ++p; // opening quote
        while (p < end && *p != '"')
        {
            if (*p != '\\')
            {
                out += *p++;
                continue;
            }
            if (++p >= end) break;
            const char c = *p++;
            switch (c)
            {
                case 'n':
                    out += '\n';
                    break;
                case 't':
                    out += '\t';
                    break;
                case 'r':
                    out += '\r';
                    break;
                case 'b':
                    out += '\b';
                    break;
                case 'f':
                    out += '\f';
                    break;
                case 'u':
                {
                    if (end - p < 4) return Fail("short \\u escape");
                    char hex[5] = {p[0], p[1], p[2], p[3], 0};
                    char* stop = nullptr;
                    const unsigned long v = std::strtoul(hex, &stop, 16);
                    if (stop != hex + 4) return Fail("bad \\u escape");
                    PutUtf8(out, static_cast<unsigned>(v));
                    p += 4;
                    break;
                }
                default:
                    out += c;
                    break;
            }
        }
        if (p >= end) return Fail("unterminated string");
        ++p;
        return true;
    }
    // Needs a freshly made v: null leaves the type as it is, and strings, elements and members are
    // appended to what v holds.
    bool ParseValue(SkJson& v, int depth)
    {
        if (depth > kMaxDepth) return Fail("nesting too deep");
        Skip();
        if (p >= end) return Fail("unexpected end");
        if (*p == '{')
        {
            v.type = SkJson::Object;
            ++p;
            Skip();
            if (p < end && *p == '}')
            {
                ++p;
                return true;
            }
            for (;;)
            {
                Skip();
                if (p >= end || *p != '"') return Fail("expected a member name");
                std::string name;
                if (!ParseString(name)) return false;
                Skip();
                if (p >= end || *p != ':') return Fail("expected ':'");
                ++p;
                // The member is added first and parsed in place. The reference stays good because
                // the nested call grows only the new value's own vectors.
                v.fields.emplace_back(std::move(name), SkJson());
                if (!ParseValue(v.fields.back().second, depth + 1)) return false;
                Skip();
                if (p < end && *p == ',')
                {
                    ++p;
                    continue;
                }
                if (p < end && *p == '}')
                {
                    ++p;
                    return true;
                }
                return Fail("expected ',' or '}'");
            }
        }
        if (*p == '[')
        {
            v.type = SkJson::Array;
            ++p;
            Skip();
            if (p < end && *p == ']')
            {
                ++p;
                return true;
            }
            for (;;)
            {
                v.items.emplace_back();
                if (!ParseValue(v.items.back(), depth + 1)) return false;
                Skip();
                if (p < end && *p == ',')
                {
                    ++p;
                    continue;
                }
                if (p < end && *p == ']')
                {
                    ++p;
                    return true;
                }
                return Fail("expected ',' or ']'");
            }
        }
        if (*p == '"')
        {
            v.type = SkJson::String;
            return ParseString(v.text);
        }
        if (Literal("true") || Literal("false"))
        {
            v.type = SkJson::Bool;
            // Both words end in e, so the letter before it decides: u in true, s in false.
            v.boolean = p[-1] == 'e' && p[-2] == 'u';
            return true;
        }
        if (Literal("null")) return true;
        // A number: copied out so strtod never reads past the text.
        char buffer[64];
        size_t n = 0;
        while (p + n < end && n < sizeof buffer - 1 && std::strchr("+-0123456789.eE", p[n]) != nullptr)
        {
            buffer[n] = p[n];
            ++n;
        }
        buffer[n] = 0;
        char* stop = nullptr;
        v.number = std::strtod(buffer, &stop);
        // strtod must use up the whole run: for 1-2 it stops after the 1, and the value is
        // refused. An empty run means that no value starts here.
        if (n == 0 || stop != buffer + n) return Fail("bad value");
        v.type = SkJson::Number;
        p += n;
        return true;
    }
};
} // namespace

// Converting a double beyond the float range is undefined in C++, so the value is clamped before
// the cast; 1e300 gives FLT_MAX.
float SkJson_ToFloat(double number)
{
    if (!(number == number)) return 0;
    return static_cast<float>(std::clamp(number, -static_cast<double>(FLT_MAX), static_cast<double>(FLT_MAX)));
}

// Searches in written order, so the first of two members with the same name wins. A parsed value
// that is not an object has no fields and gives null.
const SkJson* SkJson::Get(const char* name) const
{
    for (const auto& field : fields)
        if (field.first == name) return &field.second;
    return nullptr;
}

float SkJson::Float(const char* name, float fallback) const
{
    const SkJson* v = Get(name);
    return v != nullptr && v->type == Number ? SkJson_ToFloat(v->number) : fallback;
}

// Fractions are cut towards zero, so 3.9 gives 3 and -3.9 gives -3. NaN gives the fallback.
int SkJson::Int(const char* name, int fallback) const
{
    const SkJson* v = Get(name);
    if (v == nullptr || v->type != Number || !(v->number == v->number)) return fallback;
    // Out-of-range numbers are held at the ends of the int range rather than converted.
    if (v->number >= 2147483647.0) return 2147483647;
    if (v->number <= -2147483648.0) return -2147483647 - 1;
    return static_cast<int>(v->number);
}

bool SkJson::Flag(const char* name, bool fallback) const
{
    const SkJson* v = Get(name);
    return v != nullptr && v->type == Bool ? v->boolean : fallback;
}

// The pointer refers to the string inside the tree and is good only while that value lives
// unchanged.
const char* SkJson::Text(const char* name, const char* fallback) const
{
    const SkJson* v = Get(name);
    return v != nullptr && v->type == String ? v->text.c_str() : fallback;
}

// out is overwritten even on failure, when it holds the part read so far. error is written only on
// failure and may be null.
bool SkJson_Parse(const char* text, size_t length, SkJson* out, std::string* error)
{
    SParser parser{text, text + length, text, {}};
    *out = SkJson();
    bool ok = parser.ParseValue(*out, 0);
    if (ok)
    {
        parser.Skip();
        if (parser.p != parser.end) ok = parser.Fail("text after the value");
    }
    if (!ok && error != nullptr) *error = parser.error;
    return ok;
}
