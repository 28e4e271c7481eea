#pragma once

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
