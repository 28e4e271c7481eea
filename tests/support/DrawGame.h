// Small games for drawing tests, made by the data-file writer: one texture page of coloured 8 x 8 blocks, sprites
// and backgrounds cut from it, objects whose events are compiled units of the test, and rooms. The chunks are loaded
// through their readers; instances are made by entering the first room.
#pragma once
#include "Files/Background/BackgroundTable.h"
#include "Files/Code/CodeList.h"
#include "Files/Graphics/TextureTable.h"
#include "Files/Graphics_API/CommonOpenGL/VertexBatch.h"
#include "Files/Instance/Instance.h"
#include "Files/Object/ObjectEventLists.h"
#include "Files/Object/ObjectTable.h"
#include "Files/Run/RunState.h"
#include "Files/Room/Layer.h"
#include "Files/Room/RoomTable.h"
#include "Files/Room/Room_Class.h"
#include "Files/Runner/CodeLink.h"
#include "Files/Runner/CompiledGameInfo.h"
#include "Files/Runner/GameFile.h"
#include "Files/Runner/HeaderChunk.h"
#include "Files/Runner/TextureChunk.h"
#include "Files/Sprite/SpriteTable.h"
#include "gamedata/BackgroundWriter.h"
#include "gamedata/ObjectWriter.h"
#include "gamedata/RoomWriter.h"
#include "gamedata/SpriteWriter.h"
#include "gamedata/TexturePageWriter.h"

#include <GL/gl.h>

#include <cstring>
#include <optional>
#include <vector>

// Colours of the page's blocks as read back (0xAABBGGRR).
constexpr uint32_t kRed = 0xFF0000FFu, kGreen = 0xFF00FF00u, kBlue = 0xFFFF0000u, kYellow = 0xFF00FFFFu;
constexpr uint32_t kBlockColours[4] = {kRed, kGreen, kBlue, kYellow};

