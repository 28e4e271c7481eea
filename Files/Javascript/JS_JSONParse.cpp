#include "Files/Javascript/JS_JSONParse.h"

#include "Files/Base/CoreHooks.h"
#include "Files/Base/JsonTokener.h"
#include "Files/Base/ObjectBase.h"
#include "Files/Base/OwnerStack.h"
#include "Files/Base/StringValue.h"
#include "Files/Base/VariableMap.h"
#include "Files/Javascript/JS_Array.h"
#include "Files/Javascript/JS_Object.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace
{
// The deepest level a value may sit at (the top level is 0), as in the runner's JSON reader.
constexpr int kDeepestLevel = JSON_TOKENER_MAX_DEPTH - 1;

// How reading a value went. ENDED: the text ran out inside a comment right after a complete value; the reader then
// keeps what it has built without that value, as the runner's reader does.
enum EStep
{
    STEP_DONE,
    STEP_FAILED,
    STEP_ENDED,
};

bool IsSpace(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// The value of a hex digit (lower case only, as the runner's reader takes them), or -1.
int HexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

void AppendCodePoint(std::string* out, unsigned int ucs)
{
    if (ucs < 0x80)
    {
        *out += static_cast<char>(ucs);
    }
    else if (ucs < 0x800)
    {
        *out += static_cast<char>(0xc0 | (ucs >> 6));
        *out += static_cast<char>(0x80 | (ucs & 0x3f));
    }
    else
    {
        *out += static_cast<char>(0xe0 | (ucs >> 12));
        *out += static_cast<char>(0x80 | ((ucs >> 6) & 0x3f));
        *out += static_cast<char>(0x80 | (ucs & 0x3f));
    }
}

// A member of a plain object. A name met again leaves its earlier place and goes last with the new value, as the
// JSON object table orders it; the variable map walks a removed and re-added id last.
void AddMember(TKObjectBase* object, const char* name, const RValue* value)
{
    const int before = object->m_pVars != nullptr ? object->m_pVars->GetCount() : -1;
    object->AddValue(name, value, JS_ATTR_ALL);
    if (before < 0 || object->m_pVars == nullptr || object->m_pVars->GetCount() != before) return;
    object->RemoveVar(CoreHooks().Code_Variable_FindSlot(object, name));
    object->AddValue(name, value, JS_ATTR_ALL);
}

// A recursive reader over the whole text; m_pos is where it stands (where it stopped, after a failure).
class CJSONReader
{
public:
    CJSONReader(const char* text, size_t length) : m_text(text), m_length(length) {}

    bool Read(RValue* out, size_t* stoppedAt)
    {
        EStep step = Skip(false);
        if (step == STEP_DONE) step = Value(0, out);
        // A value followed by more than white space and comments stops at what follows.
        if (step == STEP_DONE && m_pos < m_length) step = STEP_FAILED;
        *stoppedAt = m_pos;
        return step != STEP_FAILED;
    }

private:
    // Skips white space and comments. A comment the text ends in is a failure, except right after a value.
    EStep Skip(bool afterValue)
    {
        for (;;)
        {
            const char c = m_text[m_pos];
            if (IsSpace(c))
            {
                m_pos++;
                continue;
            }
            if (c != '/') return STEP_DONE;
            const char kind = m_text[m_pos + 1];
            m_pos++;
            if (kind != '*' && kind != '/') return STEP_FAILED;
            m_pos++;
            if (!SkipComment(kind)) return afterValue ? STEP_ENDED : STEP_FAILED;
        }
    }

    // Skips the rest of a comment; false when the text ends first. A block comment ends at the first "*/" whose
    // star does not follow a star that was itself the first half of a failed end.
    bool SkipComment(char kind)
    {
        if (kind == '/')
        {
            while (m_pos < m_length)
                if (m_text[m_pos++] == '\n') return true;
            return false;
        }
        bool afterStar = false;
        while (m_pos < m_length)
        {
            const char c = m_text[m_pos++];
            if (afterStar)
            {
                if (c == '/') return true;
                afterStar = false;
            }
            else if (c == '*')
            {
                afterStar = true;
            }
        }
        return false;
    }

    // Reads the value at m_pos into out (which holds nothing counted), then the white space after it.
    EStep Value(int depth, RValue* out)
    {
        const char c = m_text[m_pos];
        switch (c)
        {
            case '{':
                return Object(depth, out);
            case '[':
                return Array(depth, out);
            case '"':
            case '\'':
                m_pos++;
                if (!Text(c, &m_textBuffer)) return STEP_FAILED;
                RValue_SetString(out, m_textBuffer.c_str());
                break;
            case 'n':
            case 'N':
                if (!Literal("null")) return STEP_FAILED;
                out->kind = KIND_UNDEFINED;
                break;
            case 't':
            case 'T':
                if (!Literal("true")) return STEP_FAILED;
                out->kind = KIND_REAL;
                out->val = 1.0;
                break;
            case 'f':
            case 'F':
                if (!Literal("false")) return STEP_FAILED;
                out->kind = KIND_REAL;
                out->val = 0.0;
                break;
            case '-':
            case '0':
            case '1':
            case '2':
            case '3':
            case '4':
            case '5':
            case '6':
            case '7':
            case '8':
            case '9':
                if (!Number(out)) return STEP_FAILED;
                break;
            default:
                return STEP_FAILED;
        }
        return Skip(true);
    }

    // A literal in any mix of cases; it stops at the first character that differs.
    bool Literal(const char* word)
    {
        for (size_t i = 0; word[i] != '\0'; i++)
        {
            if ((static_cast<unsigned char>(m_text[m_pos + i]) | 0x20) != static_cast<unsigned char>(word[i]))
            {
                m_pos += i;
                return false;
            }
        }
        m_pos += std::strlen(word);
        return true;
    }

    // The run of number characters: with a full stop or a lower-case e it scans as a double, otherwise as a 64-bit
    // integer (which reads its leading digits only); it fails where the run ends when no number starts it.
    bool Number(RValue* out)
    {
        const size_t start = m_pos;
        bool isDouble = false;
        for (;; m_pos++)
        {
            const char c = m_text[m_pos];
            if (c == '.' || c == 'e')
                isDouble = true;
            else if (!((c >= '0' && c <= '9') || c == '+' || c == '-' || c == 'E'))
                break;
        }
        if (!isDouble)
        {
            // Up to 18 digits fit a 64-bit integer exactly: the value is the one the integer scan gives.
            size_t at = start;
            const bool negative = m_text[at] == '-';
            if (negative) at++;
            const size_t digitsStart = at;
            long long value = 0;
            while (at < m_pos && m_text[at] >= '0' && m_text[at] <= '9' && at - digitsStart < 18)
                value = value * 10 + (m_text[at++] - '0');
            const bool moreDigits = at < m_pos && m_text[at] >= '0' && m_text[at] <= '9';
            if (at == digitsStart) return false;
            if (!moreDigits)
            {
                out->kind = KIND_REAL;
                out->val = static_cast<double>(negative ? -value : value);
                return true;
            }
        }
        m_number.assign(m_text + start, m_pos - start);
        const char* begin = m_number.c_str();
        char* end = nullptr;
        const double value = isDouble ? std::strtod(begin, &end) : static_cast<double>(std::strtoll(begin, &end, 10));
        if (end == begin) return false;
        out->kind = KIND_REAL;
        out->val = value;
        return true;
    }

    // The text of a string or member name after its opening quote, up to the same quote, escapes decoded. It
    // fails at a character that cannot follow a backslash, at a character that is not a hex digit in \u, or at the
    // end of the text.
    bool Text(char quote, std::string* out)
    {
        out->clear();
        for (;;)
        {
            const size_t runStart = m_pos;
            char c = m_text[m_pos];
            while (c != quote && c != '\\' && c != '\0')
                c = m_text[++m_pos];
            out->append(m_text + runStart, m_pos - runStart);
            if (c == quote)
            {
                m_pos++;
                return true;
            }
            if (c == '\0') return false;
            const char escaped = m_text[++m_pos];
            switch (escaped)
            {
                case '"':
                case '\\':
                case '/':
                    *out += escaped;
                    break;
                case 'b':
                    *out += '\b';
                    break;
                case 'n':
                    *out += '\n';
                    break;
                case 'r':
                    *out += '\r';
                    break;
                case 't':
                    *out += '\t';
                    break;
                case 'u':
                {
                    unsigned int ucs = 0;
                    for (int i = 0; i < 4; i++)
                    {
                        const int digit = HexDigit(m_text[++m_pos]);
                        if (digit < 0) return false;
                        ucs = (ucs << 4) | static_cast<unsigned int>(digit);
                    }
                    AppendCodePoint(out, ucs);
                    break;
                }
                default:
                    return false;
            }
            m_pos++;
        }
    }

    EStep Object(int depth, RValue* out)
    {
        TKObjectBase* object = JS_NewPlainObject();
        JS_SetObjectValue(out, object);
        m_pos++;
        VM_PushOwner(object);
        const EStep step = Members(object, depth);
        VM_PopOwner();
        return step == STEP_DONE ? Skip(true) : step;
    }

    // The members up to the closing brace (a comma may stand before it).
    EStep Members(TKObjectBase* object, int depth)
    {
        std::string& name = m_names[depth];
        if (Skip(false) != STEP_DONE) return STEP_FAILED;
        for (;;)
        {
            const char quote = m_text[m_pos];
            if (quote == '}')
            {
                m_pos++;
                return STEP_DONE;
            }
            if (quote != '"' && quote != '\'') return STEP_FAILED;
            m_pos++;
            if (!Text(quote, &name) || Skip(false) != STEP_DONE) return STEP_FAILED;
            if (m_text[m_pos] != ':') return STEP_FAILED;
            m_pos++;
            if (Skip(false) != STEP_DONE || depth >= kDeepestLevel) return STEP_FAILED;
            RValue member;
            member.kind = KIND_UNDEFINED;
            const EStep step = Value(depth + 1, &member);
            if (step == STEP_DONE) AddMember(object, name.c_str(), &member);
            RValue_Release(&member);
            if (step != STEP_DONE) return step;
            const char next = m_text[m_pos];
            if (next == '}')
            {
                m_pos++;
                return STEP_DONE;
            }
            if (next != ',') return STEP_FAILED;
            m_pos++;
            if (Skip(false) != STEP_DONE) return STEP_FAILED;
        }
    }

    EStep Array(int depth, RValue* out)
    {
        TKObjectBase* array = JS_NewArray(kFirstCapacity);
        JS_SetObjectValue(out, array);
        m_pos++;
        VM_PushOwner(array);
        const EStep step = Elements(JS_ElementStore(array), depth);
        VM_PopOwner();
        return step == STEP_DONE ? Skip(true) : step;
    }

    // The elements up to the closing bracket (a comma may stand before it).
    EStep Elements(TKObjectBase* store, int depth)
    {
        if (Skip(false) != STEP_DONE) return STEP_FAILED;
        for (uint32_t index = 0;; index++)
        {
            if (m_text[m_pos] == ']')
            {
                m_pos++;
                return STEP_DONE;
            }
            if (depth >= kDeepestLevel) return STEP_FAILED;
            RValue element;
            element.kind = KIND_UNDEFINED;
            const EStep step = Value(depth + 1, &element);
            if (step == STEP_DONE) JS_StoreWriteElement(store, index, &element, JS_ATTR_METHOD);
            RValue_Release(&element);
            if (step != STEP_DONE) return step;
            const char next = m_text[m_pos];
            if (next == ']')
            {
                m_pos++;
                return STEP_DONE;
            }
            if (next != ',') return STEP_FAILED;
            m_pos++;
            if (Skip(false) != STEP_DONE) return STEP_FAILED;
        }
    }

    // The cells an Array starts with; it grows as elements come.
    static constexpr uint32_t kFirstCapacity = 4;

    const char* m_text;
    size_t m_length;
    size_t m_pos = 0;
    std::string m_textBuffer;
    std::string m_number;
    std::string m_names[kDeepestLevel + 1]; // the member name waiting for its value, at each level
};
} // namespace

bool JS_JSONParseText(const char* text, size_t length, RValue* out, size_t* stoppedAt)
{
    CJSONReader reader(text, length);
    return reader.Read(out, stoppedAt);
}
