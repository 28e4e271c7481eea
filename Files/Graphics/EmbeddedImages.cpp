/*
 * Reads a table of name and page offsets into an array of records and searches it by name. A new
 * table is built and checked completely before it replaces the current one, so a failed load
 * leaves the earlier records in place.
 */
#include "Files/Graphics/EmbeddedImages.h"

#include "Files/Graphics/TextureTable.h"
#include "Files/Support/MemoryManager.h"

#include <cstring>

namespace
{
SEmbeddedImage* s_Images = nullptr;
int s_Count = 0;
} // namespace

void EMBI_Clear()
{
    TK_FREE(s_Images);
    s_Images = nullptr;
    s_Count = 0;
}

bool EMBI_Load(const uint8_t* data, uint32_t size, const SGameImage& image)
{
    if (size < 8 || GameImage_U32(data) != 1) return false;
    const uint32_t count = GameImage_U32(data + 4);
    // Dividing the space left avoids the overflow that 8 * count could cause. A 24-byte chunk has
    // room for two records after its 8-byte header.
    if (count > (size - 8) / 8) return false;
    auto* records = static_cast<SEmbeddedImage*>(TK_ALLOC_CLEAR(sizeof(SEmbeddedImage) * (count > 0 ? count : 1)));
    for (uint32_t i = 0; i < count; ++i)
    {
        const uint32_t nameOffset = GameImage_U32(data + 8 + 8 * i);
        const uint32_t pageOffset = GameImage_U32(data + 12 + 8 * i);
        const char* name = GameImage_String(image, nameOffset);
        const bool pageInside = pageOffset == 0 || GameImage_Contains(image, pageOffset, sizeof(TKTPageEntry));
        // Offset 0 means the field is absent and is accepted; a nonzero offset must lead to a
        // valid string or a whole page entry.
        if ((nameOffset != 0 && name == nullptr) || !pageInside)
        {
            TK_FREE(records);
            return false;
        }
        records[i].name = name;
        records[i].page = pageOffset != 0 ? reinterpret_cast<TKTPageEntry*>(image.base + pageOffset) : nullptr;
    }
    EMBI_Clear();
    s_Images = records;
    s_Count = static_cast<int>(count);
    return true;
}

const SEmbeddedImage* EMBI_Find(const char* name, bool bySubstring)
{
    if (name == nullptr) return nullptr;
    for (int i = 0; i < s_Count; ++i)
    {
        const char* n = s_Images[i].name;
        // Records without a name can't match, and strstr or strcmp must not be given null.
        if (n == nullptr) continue;
        if (bySubstring ? std::strstr(n, name) != nullptr : std::strcmp(n, name) == 0) return &s_Images[i];
    }
    return nullptr;
}

int EMBI_Count()
{
    return s_Count;
}
