#pragma once
// The sprite chunk ("SPRT"): one entry per sprite with its frame list (texture-page entries) and packed collision
// masks. Bitmap sprites are written as plain entries, or as extended entries (kind 0) carrying the animation speed;
// an extended bitmap entry has frames only in the new format.
#include "gamedata/GameDataWriter.h"

#include <optional>

struct SGDSprite
{
    std::string name;
    int32_t width = 1, height = 1;
    int32_t bboxLeft = 0, bboxTop = 0, bboxRight = 0, bboxBottom = 0;
    bool transparent = true;
    bool smooth = false;
    bool preload = true;
    int32_t bboxMode = 0;
    int32_t collisionKind = 0; // 1 precise, 2 rotated rectangle, else the bounding box
    int32_t xOrigin = 0, yOrigin = 0;
    std::vector<SGDTarget> frames;           // texture-page entries (SGDTarget::Null() for none)
    std::vector<std::vector<uint8_t>> masks; // width x height bytes each, nonzero = solid; packed when written
    bool extended = false;                   // write an extended entry of kind 0
    float speed = 30.0f;                     // extended entries in the new format
    int32_t speedType = 0;
    // Kind 1 (vector) and kind 2 (skeleton) are written as extended entries without frames or masks.
    int32_t kind = 0;
    // Kind 1: the version word, the page entries named by version 8 and later, and the vector data
    // (GD_EncodeVectorData).
    uint32_t vectorVersion = 0;
    std::vector<SGDTarget> vectorEntries;
    std::vector<uint8_t> vectorData;
    // Kind 2: the skeleton JSON and atlas texts (stored scrambled) and the PNG of the atlas page with its size.
    std::string skeletonJson, skeletonAtlas;
    std::vector<uint8_t> skeletonPng;
    int32_t pageWidth = 0, pageHeight = 0;
};

// Packs a byte mask into rows of ceil(width / 8) bytes, the first pixel in the highest bit.
std::vector<uint8_t> GD_PackMask(const std::vector<uint8_t>& mask, int32_t width, int32_t height);

// The collision mask of an RGBA frame (rows top to bottom): solid where the alpha is above the tolerance (0..255).
std::vector<uint8_t> GD_MaskFromRGBA(const std::vector<uint8_t>& rgba, int32_t width, int32_t height,
                                     int32_t tolerance);

// Writes the chunk; an empty optional leaves that index without a sprite (offset 0).
CGDChunk& GD_WriteSprt(CGameDataWriter& writer, const std::vector<std::optional<SGDSprite>>& sprites, bool newFormat);
