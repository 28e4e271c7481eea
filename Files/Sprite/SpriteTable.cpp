/*
 * Holds the sprites and their names in two parallel lists that share one index, plus a map from
 * name to index. Slots are filled from the game data or a stream, or are appended at run time.
 * Each sprite borrows its name pointer from the name list, so code that replaces a sprite or
 * copies over it sets the index and name fields again afterwards. Deleting a sprite empties its
 * slot without moving the others, which keeps their indices valid, so a slot inside the range may
 * be null.
 */
#include "Files/Sprite/SpriteTable.h"

#include "Files/Sprite/SpriteNameMap.h"

#include "Files/Base/Stream.h"
#include "Files/Runner/HeaderChunk.h"
#include "Files/Support/MemoryManager.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
struct SSpriteTable
{
    std::vector<std::unique_ptr<CSprite>> sprites;
    // Each name has its own heap buffer, so the pointers lent to sprites survive when this list
    // grows.
    std::vector<std::unique_ptr<char[]>> names;
    CSpriteNameMap map;
};

SSpriteTable& Table()
{
    static SSpriteTable table;
    return table;
}

std::unique_ptr<char[]> CopyName(const char* text)
{
    const size_t n = std::strlen(text);
    auto copy = std::make_unique<char[]>(n + 1);
    std::memcpy(copy.get(), text, n + 1);
    return copy;
}

} // namespace

// The new name comes from the slot number, so the slot after 12 others is called __newsprite12.
// Both lists grow together to stay equally long.
int Sprite_AddSlot()
{
    SSpriteTable& t = Table();
    const int index = static_cast<int>(t.sprites.size());
    char name[256];
    std::snprintf(name, sizeof name, "__newsprite%d", index);
    t.sprites.push_back(std::make_unique<CSprite>());
    t.names.push_back(CopyName(name));
    t.sprites.back()->m_index = index;
    t.sprites.back()->m_pName = t.names.back().get();
    return index;
}

void Sprite_EnterName(int index)
{
    SSpriteTable& t = Table();
    if (index < 0 || index >= Sprite_Count() || t.names[index] == nullptr) return;
    // If another slot already uses this name, the map now leads to this index instead.
    t.map.Insert(t.names[index].get(), index);
    if (t.sprites[index] != nullptr)
    {
        t.sprites[index]->m_index = index;
        t.sprites[index]->m_pName = t.names[index].get();
    }
}

CSprite* Sprite_MakeInSlot(int index)
{
    SSpriteTable& t = Table();
    if (index < 0 || index >= Sprite_Count()) return nullptr;
    if (!t.sprites[index])
    {
        t.sprites[index] = std::make_unique<CSprite>();
        t.sprites[index]->m_index = index;
        // The name can be null here, because Sprite_Delete drops it together with the sprite.
        t.sprites[index]->m_pName = t.names[index].get();
    }
    return t.sprites[index].get();
}

void Sprite_RemoveLastSlot()
{
    SSpriteTable& t = Table();
    if (t.sprites.empty()) return;
    t.sprites.pop_back();
    t.names.pop_back();
}

void Sprite_Init()
{
    SSpriteTable& t = Table();
    t.sprites.clear();
    t.names.clear();
    t.map.Clear();
}

// Neither the map nor existing slots are emptied here, so a fresh load needs Sprite_Init first.
bool Sprite_LoadChunk(const uint8_t* chunk, uint32_t size, const uint8_t* image, size_t imageSize)
{
    SSpriteTable& t = Table();
    // A chunk too short to hold the count is taken as having no sprites, not as a failure.
    if (size < 4) return true;
    uint32_t count = Resource_U32(chunk);
    // A chunk of 20 bytes has room for (20 - 4) / 4 = 4 offsets, whatever count it states.
    count = std::min<uint32_t>(count, (size - 4) / 4); // offsets that lie past the chunk are not read
    const SResourceImage img{image, imageSize};
    const bool newFormat = g_bNewFormatData;
    t.sprites.resize(count);
    t.names.resize(count);
    for (uint32_t i = 0; i < count; ++i)
    {
        const uint32_t offset = Resource_U32(chunk + 4 + 4 * i);
        // A zero offset leaves sprite and name null but still uses up the index, so later sprites
        // keep their numbers.
        if (offset == 0) continue;
        auto sprite = std::make_unique<CSprite>();
        sprite->LoadFromChunk(img, offset, newFormat);
        // The record begins with the image offset of its name; if either cannot be read, the
        // sprite gets an empty name.
        const uint8_t* nameField = img.At(offset, 4);
        const char* name = nameField ? img.String(Resource_U32(nameField)) : nullptr;
        t.names[i] = CopyName(name ? name : "");
        t.map.Insert(t.names[i].get(), static_cast<int32_t>(i));
        sprite->m_index = static_cast<int32_t>(i);
        sprite->m_pName = t.names[i].get();
        t.sprites[i] = std::move(sprite);
    }
    return true;
}

void Sprite_CreateAllTextures()
{
    // Sprites whose frames live on texture pages make nothing here; run-time sprites remake their own textures.
    for (auto& sprite : Table().sprites)
        if (sprite)
        {
            sprite->CreateTextures();
            sprite->CreatePageEntries();
        }
}

