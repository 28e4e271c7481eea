/*
 * Converts script values to JSON text and JSON text back to script values. The stringify built-in
 * has a text writer append to one string, descending through arrays and objects one depth step at
 * a time. The parse built-in makes its argument a string, lets JS_JSONParseText build the value
 * and turns a failure into a script exception. JS_ObjectToJson gives an object's JSON tree instead
 * of text; its choice and order of members must stay in step with the text writer's, since both
 * claim the same output.
 */
#include "Files/Javascript/JS_JSON.h"

#include "Files/Base/JsonValue.h"
#include "Files/Base/JsonWriter.h"
#include "Files/Base/ObjectBase.h"
#include "Files/Base/StringValue.h"
#include "Files/Code/Builtins.h"
#include "Files/Function/Function_FileData.h"
#include "Files/Javascript/JS_Array.h"
#include "Files/Javascript/JS_Conversions.h"
#include "Files/Javascript/JS_Exceptions.h"
#include "Files/Javascript/JS_JSONParse.h"
#include "Files/Javascript/JS_ForIn.h"
#include "Files/Javascript/JS_Object.h"
#include "Files/Javascript/JS_Prototypes.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace
{
// The length is read once, before the loop, and each element is fetched by its index written as a
// property name, so index 2 is read as "2".
JsonValue* ArrayToJson(TKObjectBase* array, int depth)
{
    JsonValue* json = JsonValue_NewArray();
    const uint32_t length = JS_ArrayLength(array);
    for (uint32_t index = 0; index < length; index++)
    {
        RValue element;
        JS_GetPropertyValue(array, &element, std::to_string(index).c_str());
        JsonValue_ArrayAdd(json,
                           element.Kind() == KIND_UNSET ? JsonValue_NewNull() : JSON_FromRValueAt(&element, depth + 1));
        RValue_Release(&element);
    }
    return json;
}
// Writes a value's JSON text straight into a string, the same text the runner's value-to-JSON conversion followed by
// its JSON writer gives (members as ' "name": value' between "{" and " }", elements after "[ " and ", " up to " ]",
// numbers with six decimals, booleans as true and false), without building the JSON value tree in between. Values
// of the kinds the data structures add (maps, lists, arrays, pointers) still go through the conversion.
class CJSONTextWriter
{
public:
    explicit CJSONTextWriter(std::string* out) : m_out(*out) {}

    void Value(const RValue* value, int depth)
    {
        // Depth 256 is still written and 257 gives null, so an object that contains itself ends
        // instead of recursing forever.
        if (depth > kDeepestNesting)
        {
            m_out += "null";
            return;
        }
        // The marks are tested on the raw kind field before the switch, so a marked value takes
        // the tree conversion whatever Kind() says of it.
        if ((value->kind & (JSON_MARK_MAP | JSON_MARK_LIST)) != 0)
        {
            Converted(value, depth);
            return;
        }
        switch (value->Kind())
        {
            case KIND_REAL:
                Number(value->val);
                return;
            case KIND_STRING:
                m_out += '"';
                Escaped(JS_StringText(value));
                m_out += '"';
                return;
            case KIND_OBJECT:
                if (value->pObj == nullptr)
                    m_out += "null";
                else if (JS_IsArrayObject(value->pObj))
                    Array(value->pObj, depth);
                else
                    Object(value->pObj, depth);
                return;
            case KIND_INT32:
                Integer(value->v32);
                return;
            case KIND_INT64:
                // Only the low 32 bits are kept, read as signed: 4294967297 is written as 1 and
                // 2147483648 as -2147483648.
                Integer(static_cast<int32_t>(static_cast<uint32_t>(value->v64)));
                return;
            case KIND_BOOL:
                m_out += value->val != 0 ? "true" : "false";
                return;
            case KIND_ARRAY:
            case KIND_PTR:
                Converted(value, depth);
                return;
            // Undefined and unset values end here, so stringify of undefined yields the text null.
            default:
                m_out += "null";
                return;
        }
    }

private:
    // The converter's bound on nesting (cycles end there as null).
    static constexpr int kDeepestNesting = 256;

    // A member written so far: where its text starts (its separator included) and ends, and its name's text.
    struct SMember
    {
        // These are offsets and not pointers because appending to the text may move its buffer.
        size_t start;
        size_t end;
        size_t nameStart;
        size_t nameLength;
    };

    // The slower way through a JSON tree. Its text is appended before the tree is released, and a
    // missing text counts as null.
    void Converted(const RValue* value, int depth)
    {
        JsonValue* json = JSON_FromRValueAt(value, depth);
        const char* text = JsonValue_ToJSONString(json);
        m_out += text != nullptr ? text : "null";
        if (json != nullptr) JsonValue_Release(json);
    }

    void Integer(int32_t number)
    {
        // The longest value, -2147483648, takes 11 characters. to_chars writes no terminator, so
        // the length comes from the end pointer.
        char text[16];
        const auto end = std::to_chars(text, text + sizeof text, number).ptr;
        m_out.append(text, static_cast<size_t>(end - text));
    }

    // printf's "%lf": fixed notation with six decimals; to_chars gives the same digits for finite numbers.
    void Number(double number)
    {
        // The largest double has 309 digits before the point; with a sign, the point and six
        // decimals that makes 317 characters.
        char text[400];
        size_t length;
        if (std::isfinite(number))
            length = static_cast<size_t>(
                std::to_chars(text, text + sizeof text, number, std::chars_format::fixed, 6).ptr - text);
        else
            length = static_cast<size_t>(std::snprintf(text, sizeof text, "%lf", number));
        m_out.append(text, length);
    }

    // Copies unescaped stretches in one append each. start marks the first character not yet
    // copied: for a, newline, b the loop appends "a" and then the escape, and the append after the
    // loop adds "b".
    void Escaped(const char* text)
    {
        char unicode[7];
        const char* start = text;
        const char* at = text;
        for (; *at != '\0'; ++at)
        {
            const char* escape = JsonWriter_EscapeFor(static_cast<unsigned char>(*at), unicode);
            if (escape == nullptr) continue;
            m_out.append(start, static_cast<size_t>(at - start));
            start = at + 1;
            // The escape is appended at once, before the next call can reuse the unicode buffer.
            m_out += escape;
        }
        m_out.append(start, static_cast<size_t>(at - start));
    }

    // Writes an empty array as "[ ]" and the integers 1 and 2 as "[ 1, 2 ]".
    void Array(TKObjectBase* array, int depth)
    {
        m_out += '[';
        const uint32_t length = JS_ArrayLength(array);
        char name[16];
        for (uint32_t index = 0; index < length; index++)
        {
            m_out += index == 0 ? " " : ", ";
            // The largest index, 4294967295, has ten digits; the last byte of the buffer is held
            // back for the terminator.
            const auto end = std::to_chars(name, name + sizeof name - 1, index).ptr;
            *end = '\0';
            RValue element;
            JS_GetPropertyValue(array, &element, name);
            if (element.Kind() == KIND_UNSET)
                m_out += "null";
            else
                Value(&element, depth + 1);
            RValue_Release(&element);
        }
        m_out += " ]";
    }

    // The members in for-in order; a name met again replaces the earlier member and goes last, as the JSON
    // object table keeps it.
    void Object(TKObjectBase* object, int depth)
    {
        m_out += '{';
        // m_members serves as a stack for all nesting levels. This object's members begin at
        // first, and a nested object cuts the stack back to its own start before it returns, so
        // the records here are intact after each value.
        const size_t first = m_members.size();
        const bool mayRepeat = MayRepeatNames(object);
        SJSForInIterator iterator;
        JS_ForInStart(&iterator, object, 1, true, false);
        RValue name;
        name.kind = KIND_UNDEFINED;
        while (JS_ForInNext(&iterator, &name))
        {
            const char* key = JS_StringText(&name);
            RValue value;
            JS_GetPropertyValue(object, &value, key);
            SMember member;
            // Taken before the separator is written, so that erasing from start to end removes the
            // separator too.
            member.start = m_out.size();
            // The current member is not on the stack yet, so a larger size means that an earlier
            // member was written and a comma is due.
            if (m_members.size() > first) m_out += ',';
            m_out += " \"";
            member.nameStart = m_out.size();
            Escaped(key);
            member.nameLength = m_out.size() - member.nameStart;
            m_out += "\": ";
            if (value.Kind() == KIND_UNSET)
                m_out += "null";
            else
                Value(&value, depth + 1);
            RValue_Release(&value);
            member.end = m_out.size();
            // Must come before the push, or the search would find the new member itself.
            if (mayRepeat) DropEarlier(first, member);
            m_members.push_back(member);
            RValue_Release(&name);
        }
        RValue_Release(&name);
        JS_ForInRelease(&iterator);
        // Removes this object's records and leaves those of the enclosing objects.
        m_members.resize(first);
        m_out += " }";
    }

    // Takes out of the text an earlier member of the object (members from first on) of the same name as member,
    // which follows them. Only an enumeration with an elements phase (an object on the chain holds an element
    // store) can give a name twice.
    void DropEarlier(size_t first, SMember& member)
    {
        // Names are compared as escaped text inside m_out. The view is valid only until the erase
        // below.
        const std::string_view name(m_out.data() + member.nameStart, member.nameLength);
        size_t found = first;
        while (found < m_members.size() &&
               std::string_view(m_out.data() + m_members[found].nameStart, m_members[found].nameLength) != name)
            found++;
        if (found == m_members.size()) return;
        // The dropped member's text goes; when it was the first, so does the separator of the one after it.
        const size_t start = m_members[found].start;
        // In { "a": 1, "b": 2, "a": 3 the first member spans offsets 1 to 8. One more character
        // takes the comma after it, so 8 are removed and { "b": 2, "a": 3 remains. A later member
        // carries its own leading comma and needs no extra. Something always follows, at the least
        // the new member.
        const size_t removed = m_members[found].end - start + (found == first ? 1 : 0);
        m_out.erase(start, removed);
        m_members.erase(m_members.begin() + static_cast<std::ptrdiff_t>(found));
        auto shift = [&](SMember& later)
        {
            // When the first member was dropped, the next one began at the comma just erased, so
            // it now begins at start. In the example "b" moves from 8 to 1, and the new "a" from
            // 16 to 8.
            later.start = later.start >= start + removed ? later.start - removed : start;
            later.end -= removed;
            later.nameStart -= removed;
        };
        // After the erase, index found is the member that followed the dropped one. Earlier
        // members and enclosing objects have their text before the cut and keep their offsets.
        for (size_t i = found; i < m_members.size(); i++)
            shift(m_members[i]);
        // The new member is not in m_members yet, so the loop does not reach it.
        shift(member);
    }

    // Walks the object and its prototype chain. The slot count is checked first so that slot 1 is
    // read only where it exists. A false answer spares Object a linear search for each member.
    static bool MayRepeatNames(TKObjectBase* object)
    {
        for (; object != nullptr; object = object->m_pPrototype)
        {
            if (object->m_slotCount >= 2 && JS_InternalSlotObject(object, 1) != nullptr) return true;
        }
        return false;
    }

    // A reference to the caller's string, which must outlive the writer.
    std::string& m_out;
    std::vector<SMember> m_members;
};
} // namespace

