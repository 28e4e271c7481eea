/*
 * Fills a room from its entry in the game data image. The entry, its strings and its four record
 * lists are checked against the image before fields are copied; backgrounds and views are then
 * unpacked into the room's own slots. Instance and tile records stay in the image, and the room
 * keeps only lists of pointers to them, so the image must outlive those lists. Loading also writes
 * to the image: code indices in instance records are replaced by code slots. Entries of format
 * level 2 or more end with their layers being loaded.
 */
#include "Files/Physics/PhysicsWorld_Class.h"
#include "Files/Room/Room_Class.h"

#include "Files/Base/RValueConvert.h"
#include "Files/Base/StringValue.h"
#include "Files/Graphics/Camera.h"
#include "Files/Code/CodeList.h"
#include "Files/Code/Event.h"
#include "Files/Room/Layer.h"
#include "Files/Room/RoomTable.h"
#include "Files/Runner/HeaderChunk.h"
#include "Files/Sprite/SpriteTable.h"
#include "Files/Background/BackgroundTable.h"
#include "Files/Support/MemoryManager.h"

namespace
{
// A record list {count; count record offsets}: the offsets of the records once the list and every record fit.
bool ReadRecordList(const SGameImage& image, uint32_t at, uint32_t recordSize, uint32_t* count, const uint8_t** offsets)
{
    *count = 0;
    *offsets = nullptr;
    // Offset 0 stands for an absent list and counts as success with no records.
    if (at == 0) return true;
    // The count is read before the second test uses it. The 64-bit arithmetic keeps large values
    // from wrapping: a count of 0x40000000 needs 0x100000000 bytes, which would be 0 in 32 bits.
    if (!GameImage_ReadU32(image, at, count) || !GameImage_Contains(image, at + 4ull, 4ull * *count)) return false;
    *offsets = image.base + at + 4;
    for (uint32_t i = 0; i < *count; ++i)
        if (!GameImage_Contains(image, GameImage_U32(*offsets + 4 * i), recordSize)) return false;
    return true;
}

// Takes a word index, while RoomEntry_I32 takes a byte offset: word 5 of a record is the one at
// byte 20.
bool Flag(const uint8_t* record, uint32_t word)
{
    return GameImage_U32(record + 4 * word) != 0;
}
} // namespace

