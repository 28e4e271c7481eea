/*
 * Builds text in a heap buffer that an append enlarges when needed and terminates again, so it can
 * be read as a C string between calls. Formatted output is made in a stack scratch first, or in a
 * heap text when it is too long, and then takes the same append path.
 */
#include "Files/Base/JsonPrintBuffer.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
constexpr int kInitialSize = 32;
constexpr int kScratchSize = 128;

bool Grow(JsonPrintBuffer* pb, int needed)
{
    if (needed <= pb->size) return true;
    int newSize = pb->size * 2;
    // From 32 bytes, a need of 33 gives 64 and a need of 100 gives 108.
    if (newSize < needed + 8) newSize = needed + 8;
    char* grown = static_cast<char*>(realloc(pb->buf, newSize));
    // A failed realloc leaves the old block alone, so the text so far stays valid.
    if (grown == nullptr) return false;
    pb->buf = grown;
    pb->size = newSize;
    return true;
}
} // namespace

JsonPrintBuffer* JsonPrintBuffer_New()
{
    JsonPrintBuffer* pb = static_cast<JsonPrintBuffer*>(calloc(1, sizeof(JsonPrintBuffer)));
    if (pb == nullptr) return nullptr;
    pb->buf = static_cast<char*>(malloc(kInitialSize));
    if (pb->buf == nullptr)
    {
        free(pb);
        return nullptr;
    }
    pb->size = kInitialSize;
    pb->buf[0] = '\0';
    return pb;
}

void JsonPrintBuffer_Free(JsonPrintBuffer* pb)
{
    if (pb == nullptr) return;
    free(pb->buf);
    free(pb);
}

void JsonPrintBuffer_Reset(JsonPrintBuffer* pb)
{
    // The memory is kept for the next text.
    pb->bpos = 0;
    pb->buf[0] = '\0';
}

int JsonPrintBuffer_Append(JsonPrintBuffer* pb, const char* bytes, int n)
{
    // One byte more than n, for the terminator.
    if (!Grow(pb, pb->bpos + n + 1)) return -1;
    memcpy(pb->buf + pb->bpos, bytes, n);
    pb->bpos += n;
    pb->buf[pb->bpos] = '\0';
    return n;
}

int JsonPrintBuffer_AppendText(JsonPrintBuffer* pb, const char* text)
{
    return JsonPrintBuffer_Append(pb, text, static_cast<int>(strlen(text)));
}

int JsonPrintBuffer_Format(JsonPrintBuffer* pb, const char* format, ...)
{
    char scratch[kScratchSize];
    va_list args;
    va_start(args, format);
    int length = vsnprintf(scratch, sizeof scratch, format, args);
    va_end(args);
    if (length < 0) return -1;
    // vsnprintf returns the full length even when it cut the text: 127 characters fit beside the
    // terminator, 128 do not.
    if (length < kScratchSize) return JsonPrintBuffer_Append(pb, scratch, length);

    // Longer than the scratch: format again into a heap text of the right size.
    char* text = static_cast<char*>(malloc(length + 1));
    if (text == nullptr) return -1;
    // The first pass used up the argument list, so it has to be started again.
    va_start(args, format);
    vsnprintf(text, length + 1, format, args);
    va_end(args);
    int result = JsonPrintBuffer_Append(pb, text, length);
    free(text);
    return result;
}