// The window pixel at (x, y), y growing downwards, in a window `height` pixels high.
inline uint32_t ReadWindowPixel(int x, int y, int height)
{
    GR_Batch_Flush();
    uint8_t px[4];
    glReadPixels(x, height - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
    return px[0] | (px[1] << 8) | (px[2] << 16) | (uint32_t(px[3]) << 24);
}

class CDrawGame
{
public:
    // Page entry n: block n of the page (0 red, 1 green, 2 blue, 3 yellow), 8 x 8 pixels; entry 4 is the 16 x 8
    // pair red | green.
    std::vector<SGDTarget> m_blocks;
    std::vector<std::optional<SGDSprite>> m_sprites;
    std::vector<std::optional<SGDBackground>> m_backgrounds;
    std::vector<std::optional<SGDObject>> m_objects;
    std::vector<std::optional<SGDRoom>> m_rooms;
    std::vector<SCodeEntry> m_units;
    bool m_newFormat = false;

    CDrawGame()
    {
        std::vector<SGDPageEntry> entries(5);
        for (int i = 0; i < 5; ++i)
        {
            SGDPageEntry& e = entries[i];
            e.x = static_cast<int16_t>(i < 4 ? i * 8 : 0);
            e.w = e.cropW = e.origW = i < 4 ? 8 : 16;
            e.h = e.cropH = e.origH = 8;
        }
        m_blocks = GD_WriteTpag(m_writer, entries);
    }

    // A sprite whose frames are the given blocks.
    int AddSprite(std::vector<int> frames, int xOrigin = 0, int yOrigin = 0)
    {
        SGDSprite s;
        s.name = "spr_" + std::to_string(m_sprites.size());
        s.width = s.height = 8;
        s.bboxRight = s.bboxBottom = 7;
        s.xOrigin = xOrigin;
        s.yOrigin = yOrigin;
        for (int f : frames)
            s.frames.push_back(m_blocks[static_cast<size_t>(f)]);
        m_sprites.push_back(s);
        return static_cast<int>(m_sprites.size()) - 1;
    }

    int AddBackground(int block)
    {
        SGDBackground b;
        b.name = "bg_" + std::to_string(m_backgrounds.size());
        b.pageEntry = m_blocks[static_cast<size_t>(block)];
        m_backgrounds.push_back(b);
        return static_cast<int>(m_backgrounds.size()) - 1;
    }

    // A compiled unit of the test program; its index is the code index events name.
    int AddUnit(void (*unit)(CInstance*, CInstance*))
    {
        m_units.push_back({"ovl_test_unit", reinterpret_cast<void (*)()>(unit)});
        return static_cast<int>(m_units.size()) - 1;
    }

    // An object with a sprite, a depth and events {type, sub-type, unit}.
    int AddObject(int sprite, int depth, std::vector<SGDObjectEvent> events = {})
    {
        SGDObject o;
        o.name = "obj_" + std::to_string(m_objects.size());
        o.sprite = sprite;
        o.depth = depth;
        o.events = std::move(events);
        m_objects.push_back(o);
        return static_cast<int>(m_objects.size()) - 1;
    }

    // Writes and loads everything, then enters room 0 and returns its play copy.
    CRoom* Load()
    {
        if (!LoadResources() || m_rooms.empty()) return nullptr;
        m_play = new CRoom();
        m_play->CopyFrom(Room_Data(0), false, true);
        g_CurrentRoom = m_play;
        g_CurrentRoomIndex = 0;
        Layer_StartRoom(m_play);
        return m_play;
    }

    // Writes the chunks and loads them through their readers; false when a reader refuses its chunk.
    bool LoadResources()
    {
        g_bNewFormatData = m_newFormat;
        g_GameHeader.version = 14;
        g_LastInstanceId = 100000;
        g_LastTileId = 10000000;
        std::vector<uint8_t> rgba(32 * 8 * 4);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 32; ++x)
                std::memcpy(&rgba[(y * 32 + x) * 4], &kBlockColours[x / 8], 4);
        SGDTexturePage page;
        page.image = GD_EncodePNG(32, 8, rgba);
        GD_WriteTxtr(m_writer, {page}, m_newFormat);
        if (!m_sprites.empty()) GD_WriteSprt(m_writer, m_sprites, m_newFormat);
        if (!m_backgrounds.empty()) GD_WriteBgnd(m_writer, m_backgrounds, m_newFormat);
        if (!m_objects.empty()) GD_WriteObjt(m_writer, m_objects, 14);
        if (!m_rooms.empty()) GD_WriteRoom(m_writer, m_rooms);
        m_image = m_writer.Build();
        uint8_t* base = m_image.data();
        g_GameFile.view = {base, m_image.size()};

        m_info.codes = m_units.data();
        m_info.codeCount = static_cast<uint32_t>(m_units.size());
        m_savedInfo = g_GameFile.compiled;
        g_GameFile.compiled = &m_info;
        g_CodeChunk.present = true;

        bool ok = TexturePage_RecordChunk(Chunk("TPAG"), Size("TPAG"), g_GameFile.view) &&
                  Texture_LoadChunk(Chunk("TXTR"), Size("TXTR"), g_GameFile.view, m_newFormat);
        Sprite_Init();
        if (!m_sprites.empty()) ok = ok && Sprite_LoadChunk(Chunk("SPRT"), Size("SPRT"), base, m_image.size());
        Background_FreeAll();
        if (!m_backgrounds.empty()) ok = ok && Background_LoadChunk(Chunk("BGND"), Size("BGND"), base, m_image.size());
        Object_InitTable();
        if (!m_objects.empty()) ok = ok && Object_LoadChunk(Chunk("OBJT"), Size("OBJT"), base, m_image.size());
        Object_BuildEventLists();
        Instance_InitModule();
        Room_FreeAll();
        if (!m_rooms.empty()) ok = ok && Room_LoadChunk(Chunk("ROOM"), Size("ROOM"), {base, m_image.size()});
        return ok;
    }

    ~CDrawGame()
    {
        GR_Batch_Flush();
        if (m_play != nullptr)
        {
            Layer_EndRoom(m_play);
            Instance_DeleteAll();
            delete m_play;
        }
        g_CurrentRoom = nullptr;
        g_CurrentRoomIndex = -1;
        Room_FreeAll();
        Object_FreeEventLists();
        Object_FreeAll();
        Background_FreeAll();
        Sprite_Free();
        for (int i : Texture_IndexMap())
            GR_Texture_Free(i);
        Code_FreeList();
        g_GameFile.compiled = m_savedInfo;
        g_GameFile.tpag = nullptr;
        g_GameFile.view = {};
        g_CodeChunk = SCodeChunk();
        g_bNewFormatData = false;
    }

private:
    uint8_t* Chunk(const char* tag) { return m_image.data() + m_writer.ChunkDataOffset(tag); }
    uint32_t Size(const char* tag)
    {
        uint32_t size;
        std::memcpy(&size, m_image.data() + m_writer.ChunkDataOffset(tag) - 4, 4);
        return size;
    }

    CGameDataWriter m_writer;
    std::vector<uint8_t> m_image;
    SCompiledGameInfo m_info = {};
    SCompiledGameInfo* m_savedInfo = nullptr;
    CRoom* m_play = nullptr;
};
