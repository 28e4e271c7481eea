/*
 * Turns a language chunk into lookup tables and keeps track of which language is current. Loading
 * replaces the tables as a whole: the old ones are freed, the counts are checked against the chunk
 * size, and keys and texts are resolved to pointers into the game data image. That image must
 * therefore outlive the tables, since only the pointer arrays are allocated here. The state is
 * file-wide, so selection and the getters all answer from the last load.
 */
#include "Files/Language/LanguageManager.h"

#include "Files/Base/StringValue.h"
#include "Files/Support/MemoryManager.h"

#include <cstring>

namespace
{
// One language's record. The texts array is owned and runs parallel to s_pKeys, so one entry
// number indexes both; the strings themselves belong to the image.
struct SLanguage
{
    const char* name;
    const char* region;
    const char** texts;
};

int32_t s_LanguageCount = 0;
int32_t s_EntryCount = 0;
const char** s_pKeys = nullptr;
SLanguage* s_pLanguages = nullptr;
// -1 while no language is loaded, otherwise an index into s_pLanguages.
int32_t s_Current = -1;

int32_t ReadI32(const uint8_t* at)
{
    // Copied bytewise because the fields of the chunk need not be aligned.
    int32_t value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

// The zero-terminated text at a file offset, or null when the offset is 0 or the text does not end inside the image.
const char* TextAt(const uint8_t* base, size_t imageSize, const uint8_t* at)
{
    const uint32_t offset = static_cast<uint32_t>(ReadI32(at));
    if (offset == 0 || offset >= imageSize) return nullptr;
    // The search is limited to the rest of the image, so a text running off its end comes back as
    // null rather than as an unterminated pointer.
    const void* end = std::memchr(base + offset, 0, imageSize - offset);
    return end != nullptr ? reinterpret_cast<const char*>(base + offset) : nullptr;
}

void FreeTables()
{
    // Relies on s_LanguageCount still describing the old tables, which is why loading calls this
    // before it stores new counts.
    for (int j = 0; s_pLanguages != nullptr && j < s_LanguageCount; ++j)
        TK_FREE(s_pLanguages[j].texts);
    TK_FREE(s_pLanguages);
    TK_FREE(s_pKeys);
    s_pLanguages = nullptr;
    s_pKeys = nullptr;
}

bool Equal(const char* a, const char* b)
{
    return a != nullptr && b != nullptr && std::strcmp(a, b) == 0;
}
} // namespace

void LanguageManager_Load(const uint8_t* data, uint32_t size, const uint8_t* base, size_t imageSize)
{
    FreeTables();
    const int32_t languages = size >= 12 ? ReadI32(data + 4) : 0, entries = size >= 12 ? ReadI32(data + 8) : 0;
    // The keys and every language's record must lie inside the chunk.
    const uint64_t needed = 12 + 4 * uint64_t(entries > 0 ? entries : 0) +
                            uint64_t(languages > 0 ? languages : 0) * (8 + 4 * uint64_t(entries > 0 ? entries : 0));
    // Three entries and two languages need 12 + 4 * 3 + 2 * (8 + 4 * 3) = 64 bytes. The sum is
    // 64-bit so that large counts are not wrapped to a small 32-bit size, and non-positive counts
    // are refused before they can size an allocation.
    if (languages <= 0 || entries <= 0 || needed > size)
    {
        s_LanguageCount = s_EntryCount = 0;
        s_Current = -1;
        return;
    }
    s_LanguageCount = languages;
    s_EntryCount = entries;
    s_pKeys = static_cast<const char**>(TK_ALLOC(sizeof(char*) * size_t(entries)));
    s_pLanguages = static_cast<SLanguage*>(TK_ALLOC(sizeof(SLanguage) * size_t(languages)));
    for (int i = 0; i < entries; ++i)
        s_pKeys[i] = TextAt(base, imageSize, data + 12 + 4 * i);
    const size_t recordSize = 8 + 4 * size_t(entries);
    for (int j = 0; j < languages; ++j)
    {
        // Records follow the key offsets directly, each holding name offset, region offset and one
        // text offset per entry. With three entries, record 1 starts at 12 + 12 + 20 = 44.
        const uint8_t* record = data + 12 + 4 * size_t(entries) + size_t(j) * recordSize;
        SLanguage& language = s_pLanguages[j];
        language.name = TextAt(base, imageSize, record);
        language.region = TextAt(base, imageSize, record + 4);
        language.texts = static_cast<const char**>(TK_ALLOC(sizeof(char*) * size_t(entries)));
        for (int i = 0; i < entries; ++i)
            language.texts[i] = TextAt(base, imageSize, record + 8 + 4 * i);
    }
    s_Current = 0;
}

bool LanguageManager_LoadChunk(const uint8_t* data, uint32_t size, const uint8_t* base, size_t imageSize)
{
    // The result is true even when the chunk yields no languages; the language count tells the
    // difference.
    LanguageManager_Load(data, size, base, imageSize);
    return true;
}

void LanguageManager_Select(const char* name, const char* region)
{
    if (name == nullptr || region == nullptr || s_LanguageCount == 0) return;
    int candidate = -1;
    for (int j = 0; j < s_LanguageCount; ++j)
    {
        const SLanguage& language = s_pLanguages[j];
        if (!Equal(language.name, name)) continue;
        if (Equal(language.region, region))
        {
            s_Current = j;
            return;
        }
        const bool emptyRegion = language.region == nullptr || language.region[0] == 0;
        // With regions US, empty and GB under one name, a request for AU takes US first, moves to
        // the empty one and stays there, as GB is neither first nor empty. A missing region counts
        // as empty here but can never match exactly.
        if (candidate < 0 || emptyRegion) candidate = j;
    }
    s_Current = candidate >= 0 ? candidate : 0;
}

void LanguageManager_GetCurrent(char** name, char** region)
{
    if (name == nullptr || region == nullptr) return;
    if (s_Current < 0 || s_Current >= s_LanguageCount)
    {
        *name = *region = nullptr;
        return;
    }
    *name = String_Dup(s_pLanguages[s_Current].name);
    *region = String_Dup(s_pLanguages[s_Current].region);
}

int LanguageManager_CurrentIndex()
{
    return s_Current;
}

int LanguageManager_LanguageCount()
{
    return s_LanguageCount;
}

int LanguageManager_EntryCount()
{
    return s_EntryCount;
}

const char* LanguageManager_Key(int entry)
{
    return entry >= 0 && entry < s_EntryCount ? s_pKeys[entry] : nullptr;
}

const char* LanguageManager_Text(int language, int entry)
{
    // Range checks come first because the tables are null when nothing is loaded; both counts are
    // then 0 and every index fails.
    if (language < 0 || language >= s_LanguageCount || entry < 0 || entry >= s_EntryCount) return nullptr;
    return s_pLanguages[language].texts[entry];
}