bool CRoom::LoadFromChunk(uint8_t* entry, const SGameImage& image)
{
    Reset();
    AllocateMaps();
    // The first 56 bytes must be present before the flags at byte 36 can be read; the flags then
    // help to decide how long the entry has to be.
    if (!GameImage_ContainsPtr(image, entry, kRoomEntryPhysics)) return false;
    const uint32_t flags = GameImage_U32(entry + kRoomEntryFlags);
    // The level is the signed upper half of the flags. For 0x00020003 it is 2, with views enabled
    // and clearing before views; an upper half of 0xFFFF gives -1 and so no layers.
    const int formatLevel = static_cast<int16_t>(flags >> 16);
    const int version = g_GameHeader.version;
    // The length needed is 92 bytes with layers, 88 from version 6 on with the physics words, and
    // 56 otherwise. Each optional word read further down lies within the length checked here.
    const uint32_t entryEnd = formatLevel >= 2 ? kRoomEntrySize : (version >= 6 ? kRoomEntryLayers : kRoomEntryPhysics);
    if (!GameImage_ContainsPtr(image, entry, entryEnd)) return false;
    const char* name = GameImage_String(image, GameImage_U32(entry + kRoomEntryName));
    if (name == nullptr) return false;
    const uint32_t captionOffset = GameImage_U32(entry + kRoomEntryCaption);
    const char* caption = GameImage_String(image, captionOffset);
    // A caption may be absent, with offset 0, but a nonzero offset has to lead to a string. The
    // name has no such exception.
    if (captionOffset != 0 && caption == nullptr) return false;

    uint32_t backgroundCount, viewCount, instanceCount, tileCount;
    const uint8_t *backgrounds, *views, *instances, *tiles;
    // The sizes 40 and 56 cover the last words read below, at bytes 36 and 52. A bad list ends the
    // load before m_pEntry is set.
    if (!ReadRecordList(image, GameImage_U32(entry + kRoomEntryBackgrounds), 40, &backgroundCount, &backgrounds) ||
        !ReadRecordList(image, GameImage_U32(entry + kRoomEntryViews), 56, &viewCount, &views) ||
        !ReadRecordList(image, GameImage_U32(entry + kRoomEntryInstances), sizeof(SRoomInstanceRecord), &instanceCount,
                        &instances) ||
        !ReadRecordList(image, GameImage_U32(entry + kRoomEntryTiles), sizeof(SRoomTileRecord), &tileCount, &tiles))
        return false;

    m_pEntry = entry;
    // The entry belongs to the image, but the pointer lists created below belong to the room.
    m_ownsEntry = false;
    m_ownsEntryLists = true;
    TK_FREE(m_pName);
    m_pName = String_Dup(name);
    TK_FREE(m_pCaption);
    m_pCaption = String_Dup(caption);
    m_width = RoomEntry_I32(entry, kRoomEntryWidth);
    m_height = RoomEntry_I32(entry, kRoomEntryHeight);
    m_speed = RoomEntry_I32(entry, kRoomEntrySpeed);
    m_persistent = GameImage_U32(entry + kRoomEntryPersistent) != 0;
    m_colour = RoomEntry_I32(entry, kRoomEntryColour);
    m_showColour = GameImage_U32(entry + kRoomEntryShowColour) != 0;
    TK_FREE(m_pCreationCodeText);
    m_pCreationCodeText = String_Dup("");
    const int32_t code = RoomEntry_I32(entry, kRoomEntryCreationCode);
    // Here -1 gives a null pointer and takes no slot, unlike the code words of the instances.
    m_pCreationCode = code != -1 ? Code_GetByIndex(Code_CreateFromIndex(code, 0)) : nullptr;

    m_enableViews = (flags & kRoomFlagViewsEnabled) != 0;
    m_clearBeforeViews = (flags & kRoomFlagClearBeforeViews) != 0;
    // The bit is inverted: when it is set, the window is not cleared.
    m_clearWindow = (flags & kRoomFlagNoClearWindow) == 0;
    m_physicsWorld = false;
    if (version >= 6)
    {
        m_physicsWorld = GameImage_U32(entry + kRoomEntryPhysics) != 0;
        m_physicsGravityX = Real_ToInt32(RoomEntry_Read<float>(entry + kRoomEntryGravityX));
        m_physicsGravityY = Real_ToInt32(RoomEntry_Read<float>(entry + kRoomEntryGravityY));
        m_physicsPixToMeters = RoomEntry_Read<float>(entry + kRoomEntryPixToMeters);
        // Created after the gravity and scale are stored, since it is handed the room itself; a
        // world that already exists is kept.
        if (m_physicsWorld && m_pPhysicsWorld == nullptr) m_pPhysicsWorld = Physics_CreateRoomWorld(this);
    }

    // The room has eight slots of each; further records are not read.
    for (uint32_t i = 0; i < backgroundCount && i < ROOM_BACKGROUND_COUNT; ++i)
    {
        const uint8_t* r = image.base + GameImage_U32(backgrounds + 4 * i);
        SRoomBackground* b = m_pBackgrounds[i];
        b->visible = Flag(r, 0);
        b->foreground = Flag(r, 1);
        b->index = RoomEntry_I32(r, 8);
        b->x = static_cast<float>(RoomEntry_I32(r, 12));
        b->y = static_cast<float>(RoomEntry_I32(r, 16));
        b->htiled = Flag(r, 5);
        b->vtiled = Flag(r, 6);
        b->hspeed = static_cast<float>(RoomEntry_I32(r, 28));
        b->vspeed = static_cast<float>(RoomEntry_I32(r, 32));
        // The record has no blend or alpha, so the background starts white and opaque.
        b->blend = 0xFFFFFF;
        b->alpha = 1.0f;
        // The last word asks for stretching to the room size: a background 256 wide in a room 1024
        // wide gets an xscale of 4. A size of 0 is skipped, as it would divide by zero.
        CBackground* resource = Flag(r, 9) ? Background_Data(b->index) : nullptr;
        if (resource != nullptr)
        {
            if (resource->GetWidth() > 0)
                b->xscale = static_cast<float>(m_width) / static_cast<float>(resource->GetWidth());
            if (resource->GetHeight() > 0)
                b->yscale = static_cast<float>(m_height) / static_cast<float>(resource->GetHeight());
        }
    }
    for (uint32_t i = 0; i < viewCount && i < ROOM_VIEW_COUNT; ++i)
    {
        const uint8_t* r = image.base + GameImage_U32(views + 4 * i);
        SRoomView* v = m_pViews[i];
        v->visible = Flag(r, 0);
        v->xview = static_cast<float>(RoomEntry_I32(r, 4));
        v->yview = static_cast<float>(RoomEntry_I32(r, 8));
        v->wview = static_cast<float>(RoomEntry_I32(r, 12));
        v->hview = static_cast<float>(RoomEntry_I32(r, 16));
        v->xport = RoomEntry_I32(r, 20);
        v->yport = RoomEntry_I32(r, 24);
        v->wport = RoomEntry_I32(r, 28);
        v->hport = RoomEntry_I32(r, 32);
        v->angle = 0.0f;
        v->hborder = RoomEntry_I32(r, 36);
        v->vborder = RoomEntry_I32(r, 40);
        v->hspeed = RoomEntry_I32(r, 44);
        v->vspeed = RoomEntry_I32(r, 48);
        v->object = RoomEntry_I32(r, 52);
        if (g_bNewFormatData)
        {
            // The camera gets the view's position, size, borders, speeds and object. The port
            // words at bytes 20 to 32 are left out.
            const SRoomViewEntry view = {RoomEntry_I32(r, 4),  RoomEntry_I32(r, 8),  RoomEntry_I32(r, 12),
                                         RoomEntry_I32(r, 16), RoomEntry_I32(r, 36), RoomEntry_I32(r, 40),
                                         RoomEntry_I32(r, 44), RoomEntry_I32(r, 48), RoomEntry_I32(r, 52)};
            CCamera* camera = g_CameraManager.CreateCameraFromView(&view);
            v->camera = camera != nullptr ? camera->GetID() : -1;
        }
    }

    if (instanceCount != 0)
    {
        m_pEntryInstances = RoomEntryList_Create(static_cast<int32_t>(instanceCount));
        // Each record takes two positions of the code list below.
        Code_ReserveList(2 * static_cast<int>(instanceCount));
        for (uint32_t i = 0; i < instanceCount; ++i)
        {
            // Checked again here: the code indices are written back into the image, and a record that overlaps the
            // list rewrites the offsets after it.
            const uint32_t offset = GameImage_U32(instances + 4 * i);
            if (!GameImage_Contains(image, offset, sizeof(SRoomInstanceRecord))) return false;
            uint8_t* record = image.base + offset;
            m_pEntryInstances->Records()[i] = record;
            // The code indices become slots of the runner's code list, in place; -1 too gets a slot (holding none).
            auto r = RoomEntry_Read<SRoomInstanceRecord>(record);
            r.creationCode = Code_CreateFromIndex(r.creationCode, 0);
            r.preCreateCode = Code_CreateFromIndex(r.preCreateCode, 0);
            RoomEntry_Write(record, r);
        }
    }
    else
        GameImage_PutU32(entry + kRoomEntryInstances, 0);

    m_pEntryTiles = RoomEntryList_Create(static_cast<int32_t>(tileCount));
    for (uint32_t i = 0; i < tileCount; ++i)
    {
        // The offset is checked again because the instance loop has since written to the image and
        // may have changed it.
        const uint32_t offset = GameImage_U32(tiles + 4 * i);
        if (!GameImage_Contains(image, offset, sizeof(SRoomTileRecord))) return false;
        m_pEntryTiles->Records()[i] = image.base + offset;
    }
    // This counts records, not entries of m_pTiles, which is not filled here; CRoom::Serialise
    // therefore tests the array before using the count.
    m_tileCount = static_cast<int>(tileCount);

    if (formatLevel >= 2) return Layer_LoadFromChunk(this, image, GameImage_U32(entry + kRoomEntryLayers));
    return true;
}
