/*
 * Leads from a code offset to the source line it belongs to, as text or as a number.
 * VM_FindLineEntry supplies the table entry, which the other two functions take together with the
 * source. Since an entry's position counts UTF-8 characters, both walk the source from its start
 * to reach it. A failed look-up can be passed straight on, because both answer a null entry with a
 * fallback.
 */
#include "Files/Code/LineTable.h"

#include <cstdlib>
#include <cstring>

namespace
{
constexpr int kLineBufferSize = 256;
char g_SourceLineBuffer[kLineBufferSize];
const char kLineMarker[] = "#line ";

// Bytes of the UTF-8 character that starts with lead (1 for a stray byte, so every byte moves the walk on).
int CharLength(unsigned char lead)
{
    if (lead >= 0xf0 && lead < 0xf8) return 4;
    if (lead >= 0xe0) return lead < 0xf0 ? 3 : 1;
    if (lead >= 0xc0) return 2;
    return 1;
}

// Byte length of the character at text, never past the terminator.
int CharLengthAt(const char* text)
{
    int n = CharLength(static_cast<unsigned char>(text[0]));
    for (int i = 1; i < n; i++)
    {
        if (text[i] == '\0') return i;
    }
    return n;
}

int CharCount(const char* text)
{
    int count = 0;
    for (const char* p = text; *p != '\0'; p += CharLengthAt(p))
        count++;
    return count;
}
} // namespace

const SLineTableEntry* VM_FindLineEntry(const void* lineTable, int32_t codeOffset)
{
    if (lineTable == nullptr) return nullptr;
    int32_t byteSize;
    memcpy(&byteSize, lineTable, sizeof byteSize);
    int count = byteSize / static_cast<int>(sizeof(SLineTableEntry));
    if (count < 1) return nullptr;
    const SLineTableEntry* entries =
        reinterpret_cast<const SLineTableEntry*>(static_cast<const char*>(lineTable) + sizeof(int32_t));
    // Binary search for the first entry after the offset; the one before it is the answer.
    int low = 0;
    int high = count;
    while (low < high)
    {
        int mid = (low + high) / 2;
        if (entries[mid].codeOffset <= codeOffset)
            low = mid + 1;
        else
            high = mid;
    }
    // With entries at offsets 0, 8 and 20, offset 10 ends the search with low at 2, so the entry
    // at 8 is returned.
    return low == 0 ? nullptr : &entries[low - 1];
}

const char* VM_GetSourceLineText(const SLineTableEntry* entry, const char* source)
{
    if (entry == nullptr || source == nullptr) return "<unknown source line>";

    int steps = entry->sourcePos;
    // An empty source gives -1 here, so no step is taken and the result is an empty line.
    int lastChar = CharCount(source) - 1;
    if (steps > lastChar) steps = lastChar;
    const char* lineStart = source;
    const char* p = source;
    for (int i = 0; i < steps; i++)
    {
        // Only newlines before the position move the start, so a position on a newline belongs to
        // the line it ends.
        if (*p == '\n') lineStart = p + 1;
        p += CharLengthAt(p);
    }

    int used = 0;
    for (const char* q = lineStart; *q != '\0' && *q != '\n';)
    {
        int n = CharLengthAt(q);
        // A long line is cut between characters, never inside one, with a byte left for the
        // terminator.
        if (used + n > kLineBufferSize - 1) break;
        memcpy(g_SourceLineBuffer + used, q, n);
        used += n;
        q += n;
    }
    g_SourceLineBuffer[used] = '\0';
    return g_SourceLineBuffer;
}

int VM_GetLineNumber(const SLineTableEntry* entry, const char* source, char** nameOut)
{
    if (nameOut != nullptr) *nameOut = nullptr;
    if (entry == nullptr || source == nullptr) return -1;

    // The character position becomes a byte position; past the end it is the last byte.
    int length = static_cast<int>(strlen(source));
    int pos = 0;
    for (int i = 0; i < entry->sourcePos && source[pos] != '\0'; i++)
        pos += CharLengthAt(source + pos);
    if (pos >= length) pos = length - 1;

    int newlines = 0;
    for (int i = pos - 1; i >= 0; i--)
    {
        if (source[i] != '\n') continue;
        const char* marker = source + i + 1;
        if (strncmp(marker, kLineMarker, sizeof kLineMarker - 1) != 0)
        {
            newlines++;
            continue;
        }
        const char* name = marker + sizeof kLineMarker - 1;
        const char* blank = strchr(name, ' ');
        const char* lineEnd = strchr(name, '\n');
        // Without a blank after the name on the same line there is no number to read, so the
        // marker counts as an ordinary line.
        if (blank == nullptr || (lineEnd != nullptr && blank > lineEnd))
        {
            newlines++;
            continue;
        }
        if (nameOut != nullptr) *nameOut = strndup(name, blank - name);
        return newlines + atoi(blank + 1) - 1;
    }
    return newlines + 1;
}
