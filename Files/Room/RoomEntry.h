#pragma once
// The ROOM chunk entry: its word layout and the records its lists point to. Records of a loaded room stay in the game
// data image; rooms made at run time hold copies of their own.
#include "Files/Runner/GameImage.h"

#include <cstdint>
#include <cstring>

// Byte offsets of the words of a ROOM entry.
enum : uint32_t
{
    kRoomEntryName = 0,
    kRoomEntryCaption = 4,
    kRoomEntryWidth = 8,
    kRoomEntryHeight = 12,
    kRoomEntrySpeed = 16,
    kRoomEntryPersistent = 20,
    kRoomEntryColour = 24,
    kRoomEntryShowColour = 28,
    kRoomEntryCreationCode = 32,
    kRoomEntryFlags = 36,
    kRoomEntryBackgrounds = 40,
    kRoomEntryViews = 44,
    kRoomEntryInstances = 48,
    kRoomEntryTiles = 52,
    kRoomEntryPhysics = 56,
    kRoomEntryGravityX = 76,
    kRoomEntryGravityY = 80,
    kRoomEntryPixToMeters = 84,
    kRoomEntryLayers = 88,
    kRoomEntrySize = 92,
};

// Flags word bits; bits 16-31 hold the format level (2 or more: the entry has layers).
enum : uint32_t
{
    kRoomFlagViewsEnabled = 0x1,
    kRoomFlagClearBeforeViews = 0x2,
    kRoomFlagNoClearWindow = 0x4,
};

// An instance record of an entry (10 words). The two code words hold code indices in the file and, once loaded,
// slots of the runner's code list.
struct SRoomInstanceRecord
{
    int32_t x, y;
    int32_t objectIndex;
    int32_t id;
    int32_t creationCode;
    float xscale, yscale;
    uint32_t colour; // blend in the low 24 bits, alpha 0..255 in the top 8
    float angle;
    int32_t preCreateCode;
};
static_assert(sizeof(SRoomInstanceRecord) == 40);

// A legacy tile record of an entry (12 words); layer tile entries use the same layout.
struct SRoomTileRecord
{
    int32_t x, y;
    int32_t background;
    int32_t left, top, width, height;
    int32_t depth;
    int32_t id;
    float xscale, yscale;
    uint32_t colour;
};
static_assert(sizeof(SRoomTileRecord) == 48);

// A legacy tile of a room's tile array.
struct SRoomTile
{
    float x, y;
    int32_t background;
    int32_t left, top, width, height;
    float depth;
    int32_t id;
    float xscale, yscale;
    int32_t blend;
    float alpha;
    bool visible;
};

// A tile made from a tile record: positions and depth as reals, the colour split into blend and alpha, visible.
SRoomTile RoomTile_FromRecord(const SRoomTileRecord& record);

// An entry list {count; count pointers to records}. Lists made at run time hold their records after the pointers in
// the same block.
struct SRoomEntryList
{
    int32_t count;
    int32_t reserved;
    uint8_t** Records() { return reinterpret_cast<uint8_t**>(this + 1); }
};

template <typename T> T RoomEntry_Read(const uint8_t* p)
{
    T value;
    std::memcpy(&value, p, sizeof(T));
    return value;
}
template <typename T> void RoomEntry_Write(uint8_t* p, const T& value)
{
    std::memcpy(p, &value, sizeof(T));
}
inline int32_t RoomEntry_I32(const uint8_t* entry, uint32_t offset)
{
    return RoomEntry_Read<int32_t>(entry + offset);
}

// A list of count pointers (records not included; they stay where they are).
SRoomEntryList* RoomEntryList_Create(int32_t count);
// A list holding copies of count records of recordSize bytes, its pointers aimed at the copies.
SRoomEntryList* RoomEntryList_CreateWithRecords(int32_t count, size_t recordSize);
void RoomEntryList_Free(SRoomEntryList* list);
