#pragma once
// Object tables for tests: an OBJT chunk made by the writer, loaded through the chunk reader with events that carry
// code, and a reset of everything the object model keeps process-wide.
#include "Files/Instance/Instance.h"
#include "Files/Instance/InstanceList.h"
#include "Files/Object/Object.h"
#include "Files/Object/ObjectEventLists.h"
#include "Files/Object/ObjectTable.h"
#include "Files/Run/RunState.h"
#include "Files/Run/PendingLists.h"
#include "Files/Run/RoomSequence.h"
#include "Files/Room/RoomTable.h"
#include "Files/Room/Room_Class.h"
#include "Files/Runner/CodeLink.h"
#include "Files/Runner/GameFile.h"
#include "Files/Runner/HeaderChunk.h"
#include "gamedata/ObjectWriter.h"

#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <optional>
#include <vector>

// Owns an exactly sized copy of a writer image and loads its OBJT chunk into the object table.
class CObjectImage
{
public:
    CObjectImage(const std::vector<std::optional<SGDObject>>& objects, int version = 14)
    {
        CGameDataWriter writer;
        GD_WriteObjt(writer, objects, version);
        const std::vector<uint8_t> bytes = writer.Build();
        m_size = bytes.size();
        m_data = static_cast<uint8_t*>(std::malloc(m_size));
        std::memcpy(m_data, bytes.data(), m_size);
        m_chunk = writer.ChunkDataOffset("OBJT");
        std::memcpy(&m_chunkSize, m_data + m_chunk - 4, 4);
        m_version = version;
    }
    ~CObjectImage() { std::free(m_data); }
    CObjectImage(const CObjectImage&) = delete;
    CObjectImage& operator=(const CObjectImage&) = delete;

    bool Load()
    {
        g_GameHeader.version = m_version;
        g_CodeChunk.present = true;
        Object_InitTable();
        return Object_LoadChunk(m_data + m_chunk, m_chunkSize, m_data, m_size);
    }
    uint8_t* Data() { return m_data; }
    uint32_t ChunkOffset() const { return m_chunk; }
    size_t Size() const { return m_size; }

private:
    uint8_t* m_data = nullptr;
    size_t m_size = 0;
    uint32_t m_chunk = 0;
    uint32_t m_chunkSize = 0;
    int m_version = 14;
};

inline SGDObject MakeObject(const char* name, int parent = -1, std::vector<SGDObjectEvent> events = {})
{
    SGDObject o;
    o.name = name;
    o.parent = parent;
    o.events = std::move(events);
    return o;
}

// Clears the object model between tests: instances, event lists, objects, the stand-in room and pending lists.
class ObjectModelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Reset();
        g_CurrentRoom = new CRoom();
    }
    void TearDown() override { Reset(); }
    static void Reset()
    {
        Instance_InitModule();
        // Instances leave the room they are in as they are deleted; then the room the tests play in goes.
        Instance_DeleteAll();
        delete g_CurrentRoom;
        g_CurrentRoom = nullptr;
        Room_FreeAll();
        Run_EndGame();
        Object_FreeEventLists();
        Object_FreeAll();
        g_CodeChunk = SCodeChunk();
        g_GameHeader = SGameHeader();
        g_bNewFormatData = false;
    }

    // A new instance entered into the id table and appended to the current room's active list.
    static CInstance* Spawn(int objectIndex, int id, float x = 0, float y = 0)
    {
        auto* instance = new CInstance(x, y, id, objectIndex, true);
        InstanceIdHash->Insert(id, instance);
        Room_CurrentActiveList()->Append(instance);
        return instance;
    }
};
