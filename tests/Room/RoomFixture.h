// Game data images with a ROOM chunk made by the data-file writer, loaded into the room table.
#pragma once
#include "gamedata/BackgroundWriter.h"
#include "gamedata/RoomWriter.h"

#include "Files/Run/PendingLists.h"
#include "Files/Run/RunState.h"
#include "Files//Background/BackgroundTable.h"
#include "Files/Instance/Instance.h"
#include "Files/Room/Layer.h"
#include "Files/Room/RoomTable.h"
#include "Files/Room/Room_Class.h"
#include "Files/Runner/HeaderChunk.h"
#include "support/LittleEndian.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <cstring>
#include <vector>

// An exactly sized, writable copy of an image that stays alive as long as the rooms made from it.
class CRoomImage
{
public:
    CRoomImage(CGameDataWriter& writer, std::vector<uint8_t> bytes) : m_bytes(std::move(bytes))
    {
        m_roomAt = writer.ChunkDataOffset("ROOM");
        m_roomSize = Test_U32(m_bytes, m_roomAt - 4);
        if (writer.FindChunk("BGND") != nullptr) m_bgndAt = writer.ChunkDataOffset("BGND");
    }

    SGameImage Image() { return {m_bytes.data(), m_bytes.size()}; }
    uint8_t* Data() { return m_bytes.data(); }
    uint32_t U32(uint32_t offset) const { return Test_U32(m_bytes, offset); }
    void PutU32(uint32_t offset, uint32_t v) { Test_PutU32(m_bytes, offset, v); }
    uint32_t RoomAt() const { return m_roomAt; }

    bool Load()
    {
        if (m_bgndAt != 0)
        {
            const uint32_t size = Test_U32(m_bytes, m_bgndAt - 4);
            Background_FreeAll();
            Background_LoadChunk(m_bytes.data() + m_bgndAt, size, m_bytes.data(), m_bytes.size());
        }
        return Room_LoadChunk(m_bytes.data() + m_roomAt, m_roomSize, Image());
    }

private:
    std::vector<uint8_t> m_bytes;
    uint32_t m_roomAt = 0, m_roomSize = 0, m_bgndAt = 0;
};

// Room state shared by every test: the table, the current room, the format switches and the id counters.
class RoomTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Instance_InitModule();
        Room_FreeAll();
        g_bNewFormatData = false;
        g_GameHeader.version = 14;
        g_LastInstanceId = 100000;
        g_LastTileId = 10000000;
        LayerTargetRoom = -1;
    }
    void TearDown() override
    {
        Room_Shutdown();
        g_bNewFormatData = false;
    }

    std::unique_ptr<CRoomImage> Build(const std::vector<std::optional<SGDRoom>>& rooms,
                                      const std::vector<std::optional<SGDBackground>>& backgrounds = {})
    {
        CGameDataWriter writer;
        if (!backgrounds.empty()) GD_WriteBgnd(writer, backgrounds, false);
        GD_WriteRoom(writer, rooms);
        auto bytes = writer.Build();
        return std::make_unique<CRoomImage>(writer, std::move(bytes));
    }
};

// The ids of a room's active instances from first to last.
inline std::vector<int> ActiveIds(const CRoom* room)
{
    std::vector<int> ids;
    for (CInstance* i = room->m_Active.m_pFirst; i != nullptr; i = i->m_pNext)
        ids.push_back(i->m_id);
    return ids;
}

// The layer ids of a room from first to last.
inline std::vector<int> LayerIds(const CRoom* room)
{
    std::vector<int> ids;
    for (CLayer* l = room->m_pFirstLayer; l != nullptr; l = l->m_pNext)
        ids.push_back(l->m_id);
    return ids;
}

// The element ids of a layer from head to tail.
inline std::vector<int> ElementIds(const CLayer* layer)
{
    std::vector<int> ids;
    for (CLayerElementBase* e = layer->m_pFirstElement; e != nullptr; e = e->m_pNext)
        ids.push_back(e->m_id);
    return ids;
}
