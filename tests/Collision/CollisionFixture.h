// A room of instances for the collision tests: sprites with boxes or masks made in the sprite table, objects made with
// object_add's routine, instances entered through the room (id table, active list and spatial index), and collision
// events whose compiled unit records every (self, other) it runs with.
#pragma once
#include "Files/Code/Code.h"
#include "Files/Code/CodeList.h"
#include "Files/Code/Event.h"
#include "Files/Instance/Instance.h"
#include "Files/Object/Object.h"
#include "Files/Object/ObjectEventLists.h"
#include "Files/Object/ObjectTable.h"
#include "Files/Option/Options.h"
#include "Files/Run/PendingLists.h"
#include "Files/Run/RunState.h"
#include "Files/Room/RoomTable.h"
#include "Files/Room/Room_Class.h"
#include "Files/Run/SpatialIndex.h"
#include "Files/Runner/CompiledGameInfo.h"
#include "Files/Runner/GameFile.h"
#include "Files/Runner/HeaderChunk.h"
#include "Files/Sprite/Sprite.h"
#include "Files/Sprite/SpriteTable.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

// (self id, other id) of every collision event run, in order.
inline std::vector<std::pair<int, int>>& CollisionLog()
{
    static std::vector<std::pair<int, int>> log;
    return log;
}

inline void Unit_RecordCollision(CInstance* self, CInstance* other)
{
    CollisionLog().push_back({self->m_id, other->m_id});
}

class CollisionTest : public ::testing::Test
{
protected:
    void SetUp() override { StartWorld(false); }
    void TearDown() override { EndWorld(); }

    void StartWorld(bool spatialIndex, bool rounded = true)
    {
        SpatialIndexEnabled = spatialIndex;
        RoundedCollisionBoxes = rounded;
        Instance_InitModule();
        Object_FreeAll();
        Object_InitTable();
        Sprite_Init();
        SpatialIndex_Reset();
        g_LastInstanceId = 100000;
        g_CurrentRoom = new CRoom();
        g_CurrentRoom->m_width = 640;
        g_CurrentRoom->m_height = 480;
        m_codes[0] = {"ovl_Object_collision", reinterpret_cast<void (*)()>(&Unit_RecordCollision)};
        m_info.codes = m_codes;
        m_info.codeCount = 1;
        m_savedCompiled = g_GameFile.compiled;
        g_GameFile.compiled = &m_info;
        CollisionLog().clear();
    }

    void EndWorld()
    {
        Instance_DeleteAll();
        delete g_CurrentRoom;
        g_CurrentRoom = nullptr;
        SpatialIndex_Reset();
        SpatialIndex_Drop();
        Object_FreeEventLists();
        Object_FreeAll();
        Sprite_Init();
        Run_ClearPendingLists();
        g_GameFile.compiled = m_savedCompiled;
        SpatialIndexEnabled = RoundedCollisionBoxes = false;
    }

    // A sprite of w x h pixels with the box {0, 0, w - 1, h - 1}, its origin, its collision kind (0 box, 1 precise,
    // 2 rotated box) and, for precise ones, a mask per frame (one byte per pixel, rows top to bottom).
    static int MakeSprite(int w, int h, int ox, int oy, int kind, std::vector<std::vector<uint8_t>> masks = {},
                          int frames = 1)
    {
        const int index = Sprite_AddEmpty();
        CSprite* s = Sprite_Data(index);
        s->m_width = w;
        s->m_height = h;
        s->m_xOrigin = ox;
        s->m_yOrigin = oy;
        s->m_bbox.left = 0;
        s->m_bbox.top = 0;
        s->m_bbox.right = w - 1;
        s->m_bbox.bottom = h - 1;
        s->m_numFrames = frames;
        s->m_bPrecise = kind == 1;
        s->m_bRotatedRectCollision = kind == 2;
        if (!masks.empty())
        {
            for (auto& m : masks)
                s->m_masks.push_back(CMask{w * h, m});
            s->m_bMasksBuilt = true;
        }
        return index;
    }

    static int MakeObject(int sprite, bool solid = false, int parent = -1)
    {
        const int index = Object_Add();
        CObject* o = Object_Data(index);
        o->m_spriteIndex = sprite;
        if (solid) o->m_flags |= OBJECT_FLAG_SOLID;
        o->m_parentIndex = parent;
        o->m_pParent = parent >= 0 ? Object_Data(parent) : nullptr;
        return index;
    }

    // object gets a collision event with other that records its runs.
    static void AddCollisionEvent(int object, int other)
    {
        Object_Data(object)->GetOrCreateEvent(EV_COLLISION, other)->m_pCode = new CCode(0, 0);
    }

    static CInstance* Add(int object, float x, float y) { return g_CurrentRoom->AddInstance(object, x, y); }

    SCodeEntry m_codes[1] = {};
    SCompiledGameInfo m_info = {};
    SCompiledGameInfo* m_savedCompiled = nullptr;
};

// A w x h mask with one solid rectangle [x0, x1] x [y0, y1].
inline std::vector<uint8_t> RectMask(int w, int h, int x0, int y0, int x1, int y1)
{
    std::vector<uint8_t> m(static_cast<size_t>(w * h), 0);
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            m[static_cast<size_t>(y * w + x)] = 1;
    return m;
}
