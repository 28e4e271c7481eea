// A sprite of one frame on a page entry of its own (freed with the sprite) over a white texture of the entry's
// image size, for the particle drawing tests.
#pragma once

#include "Files/Graphics/TextureTable.h"
#include "Files/Sprite/Sprite.h"
#include "Files/Sprite/SpriteTable.h"

#include <vector>

inline int Test_ParticleSprite(const TKTPageEntry& layout, int xOrigin, int yOrigin, TKTPageEntry** entryOut = nullptr)
{
    const std::vector<uint32_t> white(static_cast<size_t>(layout.w * layout.h), 0xFFFFFFFFu);
    const int index = Sprite_AddEmpty();
    CSprite* sprite = Sprite_Data(index);
    auto* entry = new TKTPageEntry(layout);
    entry->tex = static_cast<int16_t>(
        GR_Texture_CreateFromPixels(layout.w, layout.h, white.data(), static_cast<int>(white.size() * 4)));
    sprite->m_ownTextures.push_back(entry->tex);
    sprite->m_ppTPE = new TKTPageEntry* [1] { entry };
    sprite->m_bOwnsPageEntries = true;
    sprite->m_ownedPageEntryCount = 1;
    sprite->m_numFrames = 1;
    sprite->m_xOrigin = xOrigin;
    sprite->m_yOrigin = yOrigin;
    if (entryOut != nullptr) *entryOut = entry;
    return index;
}
