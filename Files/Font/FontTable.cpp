/*
 * Keeps the fonts in numbered slots, with a parallel list of names and one FreeType handle, all in
 * a single static table. Slots are filled from the FONT chunk at load or appended at run time from
 * font files and sprites. Deleting empties a slot without removing it, so the other indices stay
 * valid. Font_Init comes before the chunk is loaded, because it empties the table.
 */
#include "Files/Font/FontTable.h"

#include "Files/Font/TextCodec.h"
#include "Files/Sprite/SpriteTable.h"
#include "Files/Support/Console.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

int32_t FontTexturePageSize = 0;

namespace
{
// fonts and names run in parallel and must grow and shrink together. A null font marks an empty or
// deleted slot. The table owns the fonts, so pointers handed out last only until their slot is
// replaced, deleted or cleared.
struct SFontTable
{
    std::vector<std::unique_ptr<CFontOV>> fonts;
    std::vector<std::unique_ptr<std::string>> names;
    std::vector<uint16_t> charTable; // 256 codes from the end of the FONT chunk
    FT_Library library = nullptr;
};

// The table is built on the first call, so it does not depend on the order in which static objects
// of other files are set up.
SFontTable& Table()
{
    static SFontTable table;
    return table;
}

// Adds the font at the end and returns its index. Deleted slots still count: with 3 slots, one of
// them deleted, the new font gets index 3 and the name "__newfont3".
int Append(std::unique_ptr<CFontOV> font)
{
    SFontTable& t = Table();
    const int index = static_cast<int>(t.fonts.size());
    char name[256];
    std::snprintf(name, sizeof name, "__newfont%d", index);
    t.fonts.push_back(std::move(font));
    t.names.push_back(std::make_unique<std::string>(name));
    return index;
}

// The characters of a sprite font made with a first character: entries of the character table, or the codes
// first + i themselves where the table has no entry.
std::string SpriteCharacters(int sprite, int first, bool useTable)
{
    const CSprite* s = Sprite_Data(sprite);
    std::vector<uint16_t> chars;
    for (int i = 0; s != nullptr && i < s->m_numFrames && i < 65536; ++i)
    {
        // With first 32, frame 1 looks up entry 33. A position below 0 or past the table's end
        // stands for itself, cut to 16 bits.
        const int at = first + i;
        const auto& table = Table().charTable;
        if (useTable && at >= 0 && at < static_cast<int>(table.size()))
            chars.push_back(table[at]);
        else
            chars.push_back(static_cast<uint16_t>(at));
    }
    return Text_EncodeUTF8(chars);
}

std::unique_ptr<CFontOV> MakeSpriteFont(int sprite, const char* characters, bool proportional, int separation)
{
    auto font = std::make_unique<CFontOV>();
    font->LoadFromSprite(sprite, characters, proportional, separation);
    return font;
}
} // namespace

void* Font_FreeTypeLibrary()
{
    return Table().library;
}

// FreeType is started only while there is no handle, but the slots, names and character table are
// emptied on every call.
void Font_Init()
{
    SFontTable& t = Table();
    if (t.library == nullptr)
    {
        const FT_Error error = FT_Init_FreeType(&t.library);
        if (error != 0)
        {
            DebugConsole->Output("Error while initialising FreeType %d\n", error);
            // A null handle makes Font_FreeTypeLibrary report the failure and lets the next
            // Font_Init try again.
            t.library = nullptr;
        }
    }
    t.fonts.clear();
    t.names.clear();
    t.charTable.clear();
}

