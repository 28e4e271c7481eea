#pragma once
// The object chunk ("OBJT"): one entry per object with its defaults, physics settings (format version 6 and later;
// friction, awake and kinematic from version 9) and its event table. Each event is an entry {sub-type, offset of an
// action record} whose record holds the compiled-code index at +32.
#include "gamedata/GameDataWriter.h"

#include <optional>
#include <utility>

struct SGDObjectEvent
{
    int32_t type = 0;
    int32_t subType = 0;
    int32_t codeIndex = 0;
};

struct SGDObject
{
    std::string name;
    int32_t sprite = -1;
    bool visible = true;
    bool solid = false;
    int32_t depth = 0;
    bool persistent = false;
    int32_t parent = -1;
    int32_t mask = -1;
    bool usesPhysics = false;
    bool sensor = false;
    int32_t shape = 1;
    float density = 0.5f;
    float restitution = 0.1f;
    int32_t group = 0;
    float linearDamping = 0.1f;
    float angularDamping = 0.1f;
    float friction = 0.2f;
    bool awake = true;
    bool kinematic = false;
    std::vector<std::pair<float, float>> points;
    std::vector<SGDObjectEvent> events; // written in this order within their type
};

// An empty optional leaves that index without an object (offset 0).
CGDChunk& GD_WriteObjt(CGameDataWriter& writer, const std::vector<std::optional<SGDObject>>& objects,
                       int formatVersion);