// A null object gives JSON null.
JsonValue* JS_ObjectToJson(TKObjectBase* object, int depth)
{
    if (object == nullptr) return JsonValue_NewNull();
    if (JS_IsArrayObject(object)) return ArrayToJson(object, depth);
    JsonValue* json = JsonValue_NewObject();
    SJSForInIterator iterator;
    JS_ForInStart(&iterator, object, 1, true, false);
    RValue name;
    name.kind = KIND_UNDEFINED;
    while (JS_ForInNext(&iterator, &name))
    {
        const char* key = JS_StringText(&name);
        RValue value;
        JS_GetPropertyValue(object, &value, key);
        JsonValue* member = value.Kind() == KIND_UNSET ? JsonValue_NewNull() : JSON_FromRValueAt(&value, depth + 1);
        RValue_Release(&value);
        // Deleting before adding puts a repeated name last with its new value, the order
        // DropEarlier gives in the text.
        if (JsonValue_ObjectGet(json, key) != nullptr) JsonValue_ObjectDelete(json, key);
        JsonValue_ObjectAdd(json, key, member);
        RValue_Release(&name);
    }
    RValue_Release(&name);
    JS_ForInRelease(&iterator);
    return json;
}

// A missing argument is read as undefined, whose text "undefined" fails at position 0 with a
// SyntaxError.
TK_BUILTIN(F_JS_JSON_parse)
{
    RValue text;
    text.kind = KIND_UNDEFINED;
    RValue undefinedValue;
    undefinedValue.kind = KIND_UNDEFINED;
    const int code = F_JS_ToString(&text, argc > 0 ? &args[0] : &undefinedValue);
    // The exception is already pending, so result is left alone.
    if (code == JS_EXCEPTION) return;
    if (code == JS_NOT_APPLICABLE)
    {
        RValue_Release(&text);
        JS_ThrowTypeError("Could not convert JSON.parse argument to string before parsing");
        return;
    }
    const char* source = JS_StringText(&text);
    const size_t length = std::strlen(source);
    // The reader needs an output that holds nothing counted, so the old result is released first.
    RValue_Release(&result);
    result.kind = KIND_UNDEFINED;
    size_t stopped = 0;
    const bool parsed = JS_JSONParseText(source, length, &result, &stopped);
    // source was taken from text, so text is kept until the reader is done.
    RValue_Release(&text);
    if (parsed) return;
    // A failed read can leave a partly built object or array here, which the script must not
    // receive.
    RValue_Release(&result);
    result.kind = KIND_UNDEFINED;
    // "[1 2]" stops at position 3, before its end, and the message names that position. "[1,"
    // stops at its full length, so the general message is used.
    if (stopped < length)
    {
        char message[96];
        std::snprintf(message, sizeof message, "JSON.parse - unexpected non-whitespace character at pos %zu of input",
                      stopped);
        JS_ThrowSyntaxError(message);
        return;
    }
    JS_ThrowSyntaxError("JSON.parse - error parsing input data");
}

// Reads the first argument, or undefined without one. An array of the real 1 and the boolean true
// gives "[ 1.000000, true ]".
TK_BUILTIN(F_JS_JSON_stringify)
{
    RValue undefinedValue;
    undefinedValue.kind = KIND_UNDEFINED;
    std::string text;
    CJSONTextWriter writer(&text);
    writer.Value(argc > 0 ? &args[0] : &undefinedValue, 0);
    RValue_SetString(&result, text.c_str());
}