bool Font_LoadChunk(const uint8_t* chunk, uint32_t size, const uint8_t* image, size_t imageSize)
{
    SFontTable& t = Table();
    // A chunk too short for its count is accepted and leaves the table as it was.
    if (size < 4) return true;
    // The stored count is limited to the offsets that can fit: a 20-byte chunk gives at most (20 -
    // 4) / 4 = 4 fonts.
    const uint32_t count = std::min<uint32_t>(Resource_U32(chunk), (size - 4) / 4);
    t.fonts.resize(count);
    t.names.resize(count);
    // A chunk too short to hold the character table has none (sprite fonts then use the codes themselves).
    t.charTable.clear();
    if (size >= 512 + 4)
    {
        // Each entry is two bytes, low byte first: 0x41, 0x01 gives 0x0141.
        const uint8_t* table = chunk + size - 512;
        for (int i = 0; i < 256; ++i)
            t.charTable.push_back(static_cast<uint16_t>(table[2 * i] | (table[2 * i + 1] << 8)));
    }
    const SResourceImage img{image, imageSize};
    for (uint32_t i = 0; i < count; ++i)
    {
        const uint32_t offset = Resource_U32(chunk + 4 + 4 * i);
        // Offset 0 leaves the slot empty but still uses up its index, so later fonts keep their
        // numbers.
        if (offset == 0) continue;
        auto font = std::make_unique<CFontOV>();
        font->LoadFromChunk(img, offset);
        // The font record opens with the offset of its name; when that cannot be read the name is
        // empty.
        const uint8_t* nameField = img.At(offset, 4);
        const char* name = nameField ? img.String(Resource_U32(nameField)) : nullptr;
        t.fonts[i] = std::move(font);
        t.names[i] = std::make_unique<std::string>(name ? name : "");
    }
    return true;
}

int Font_Count()
{
    return static_cast<int>(Table().fonts.size());
}

bool Font_Exists(int index)
{
    return index >= 0 && index < Font_Count() && Table().fonts[index] != nullptr;
}

CFontOV* Font_Data(int index)
{
    return index >= 0 && index < Font_Count() ? Table().fonts[index].get() : nullptr;
}

const char* Font_GetName(int index)
{
    if (!Font_Exists(index) || Table().names[index] == nullptr) return "<undefined>";
    return Table().names[index]->c_str();
}

// Returns the lowest matching index. The comparison is case-sensitive and passes over deleted
// slots.
int Font_Find(const char* name)
{
    if (name == nullptr) return -1;
    for (int i = 0; i < Font_Count(); ++i)
        if (Table().fonts[i] != nullptr && Table().names[i] != nullptr && *Table().names[i] == name) return i;
    return -1;
}

int Font_AddFile(const char* name, int size, bool bold, bool italic, int first, int last)
{
    auto font = std::make_unique<CFontOV>();
    font->LoadFromFile(name, size, bold, italic, first, last);
    return Append(std::move(font));
}

// Only the range is checked, so a deleted slot can be filled again. The old font is destroyed when
// the new one, already loaded, takes its place.
bool Font_Replace(int index, const char* name, int size, bool bold, bool italic, int first, int last)
{
    if (index < 0 || index >= Font_Count()) return false;
    auto font = std::make_unique<CFontOV>();
    font->LoadFromFile(name, size, bold, italic, first, last);
    Table().fonts[index] = std::move(font);
    return true;
}

int Font_AddSprite(int sprite, int first, bool proportional, int separation)
{
    // The temporary string lives until the whole expression ends, so its c_str() stays valid while
    // the font is built.
    return Append(MakeSpriteFont(sprite, SpriteCharacters(sprite, first, true).c_str(), proportional, separation));
}

int Font_AddSpriteExt(int sprite, const char* characters, bool proportional, int separation)
{
    return Append(MakeSpriteFont(sprite, characters, proportional, separation));
}

// Unlike Font_AddSprite, this passes false for the table, so the frames stand for first, first + 1
// and so on directly.
bool Font_ReplaceSprite(int index, int sprite, int first, bool proportional, int separation)
{
    if (index < 0 || index >= Font_Count()) return false;
    Table().fonts[index] =
        MakeSpriteFont(sprite, SpriteCharacters(sprite, first, false).c_str(), proportional, separation);
    return true;
}

bool Font_ReplaceSpriteExt(int index, int sprite, const char* characters, bool proportional, int separation)
{
    if (index < 0 || index >= Font_Count()) return false;
    Table().fonts[index] = MakeSpriteFont(sprite, characters, proportional, separation);
    return true;
}

bool Font_Delete(int index)
{
    if (!Font_Exists(index)) return false;
    // The slot is emptied rather than erased; erasing would shift every later font to another
    // index.
    Table().fonts[index].reset();
    Table().names[index].reset();
    return true;
}

void Font_InitTextures()
{
    for (auto& font : Table().fonts)
        if (font) font->RebuildTexture();
}

void Font_FreeTextures()
{
    for (auto& font : Table().fonts)
        if (font) font->FreeTexture();
}

void Font_FreeAll()
{
    // Textures are released while the fonts can still be reached through the table. The FreeType
    // handle and the character table are kept.
    Font_FreeTextures();
    Table().fonts.clear();
    Table().names.clear();
}
