#include "Save/SaveFixture.h"

#include "Code/ValueFixture.h"
#include "Files/Base/ValueString.h"
#include "Files/Buffer/BufferValues.h"

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace
{
int ObjectListCount(int object, int id)
{
    int n = 0;
    for (SInstanceNode* node = Object_Data(object)->m_instances.m_pFirst; node != nullptr; node = node->m_pNext)
        if (node->m_pInstance->m_id == id) ++n;
    return n;
}

TEST_F(SaveTest, ABufferLoadRestoresTheWholeGameAtTheNextStep)
{
    const std::vector<uint8_t> saved = Snapshot();
    const int id = Buffer_Create(1024, BUFFER_GROW, 1);
    ASSERT_TRUE(Run_SaveToBuffer(id));
    EXPECT_FALSE(Run_SaveToBuffer(id + 1));
    const int playerId = m_player->m_id;
    const int lastId = g_LastInstanceId;

    Play();
    Buffer_Get(id)->Seek(0, 0);
    ASSERT_TRUE(Run_QueueLoadBuffer(id));
    // Nothing changes until the next step carries the load out.
    EXPECT_EQ(m_player->m_x, 999.0f);
    EXPECT_EQ(g_Score, 7);
    ASSERT_TRUE(Run_PerformQueuedLoad());
    EXPECT_FALSE(Run_PerformQueuedLoad());

    EXPECT_EQ(Snapshot(), saved);
    EXPECT_EQ(g_LastInstanceId, lastId);
    EXPECT_EQ(g_Score, 120);
    EXPECT_EQ(g_Health, 42.5);
    EXPECT_STREQ(g_pCaptionScore->m_pText, "Points: ");
    ASSERT_NE(g_pCaptionLives, nullptr); // a caption never set comes back empty
    EXPECT_STREQ(g_pCaptionLives->m_pText, "");
    EXPECT_EQ(g_pGlobalObject->m_slots[0].val, 5.0);
    EXPECT_TRUE(Variable_IsDeclaredGlobal(100001));
    EXPECT_EQ(g_pVirtualKeys[3].x, 10);
    EXPECT_EQ(g_StepCounter, 0);

    CInstance* player = Instance_Find(playerId);
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->m_x, 32.0f);
    EXPECT_EQ(player->m_hspeed, 2.5f);
    EXPECT_EQ(player->m_pathPosition, 0.25f);
    EXPECT_TRUE(player->m_timelineRunning);
    EXPECT_EQ(player->m_alarm[11], 7);
    EXPECT_EQ(player->m_imageBlend, 0x123456);
    EXPECT_EQ(player->m_bbox.bottom, 4);
    EXPECT_EQ(player->FindOrCreateVar(0)->val, 9.5);
    EXPECT_STREQ(player->FindOrCreateVar(3)->pString->m_pText, "sword");
    EXPECT_EQ(ObjectListCount(m_object, playerId), 1);

    // The current room is the saved one with its lists; the deactivated instance is found but sleeps.
    ASSERT_NE(g_CurrentRoom, nullptr);
    EXPECT_EQ(g_CurrentRoom, Run_RoomState(0));
    EXPECT_EQ(g_CurrentRoom->m_width, 800);
    EXPECT_EQ(g_CurrentRoom->m_Active.m_count, 2);
    EXPECT_EQ(g_CurrentRoom->m_Deactivated.m_count, 1);
    ASSERT_NE(Instance_Find(m_sleepingId), nullptr);
    EXPECT_TRUE(Instance_Find(m_sleepingId)->m_deactivated);
    EXPECT_EQ(ObjectListCount(m_object, m_sleepingId), 0);

    // The kept room's instance stays off every lookup.
    ASSERT_NE(Run_RoomState(2), nullptr);
    EXPECT_EQ(Run_RoomState(1), nullptr);
    EXPECT_EQ(Run_RoomState(2)->m_Active.m_count, 1);
    EXPECT_EQ(Instance_Find(m_restingId), nullptr);
    EXPECT_EQ(ObjectListCount(m_object, m_restingId), 0);

    // The game's own buffer stays the game's.
    EXPECT_NE(Buffer_Get(id), nullptr);
}

TEST_F(SaveTest, FileSaveAndLoadThroughTheSaveArea)
{
    char folder[] = "/tmp/tk_save_XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string path = std::string(folder) + "/slot/game1.sav";
    const std::vector<uint8_t> saved = Snapshot();
    Run_GameSave(path.c_str());
    Play();

    Run_GameLoad(path.c_str());
    EXPECT_TRUE(Run_LoadQueued());
    Run_GameLoad(path.c_str());
    EXPECT_NE(Debug().find("WARNING: Load game being ignored due to load game already queued\n"), std::string::npos);
    // A buffer load is refused while the file load waits.
    const int id = Buffer_Create(8, BUFFER_FIXED, 1);
    EXPECT_FALSE(Run_QueueLoadBuffer(id));
    Buffer_Free(id);

    ASSERT_TRUE(Run_PerformQueuedLoad());
    EXPECT_EQ(Snapshot(), saved);
    // The buffer the file load made is gone.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(Buffer_Get(i), nullptr);

    Run_GameLoad((std::string(folder) + "/missing.sav").c_str());
    // The path is empty when the name exists in neither place.
    EXPECT_NE(Debug().find("WARNING: Game load failed,  not found\n"), std::string::npos);
    EXPECT_FALSE(Run_LoadQueued());
    Run_GameLoad(nullptr);
    EXPECT_NE(Debug().find("WARNING: Game load failed, null filename passed\n"), std::string::npos);
    // A save that cannot be written (its name is too long for any path) says so.
    const std::string tooLong = std::string(5000, 'a') + ".sav";
    Run_GameSave(tooLong.c_str());
    EXPECT_NE(Debug().find("WARNING: Game save failed, " + tooLong + " could not be written\n"), std::string::npos);
    EXPECT_EQ(Debug().find("WARNING: Game save failed, " + path), std::string::npos);
    std::remove(path.c_str());
    rmdir((std::string(folder) + "/slot").c_str());
    rmdir(folder);
}

