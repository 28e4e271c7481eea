#pragma once

// Growable zero-terminated text that the JSON writer and the tokener append to. Lives on the C heap.
struct JsonPrintBuffer
{
    char* buf; // always zero-terminated while size > 0
    int bpos;  // bytes in use, not counting the terminator
    int size;  // bytes allocated
};

JsonPrintBuffer* JsonPrintBuffer_New();
void JsonPrintBuffer_Free(JsonPrintBuffer* pb);
void JsonPrintBuffer_Reset(JsonPrintBuffer* pb);

// Appends n bytes; returns n, or -1 when the buffer could not grow (the text is cut).
int JsonPrintBuffer_Append(JsonPrintBuffer* pb, const char* bytes, int n);
int JsonPrintBuffer_AppendText(JsonPrintBuffer* pb, const char* text);

// printf-style append; returns the number of bytes appended or -1.
int JsonPrintBuffer_Format(JsonPrintBuffer* pb, const char* format, ...) __attribute__((format(printf, 2, 3)));
