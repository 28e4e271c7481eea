/*
 * Turns JSON values into text by appending to a print buffer. A value's toText pointer leads to
 * one of the writers here, and the object and array writers go through WriteChild for each child,
 * so nested values are written depth first into one buffer. String values and member names share
 * the same escaping.
 */
#include "Files/Base/JsonWriter.h"

#include "Files/Base/JsonArrayList.h"
#include "Files/Base/JsonObjectTable.h"
#include "Files/Base/JsonPrintBuffer.h"
#include "Files/Base/JsonValue.h"

namespace
{
// Writes a member or element; a null slot writes as null.
void WriteChild(JsonValue* child, JsonPrintBuffer* pb)
{
    if (child == nullptr)
        JsonPrintBuffer_AppendText(pb, "null");
    else
        child->toText(child, pb);
}
} // namespace

// Copies stretches of plain bytes in one append and breaks them only at a byte that needs an
// escape. For a"b it appends a, then the escaped quote, moves start to 2, and the append after the
// loop writes b.
void JsonWriter_EscapeString(JsonPrintBuffer* pb, const char* text)
{
    int start = 0;
    int pos = 0;
    char unicode[7];
    for (;; pos++)
    {
        unsigned char c = static_cast<unsigned char>(text[pos]);
        if (c == '\0') break;
        const char* escape = JsonWriter_EscapeFor(c, unicode);
        if (escape == nullptr) continue;
        JsonPrintBuffer_Append(pb, text + start, pos - start);
        start = pos + 1;
        // The escape may point into unicode, so it must be appended before the next pass can
        // overwrite that array.
        JsonPrintBuffer_AppendText(pb, escape);
    }
    JsonPrintBuffer_Append(pb, text + start, pos - start);
}

int JsonWriter_Null(JsonValue*, JsonPrintBuffer* pb)
{
    return JsonPrintBuffer_AppendText(pb, "null");
}

int JsonWriter_Boolean(JsonValue* v, JsonPrintBuffer* pb)
{
    return JsonPrintBuffer_AppendText(pb, v->o.boolean ? "true" : "false");
}

int JsonWriter_Int(JsonValue* v, JsonPrintBuffer* pb)
{
    return JsonPrintBuffer_Format(pb, "%d", v->o.integer);
}

int JsonWriter_Double(JsonValue* v, JsonPrintBuffer* pb)
{
    return JsonPrintBuffer_Format(pb, "%lf", v->o.number);
}

int JsonWriter_String(JsonValue* v, JsonPrintBuffer* pb)
{
    JsonPrintBuffer_AppendText(pb, "\"");
    JsonWriter_EscapeString(pb, v->o.string);
    return JsonPrintBuffer_AppendText(pb, "\"");
}

int JsonWriter_Object(JsonValue* v, JsonPrintBuffer* pb)
{
    JsonPrintBuffer_AppendText(pb, "{");
    for (LhEntry* entry = v->o.object->head; entry != nullptr; entry = entry->next)
    {
        // The comma goes before each member but the first. Members a = 1 and b = 2 give { "a": 1,
        // "b": 2 }, and an empty object gives { }.
        if (entry != v->o.object->head) JsonPrintBuffer_AppendText(pb, ",");
        JsonPrintBuffer_AppendText(pb, " \"");
        JsonWriter_EscapeString(pb, entry->k);
        JsonPrintBuffer_AppendText(pb, "\": ");
        WriteChild(entry->v, pb);
    }
    return JsonPrintBuffer_AppendText(pb, " }");
}

int JsonWriter_Array(JsonValue* v, JsonPrintBuffer* pb)
{
    JsonPrintBuffer_AppendText(pb, "[");
    for (int i = 0; i < v->o.array->length; i++)
    {
        JsonPrintBuffer_AppendText(pb, i == 0 ? " " : ", ");
        WriteChild(v->o.array->array[i], pb);
    }
    return JsonPrintBuffer_AppendText(pb, " ]");
}