TEST_F(SaveTest, QueueingRefusesMissingBuffers)
{
    EXPECT_FALSE(Run_QueueLoadBuffer(12));
    EXPECT_NE(Debug().find("WARNING: No buffer available for 12\n"), std::string::npos);

    // A buffer deleted after it was queued fails the load and changes nothing.
    const int id = BufferOf(Snapshot());
    Play();
    const std::vector<uint8_t> now = Snapshot();
    ASSERT_TRUE(Run_QueueLoadBuffer(id));
    Buffer_Free(id);
    EXPECT_FALSE(Run_PerformQueuedLoad());
    EXPECT_EQ(Snapshot(), now);
}

// Loads that cannot be carried out leave the game as it was.
TEST_F(SaveTest, AFailedLoadLeavesTheGameUnchanged)
{
    std::vector<uint8_t> good = Snapshot();
    struct Case
    {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    std::vector<uint8_t> otherFormat = good;
    otherFormat[0] = 0x52; // 850
    std::vector<uint8_t> truncated(good.begin(), good.begin() + static_cast<long>(good.size() * 2 / 3));
    // The virtual-key section: its mark, its count and 128 slots of 44 bytes.
    std::vector<uint8_t> noKeys(good.begin(), good.end() - (8 + 128 * 44));
    // Next ids that no running game hands out.
    const int lastInstance = g_LastInstanceId, lastTile = g_LastTileId;
    g_LastInstanceId = -1;
    std::vector<uint8_t> noInstanceId = Snapshot();
    g_LastInstanceId = lastInstance;
    g_LastTileId = -5;
    std::vector<uint8_t> negativeTileId = Snapshot();
    g_LastTileId = lastTile;
    const Case cases[] = {{"format", otherFormat},
                          {"truncated", truncated},
                          {"no virtual keys", noKeys},
                          {"next instance id 0", noInstanceId},
                          {"next tile id negative", negativeTileId}};

    Play();
    const std::vector<uint8_t> now = Snapshot();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const int id = BufferOf(c.bytes);
        ASSERT_TRUE(Run_QueueLoadBuffer(id));
        const size_t logged = Debug().size();
        EXPECT_FALSE(Run_PerformQueuedLoad());
        EXPECT_EQ(Snapshot(), now);
        ASSERT_NE(g_CurrentRoom, nullptr);
        // A save of this format that does not fit is reported; one of another format is refused before any reading.
        EXPECT_EQ(Debug().find("WARNING: Game load failed, the saved game does not fit this game\n", logged) !=
                      std::string::npos,
                  c.bytes != otherFormat);
        Buffer_Free(id);
    }
}

// A save of another build of the game (another global count) is reported, not fatal, and not loaded.
TEST_F(SaveTest, AnOldSaveIsReportedAndTheGameGoesOn)
{
    const std::vector<uint8_t> old = Snapshot();
    Variable_CreateGlobalObject(4);
    const std::vector<uint8_t> now = Snapshot();
    ErrorCapture errors;
    const int id = BufferOf(old);
    ASSERT_TRUE(Run_QueueLoadBuffer(id));
    EXPECT_FALSE(Run_PerformQueuedLoad());
    EXPECT_TRUE(errors.Contains("Save game format has changed"));
    EXPECT_FALSE(g_bErrorAbort);
    EXPECT_EQ(Snapshot(), now);
}

TEST_F(SaveTest, InstanceRecordHoldsSixtySixFieldsAndTheSlots)
{
    Buffer_Standard buffer(0, BUFFER_GROW, 1);
    m_player->SaveToBuffer(&buffer);
    // 64 fixed fields of 4 bytes, the slot count, then 4 values: real (4 + 8), unset, unset (4 each), string.
    EXPECT_EQ(buffer.m_Position, 64 * 4 + 4 + 12 + 4 + 4 + 4 + 6);
    buffer.Seek(0, 0);
    EXPECT_EQ(Buffer_ReadS32(&buffer), m_player->m_id);

    // A record with another slot count than the game's is read with a warning.
    g_CodeVariables.instances = 2;
    buffer.Seek(0, 0);
    CInstance copy(0.0f, 0.0f, 0, -1, false);
    EXPECT_TRUE(copy.LoadFromBuffer(&buffer));
    EXPECT_NE(Debug().find("WARNING! game_load variable mismatch - unpredictable results!\n"), std::string::npos);
    EXPECT_EQ(copy.m_id, m_player->m_id);
    EXPECT_EQ(copy.FindOrCreateVar(0)->val, 9.5);
    EXPECT_EQ(ObjectListCount(m_object, m_player->m_id), 2); // the copy joined the object's lists too
}
} // namespace
