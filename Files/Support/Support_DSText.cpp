/*
 * Turns container contents into hex text and back through an in-memory stream. Reading keeps a
 * fixed order: the text is checked and decoded, the version word picks the record mode, the count
 * is checked, and only then are records read. A negative result tells the caller to stop before it
 * touches its slots.
 */
#include "Files/Support/Support_DSText.h"

#include "Files/Base/HexText.h"
#include "Files/Base/Stream.h"
#include "Files/Support/MemoryManager.h"
#include "Files/Support/Support_DSValues.h"

#include <cstring>

char* DSText_FromStream(CStream* stream)
{
    char* text = nullptr;
    stream->ToHexString(&text);
    // Gives the caller an allocated text to own even when the stream produced none.
    if (text == nullptr) text = static_cast<char*>(TK_ALLOC_CLEAR(1));
    return text;
}

bool DSText_ToStream(const char* text, CStream* stream)
{
    if (text == nullptr) return false;
    size_t length = std::strlen(text);
    if (length % 2 != 0) return false;
    for (size_t i = 0; i < length; ++i)
        if (!Hex_IsDigit(text[i])) return false;
    stream->FromHexString(text);
    stream->m_position = 0;
    return true;
}

int DSText_RecordMode(CStream* stream, int32_t currentVersion, bool legacy)
{
    int32_t version = stream->ReadInteger();
    if (version != currentVersion && version != currentVersion - 1) return -1;
    // The legacy request overrides the version's own mode, but only once the version is accepted:
    // for 102, the words 102 and 101 pass and 100 gives -1.
    if (legacy) return DS_RECORD_LEGACY;
    return version == currentVersion ? DS_RECORD_CURRENT : DS_RECORD_V1;
}

int32_t DSText_ReadCount(CStream* stream)
{
    int32_t count = stream->ReadInteger();
    int64_t rest = stream->m_size - stream->m_position;
    // With 10 bytes left a count of 2 passes and 3 is rejected, which bounds what a caller
    // allocates from it.
    if (count < 0 || count > rest / 4) return -1;
    return count;
}

char* DSText_WriteCounted(int32_t version, const RValue* slots, int32_t count)
{
    CStream stream(0);
    stream.WriteInteger(version);
    stream.WriteInteger(count);
    for (int32_t i = 0; i < count; ++i)
        WriteValue(&stream, &slots[i]);
    return DSText_FromStream(&stream);
}

int32_t DSText_OpenCounted(const char* text, int32_t version, bool legacy, CStream* stream, int* mode)
{
    if (!DSText_ToStream(text, stream)) return -1;
    *mode = DSText_RecordMode(stream, version, legacy);
    if (*mode < 0) return -1;
    return DSText_ReadCount(stream);
}

void DSText_ReadRecords(CStream* stream, RValue* slots, int32_t n, int mode)
{
    for (int32_t i = 0; i < n; ++i)
        ReadValue(&slots[i], stream, mode);
}
