/*
 * Keeps the backgrounds and their names in two parallel vectors, where one index means the same
 * background in both. The chunk reader sizes both at once, and run-time adds and removals change
 * them together at the end. Deleting leaves a null slot instead of closing the gap, so other
 * indexes stay valid and the loops test for null. Textures are made in a separate pass once the
 * backgrounds have been loaded.
 */
#include "Files/Background/BackgroundTable.h"

#include "Files/Runner/HeaderChunk.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Held by pointer, a background keeps its address while the vectors grow, so adding a slot does
// not upset a pointer from Background_Data.
struct SBackgroundTable
{
    std::vector<std::unique_ptr<CBackground>> backgrounds;
    std::vector<std::unique_ptr<std::string>> names;
};

SBackgroundTable& Table()
{
    static SBackgroundTable table;
    return table;
}
} // namespace

void Background_FreeAll()
{
    Table().backgrounds.clear();
    Table().names.clear();
}

bool Background_LoadChunk(const uint8_t* chunk, uint32_t size, const uint8_t* image, size_t imageSize)
{
    SBackgroundTable& t = Table();
    if (size < 4) return true;
    // The count is limited to the offsets that fit: a size of 14 has room for (14 - 4) / 4 = 2,
    // even if the chunk says 5. The size test above keeps the subtraction from wrapping.
    const uint32_t count = std::min<uint32_t>(Resource_U32(chunk), (size - 4) / 4);
    const SResourceImage img{image, imageSize};
    const bool newFormat = g_bNewFormatData;
    t.backgrounds.resize(count);
    t.names.resize(count);
    for (uint32_t i = 0; i < count; ++i)
    {
        const uint32_t offset = Resource_U32(chunk + 4 + 4 * i);
        // Offset 0 marks an unused index; it is skipped but still counted, so later backgrounds
        // keep their numbers.
        if (offset == 0) continue;
        t.backgrounds[i] = std::make_unique<CBackground>();
        t.backgrounds[i]->LoadFromChunk(img, offset, newFormat);
        // The first four bytes of a background's data hold the offset of its name.
        const uint8_t* nameField = img.At(offset, 4);
        const char* name = nameField ? img.String(Resource_U32(nameField)) : nullptr;
        t.names[i] = std::make_unique<std::string>(name ? name : "");
    }
    return true;
}

void Background_CreateAllTextures()
{
    // Backgrounds of the game data keep their texture pages; run-time backgrounds remake their own textures.
    for (auto& background : Table().backgrounds)
        if (background)
        {
            // The texture comes first because an own page entry copies its number.
            background->CreateTexture();
            background->CreatePageEntry();
        }
}

int Background_Count()
{
    return static_cast<int>(Table().backgrounds.size());
}

bool Background_Exists(int index)
{
    return index >= 0 && index < Background_Count() && Table().backgrounds[index] != nullptr;
}

CBackground* Background_Data(int index)
{
    return index >= 0 && index < Background_Count() ? Table().backgrounds[index].get() : nullptr;
}

const char* Background_GetName(int index)
{
    if (!Background_Exists(index) || Table().names[index] == nullptr) return "<undefined>";
    return Table().names[index]->c_str();
}

// Compares the whole name, case included, and returns the lowest matching index; empty slots are
// passed over.
int Background_Find(const char* name)
{
    if (name == nullptr) return -1;
    for (int i = 0; i < Background_Count(); ++i)
        if (Table().backgrounds[i] != nullptr && Table().names[i] != nullptr && *Table().names[i] == name) return i;
    return -1;
}

int Background_AddEmpty()
{
    SBackgroundTable& t = Table();
    const int index = Background_Count();
    char name[256];
    // The number is the new index: with three slots present the name is "__newbackground3".
    std::snprintf(name, sizeof name, "__newbackground%d", index);
    t.backgrounds.push_back(std::make_unique<CBackground>());
    t.names.push_back(std::make_unique<std::string>(name));
    return index;
}

CBackground* Background_MakeInSlot(int index)
{
    if (index < 0 || index >= Background_Count()) return nullptr;
    // Only the background is made, so a slot emptied by Background_Delete stays without a name.
    if (!Table().backgrounds[index]) Table().backgrounds[index] = std::make_unique<CBackground>();
    return Table().backgrounds[index].get();
}

void Background_RemoveLastSlot()
{
    if (Table().backgrounds.empty()) return;
    Table().backgrounds.pop_back();
    Table().names.pop_back();
}

bool Background_Delete(int index)
{
    if (!Background_Exists(index)) return false;
    // The slot itself remains, so Background_Count does not change.
    Table().backgrounds[index].reset();
    Table().names[index].reset();
    return true;
}

// Empties the slots but keeps their number and, unlike Background_Delete, the stored names.
void Background_DeleteAll()
{
    for (auto& background : Table().backgrounds)
        background.reset();
}

// The backgrounds and their bitmaps stay, so Background_CreateAllTextures can make the textures
// again.
void Background_FreeAllTextures()
{
    for (auto& background : Table().backgrounds)
        if (background) background->FreeTexture();
}

void Background_Free()
{
    // Has to run first, while the backgrounds that know the texture numbers still exist.
    Background_FreeAllTextures();
    Background_FreeAll();
}