namespace
{
// One slot of the table's stream form: whether it holds a sprite, then its name and the sprite.
bool ReadSlot(CStream* stream, int index)
{
    // An empty slot is a normal result and not an error, so it returns true.
    if (!stream->ReadBoolean()) return true;
    SSpriteTable& t = Table();
    char* name = stream->ReadString();
    // The table keeps its own copy, since the string read from the stream is released right after.
    t.names[index] = CopyName(name != nullptr ? name : "");
    TK_FREE(name);
    t.map.Insert(t.names[index].get(), index);
    t.sprites[index] = std::make_unique<CSprite>();
    const bool read = t.sprites[index]->LoadFromStream(stream);
    // LoadFromStream begins by clearing the sprite, so these fields are set after it, even when
    // reading failed.
    t.sprites[index]->m_index = index;
    t.sprites[index]->m_pName = t.names[index].get();
    return read;
}
} // namespace

bool Sprite_LoadFromStream(CStream* stream)
{
    // The table is emptied before any check, so a null stream or an unknown version also leaves it
    // empty.
    Sprite_Init();
    if (stream == nullptr) return false;
    const int32_t version = stream->ReadInteger();
    if (version != 400 && version != 800) return false;
    // Every slot takes at least four bytes: a count the stream cannot hold is cut to what it can.
    const int64_t count =
        std::clamp<int64_t>(stream->ReadInteger(), 0, std::max<int64_t>(0, stream->m_size - stream->m_position) / 4);
    SSpriteTable& t = Table();
    t.sprites.resize(static_cast<size_t>(count));
    t.names.resize(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
    {
        // Version 400 stores the slots directly one after another, while 800 wraps each slot in a
        // compressed block of its own. On a failure the slots read so far stay in the table.
        if (version == 400)
        {
            if (!ReadSlot(stream, i)) return false;
            continue;
        }
        std::unique_ptr<CStream> block(ZDecompressStream(stream));
        if (block == nullptr || !ReadSlot(block.get(), i)) return false;
    }
    return true;
}

int Sprite_Count()
{
    return static_cast<int>(Table().sprites.size());
}

bool Sprite_Exists(int index)
{
    return index >= 0 && index < Sprite_Count() && Table().sprites[index] != nullptr;
}

// Null can mean an index out of range or a slot whose sprite was deleted.
CSprite* Sprite_Data(int index)
{
    const SSpriteTable& t = Table();
    return index >= 0 && static_cast<size_t>(index) < t.sprites.size() ? t.sprites[static_cast<size_t>(index)].get()
                                                                       : nullptr;
}

// The text belongs to the table and is freed when the sprite is deleted, so a caller that needs it
// longer must copy it.
const char* Sprite_GetName(int index)
{
    if (!Sprite_Exists(index) || Table().names[index] == nullptr) return "<undefined>";
    return Table().names[index].get();
}

int Sprite_Find(const char* name)
{
    return name != nullptr ? Table().map.Find(name) : -1;
}

int Sprite_AddEmpty()
{
    const int index = Sprite_AddSlot();
    Table().map.Insert(Table().names[index].get(), index);
    return index;
}

int Sprite_Duplicate(int index)
{
    if (!Sprite_Exists(index)) return -1;
    // Adding a slot can move the list, so the source is looked up by index only after this.
    const int copy = Sprite_AddEmpty();
    SSpriteTable& t = Table();
    CSprite* sprite = t.sprites[copy].get();
    sprite->CopyFrom(*t.sprites[index]);
    // Only a copy that arrives without frame bitmaps takes this step.
    if (sprite->m_frameBitmaps.empty()) sprite->CreateOwnFramesFromPages();
    sprite->m_index = copy;
    sprite->m_pName = t.names[copy].get();
    return copy;
}

// The destination may be an empty slot but must be within the table; this does not append one. The
// source has to hold a sprite.
bool Sprite_Assign(int destination, int source)
{
    if (destination < 0 || destination >= Sprite_Count() || !Sprite_Exists(source)) return false;
    SSpriteTable& t = Table();
    if (!t.sprites[destination]) t.sprites[destination] = std::make_unique<CSprite>();
    t.sprites[destination]->CopyFrom(*t.sprites[source]);
    t.sprites[destination]->m_index = destination;
    t.sprites[destination]->m_pName = t.names[destination].get();
    return true;
}

bool Sprite_Delete(int index)
{
    if (!Sprite_Exists(index)) return false;
    SSpriteTable& t = Table();
    // The sprite goes before its name, because its m_pName points into that buffer. The map check
    // below also needs the name, so the buffer is released last.
    t.sprites[index].reset();
    if (t.names[index] != nullptr)
    {
        // Only the entry that still names this index goes; a later sprite that took the name over keeps it.
        if (t.map.Find(t.names[index].get()) == index) t.map.Remove(t.names[index].get());
        t.names[index].reset();
    }
    return true;
}

// Slots and map entries remain, so Sprite_Count is unchanged and Sprite_Find can still return the
// index of a deleted sprite; Sprite_Exists tells whether one is there.
void Sprite_DeleteAll()
{
    for (auto& sprite : Table().sprites)
        sprite.reset();
}

void Sprite_FreeAllTextures()
{
    for (auto& sprite : Table().sprites)
        if (sprite) sprite->FreeTextures();
}

void Sprite_Free()
{
    SSpriteTable& t = Table();
    // Textures are released while the sprites still exist, as the next step destroys them.
    Sprite_FreeAllTextures();
    t.sprites.clear();
    t.names.clear();
    t.map.Clear();
}

void Sprite_Shutdown() {}
