// A small running game for saved-game tests: one object, globals, instance-variable slots, virtual keys, a current
// room with active and deactivated instances and a kept persistent room whose instance sleeps off every lookup.
#pragma once

#include "Files/Base/ObjectBase.h"
#include "Files/Base/StringValue.h"
#include "Files/Buffer/Buffer_Manager.h"
#include "Files/Buffer/IBuffer.h"
#include "Files/Code/ErrorStreamConsole.h"
#include "Files/IO/VirtualKeys.h"
#include "Files/Instance/Instance.h"
#include "Files/Object/Object.h"
#include "Files/Object/ObjectTable.h"
#include "Files/Run/RunState.h"
#include "Files/Run/PendingLists.h"
#include "Files/Run/RoomSequence.h"
#include "Files/Runner/CompiledGameInfo.h"
#include "Files/Room/RoomTable.h"
#include "Files/Room/Room_Class.h"
#include "Files/Run/SavedGame.h"
#include "Files/Runner/CodeLink.h"
#include "Files/Runner/HeaderChunk.h"
#include "Files/Support/Console.h"
#include "Files/Support/MemoryManager.h"
#include "Files/Variable/DeclaredGlobals.h"
#include "Files/Variable/GlobalObject.h"
#include "Files/Variable/GlobalVariables.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// SetUp builds the game directly in the runner's globals. A test can take a Snapshot, call Play to
// move the state away from it, load the bytes through BufferOf and compare a new Snapshot with the
// first.
class SaveTest : public testing::Test
{
protected:
    void SetUp() override
    {
        MemoryManager::Init();
        Instance_InitModule();
        Object_InitTable();
        m_object = Object_Add();
        g_bNewFormatData = false;
        g_LastInstanceId = 100000;
        g_LastTileId = 10000000;
        // Set before any instance exists. The player fills slots 0 and 3, the first and last of
        // the four, with a real and a string; TearDown puts the count back to 0.
        g_CodeVariables.instances = 4;
        Variable_ResetGameState();
        RoomChangeCode = -1;

        // Three slots: 0 gets a real, 1 a string, and 2 stays as it was created.
        Variable_CreateGlobalObject(3);
        Variable_InitDeclaredGlobals();
        g_pGlobalObject->m_slots[0].kind = KIND_REAL;
        g_pGlobalObject->m_slots[0].val = 5.0;
        RValue_SetString(&g_pGlobalObject->m_slots[1], "hi");
        Variable_DeclareGlobal(100001);

        VirtualKeys_Init();
        g_pVirtualKeys[3].flags = VIRTUAL_KEY_IN_USE | VIRTUAL_KEY_SHOWN;
        g_pVirtualKeys[3].x = 10;
        g_pVirtualKeys[3].key = 65;

        g_Score = 120;
        g_Health = 42.5;
        g_Lives = 3;
        RValue caption;
        RValue_CreateString(&caption, "Points: ");
        caption.flags = 0;
        SV_CaptionScore(nullptr, 0, &caption);
        RValue_Release(&caption);

        // The current room (index 0) and a kept persistent room (index 2).
        m_current = new CRoom();
        m_current->m_width = 800;
        m_current->m_speed = 45;
        // The room state table, g_CurrentRoom and g_CurrentRoomIndex must agree on this room;
        // TearDown reaches its instances through the table, not through m_current.
        Run_SetRoomState(0, m_current);
        g_CurrentRoom = m_current;
        g_CurrentRoomIndex = 0;

        m_player = m_current->AddInstanceAtDepth(10, m_object, 32.0f, 48.0f);
        m_player->m_hspeed = 2.5f;
        m_player->m_pathPosition = 0.25f;
        m_player->m_timelineRunning = true;
        m_player->m_alarm[11] = 7;
        m_player->m_imageBlend = 0x123456;
        m_player->m_bbox = {1, 2, 3, 4};
        m_player->m_bboxDirty = false; // a box of its own, taken as current
        RValue* health = m_player->FindOrCreateVar(0);
        health->kind = KIND_REAL;
        health->val = 9.5;
        RValue_SetString(m_player->FindOrCreateVar(3), "sword");
        m_other = m_current->AddInstanceAtDepth(-5, m_object, 0.0f, 0.0f);
        CInstance* sleeping = m_current->AddInstanceAtDepth(20, m_object, 1.0f, 1.0f);
        // The flag has to be set before UpdateActiveLists runs, so that the update sees this
        // instance as deactivated.
        sleeping->SetDeactivated(true);
        m_current->UpdateActiveLists();
        m_sleepingId = sleeping->m_id;

        CRoom* kept = new CRoom();
        kept->m_persistent = true;
        // Index 1 is given no room, so a walk over the room states has to allow for an empty
        // entry, as the loop in TearDown does.
        Run_SetRoomState(2, kept);
        CInstance* resting = kept->AddInstanceAtDepth(0, m_object, 7.0f, 8.0f);
        // As the room was left: off the id table, the object's lists and the layers, but still in the room.
        InstanceIdHash->Delete(resting->m_id);
        // The room still holds the instance after this, which is how TearDown can delete it
        // although an id lookup no longer finds it.
        Object_Data(m_object)->RemoveInstance(resting);
        m_restingId = resting->m_id;

        // Swapped in last, so Debug() returns what the test itself caused and nothing printed
        // during the set-up.
        m_savedDebug = DebugConsole;
        DebugConsole = &m_debug;
    }

