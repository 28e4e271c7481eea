/*
 * Holds a background's image and tile fields and fills them from an entry in the game data.
 * LoadFromChunk first resets the object, then points the page entry and tile table into the data
 * image instead of copying them. That image must therefore stay in memory while the background is
 * used. Release frees just what the background owns, and GetTexture prefers the page entry over
 * the own texture.
 */
#include "Files/Background/Background.h"
#include "Files/Graphics/Graphics_Bitmap32.h"

#include <cstring>

void CBackground::InitFields()
{
    m_width = m_height = 0;
    m_bTransparent = m_bSmooth = m_bPreload = false;
    m_pBitmap = nullptr;
    m_pTPE = nullptr;
    m_bOwnsPageEntry = false;
    m_texture = -1;
    m_tileWidth = m_tileHeight = m_tileBorderX = m_tileBorderY = m_tileColumns = 0;
    m_framesPerTile = m_tileCount = 0;
    m_frameTime = 0;
    m_pTileIds = nullptr;
}

void CBackground::Release()
{
    delete m_pBitmap;
    m_pBitmap = nullptr;
    // An entry from the game data lies inside the file image and must not be deleted.
    if (m_bOwnsPageEntry) delete m_pTPE;
    m_pTPE = nullptr;
    m_bOwnsPageEntry = false;
    FreeTexture();
}

void CBackground::Reset()
{
    Release();
    InitFields();
}

bool CBackground::LoadFromChunk(const SResourceImage& image, uint32_t entryOffset, bool newFormat)
{
    Reset();
    const uint8_t* e = image.At(entryOffset, 20);
    if (e == nullptr) return true;
    m_bTransparent = Resource_U32(e + 4) != 0;
    m_bSmooth = Resource_U32(e + 8) != 0;
    m_bPreload = Resource_U32(e + 12) != 0;
    m_pTPE = const_cast<TKTPageEntry*>(reinterpret_cast<const TKTPageEntry*>(image.At(Resource_U32(e + 16), 22)));
    if (m_pTPE != nullptr)
    {
        m_width = m_pTPE->origW;
        m_height = m_pTPE->origH;
    }
    if (!newFormat) return true;
    const uint8_t* t = image.At(entryOffset + 20, 44);
    // Without tile fields, or with a first value below 2, the tile fields stay zero.
    if (t == nullptr || Resource_I32(t) < 2) return true;
    m_tileWidth = Resource_I32(t + 4);
    m_tileHeight = Resource_I32(t + 8);
    m_tileBorderX = Resource_I32(t + 12);
    m_tileBorderY = Resource_I32(t + 16);
    m_tileColumns = Resource_I32(t + 20);
    m_framesPerTile = Resource_I32(t + 24);
    m_tileCount = Resource_I32(t + 28);
    std::memcpy(&m_frameTime, t + 36, 8);
    // The tile table holds tile count x frames per tile ids; it is recorded only when it lies inside the image.
    const int64_t ids = static_cast<int64_t>(m_tileCount) * m_framesPerTile;
    if (ids >= 0 && ids <= static_cast<int64_t>(image.size / 4) && image.Has(entryOffset + 64, ids * 4))
        m_pTileIds = reinterpret_cast<const uint32_t*>(image.base + entryOffset + 64);
    return true;
}

intptr_t CBackground::GetTexture() const
{
    return m_pTPE != nullptr ? reinterpret_cast<intptr_t>(m_pTPE) : m_texture;
}
