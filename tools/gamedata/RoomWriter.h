#pragma once
// The room chunk ("ROOM"): one entry per room with its settings and four record lists (backgrounds, views,
// instances, legacy tiles; always written, empty or not), the physics words and, for format level 2 or more, the
// layer list.
#include "gamedata/GameDataWriter.h"

#include <optional>

struct SGDRoomBackground
{
    bool visible = false, foreground = false;
    int32_t index = -1;
    int32_t x = 0, y = 0;
    bool htiled = true, vtiled = true;
    int32_t hspeed = 0, vspeed = 0;
    bool stretch = false;
};

struct SGDRoomView
{
    bool visible = false;
    int32_t xview = 0, yview = 0, wview = 640, hview = 480;
    int32_t xport = 0, yport = 0, wport = 640, hport = 480;
    int32_t hborder = 32, vborder = 32, hspeed = -1, vspeed = -1;
    int32_t object = -1;
};

struct SGDRoomInstance
{
    int32_t x = 0, y = 0;
    int32_t objectIndex = 0;
    int32_t id = 0;
    int32_t creationCode = -1;
    float xscale = 1.0f, yscale = 1.0f;
    uint32_t colour = 0xFFFFFFFFu;
    float angle = 0.0f;
    int32_t preCreateCode = -1;
};

// A legacy tile of a room, and the layout of a tile of an assets layer.
struct SGDRoomTile
{
    int32_t x = 0, y = 0;
    int32_t background = -1;
    int32_t left = 0, top = 0, width = 0, height = 0;
    int32_t depth = 0;
    int32_t id = 0;
    float xscale = 1.0f, yscale = 1.0f;
    uint32_t colour = 0xFFFFFFFFu;
};

struct SGDLayerSprite
{
    std::optional<std::string> name;
    int32_t sprite = -1;
    int32_t x = 0, y = 0;
    float xscale = 1.0f, yscale = 1.0f;
    uint32_t colour = 0xFFFFFFFFu;
    float imageSpeed = 1.0f;
    int32_t speedType = 0;
    float imageIndex = 0.0f;
    float angle = 0.0f;
};

struct SGDLayer
{
    std::optional<std::string> name;
    int32_t id = 0;
    int32_t type = 2; // 1 background, 2 instances, 3 assets, 4 tilemap
    int32_t depth = 0;
    float x = 0.0f, y = 0.0f, hspeed = 0.0f, vspeed = 0.0f;
    bool visible = true;
    // Type 1.
    bool backgroundVisible = true, foreground = false;
    int32_t sprite = -1;
    bool htiled = false, vtiled = false, stretch = false;
    uint32_t colour = 0xFFFFFFFFu;
    float imageIndex = 0.0f, imageSpeed = 0.0f;
    int32_t speedType = 0;
    // Type 2.
    std::vector<int32_t> instanceIds;
    // Type 3: a list that is absent is written as offset 0.
    std::optional<std::vector<SGDRoomTile>> tiles;
    std::optional<std::vector<SGDLayerSprite>> sprites;
    // Type 4.
    int32_t tileSet = -1;
    int32_t width = 0, height = 0;
    std::vector<uint32_t> cells;
};

struct SGDRoom
{
    std::string name;
    std::optional<std::string> caption;
    int32_t width = 640, height = 480;
    int32_t speed = 30;
    bool persistent = false;
    uint32_t colour = 0xC0C0C0;
    bool showColour = true;
    int32_t creationCode = -1;
    bool viewsEnabled = false, clearBeforeViews = false, clearWindow = true;
    int16_t formatLevel = 0; // 2 or more: the entry has layers
    std::vector<SGDRoomBackground> backgrounds;
    std::vector<SGDRoomView> views;
    std::vector<SGDRoomInstance> instances;
    std::vector<SGDRoomTile> tiles;
    bool physics = false;
    float gravityX = 0.0f, gravityY = 10.0f, pixToMeters = 0.1f;
    std::vector<SGDLayer> layers;
};

CGDChunk& GD_WriteRoom(CGameDataWriter& writer, const std::vector<std::optional<SGDRoom>>& rooms);