    void TearDown() override
    {
        DebugConsole = m_savedDebug;
        // A load that a test queued but never ran is carried out here, before the rooms are
        // walked, so it cannot run in a later test.
        Run_PerformQueuedLoad();
        for (int i = 0; i < Run_RoomStateCount(); ++i)
            if (CRoom* room = Run_RoomState(i))
            {
                // Active and deactivated instances are deleted by separate calls; the sleeping
                // instance needs the second one.
                room->DeleteActiveInstances();
                room->DeleteDeactivatedInstances();
            }
        Run_SizeRoomStates(0);
        // The room states have just been dropped, so the current room must not go on pointing at
        // one of them.
        g_CurrentRoom = nullptr;
        g_CurrentRoomIndex = -1;
        Instance_DeleteAll();
        // Objects go after the instances, which were created from them.
        Object_FreeAll();
        Buffer_FreeAll();
        VirtualKeys_Free();
        TKObjectBase::Free(g_pGlobalObject);
        g_pGlobalObject = nullptr;
        Variable_FreeDeclaredGlobals();
        Variable_ResetGameState();
        g_CodeVariables.instances = 0;
    }

    // The whole game state as the saved-game writer sees it.
    static std::vector<uint8_t> Snapshot()
    {
        Buffer_Standard buffer(0, BUFFER_GROW, 1);
        Run_WriteSavedGame(&buffer);
        // Copies only up to the write position, since a growing buffer can have more room than was
        // written.
        return {buffer.m_pData, buffer.m_pData + buffer.m_Position};
    }

    // A table buffer holding the bytes, positioned at its start.
    static int BufferOf(const std::vector<uint8_t>& bytes)
    {
        const int id = Buffer_Create(static_cast<int>(bytes.size()), BUFFER_GROW, 1);
        Buffer_Get(id)->WriteData(bytes.data(), 1, static_cast<int>(bytes.size()));
        // Writing leaves the position at the end, so without this a reader would start past the
        // data. The buffer stays in the table until Buffer_FreeAll in TearDown.
        Buffer_Get(id)->Seek(0, 0);
        return id;
    }

    // Changes a bit of everything the saved game holds.
    void Play()
    {
        // Only x changes, from 32 to 999; the values below likewise differ from those of SetUp,
        // such as score 120 to 7 and global slot 0 from 5 to 6.
        m_player->SetPosition(999.0f, m_player->m_y);
        m_player->m_alarm[11] = -1;
        m_player->FindOrCreateVar(0)->val = -1.0;
        // m_other keeps its old pointer value after this, so a test must not follow it once Play
        // has run.
        m_current->DeleteInstance(m_other);
        // One instance deleted and one added leaves the number of instances unchanged, so a count
        // alone cannot tell the played state from the saved one.
        m_current->AddInstanceAtDepth(3, m_object, 5.0f, 5.0f);
        g_Score = 7;
        g_Health = 1.0;
        g_pGlobalObject->m_slots[0].val = 6.0;
        g_pVirtualKeys[3].x = 99;
        g_StepCounter = 500;
    }

    std::string Debug() const { return m_debug.Text(); }

    int m_object = -1;
    CRoom* m_current = nullptr;
    CInstance* m_player = nullptr;
    CInstance* m_other = nullptr;
    int m_sleepingId = 0;
    int m_restingId = 0;
    TErrStreamConsole m_debug;
    tagIConsole* m_savedDebug = nullptr;
};
