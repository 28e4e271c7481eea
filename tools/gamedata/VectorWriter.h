#pragma once
// Vector data of kind-1 sprite entries and ".tks" files: a dictionary of shapes (given already triangulated, with
// optional anti-aliasing edges and offsets) and bitmaps, and a timeline of frames placing them. Coordinates in twips.
#include <cstdint>
#include <utility>
#include <vector>

struct SGDVectorFill
{
    int32_t kind = 1; // 1 solid, 2 gradient, 3 bitmap; any other kind is written as an empty style
    uint32_t colour = 0xFFFFFFFFu;
    int32_t gradientKind = 0; // 0 linear, 1 radial
    int32_t entryIndex = -1;  // gradients of version 8 and later
    std::vector<std::pair<int32_t, uint32_t>> stops;
    int32_t bitmapKind = 0;
    int32_t bitmapId = 0;
    float matrix[6] = {1, 0, 0, 0, 1, 0}; // m00, m10, m30, m01, m11, m31
};

struct SGDVectorSubshape
{
    int32_t fillStyle = -1, lineStyle = -1;
    std::vector<float> fillPoints; // x, y pairs
    std::vector<uint32_t> fillTriangles;
    std::vector<float> linePoints;
    std::vector<uint32_t> lineTriangles;
    std::vector<uint32_t> fillEdges; // index pairs
    std::vector<float> fillOffsets;  // x, y pairs
    std::vector<uint32_t> lineEdges;
    std::vector<float> lineOffsets;
};

struct SGDVectorGroup
{
    std::vector<SGDVectorFill> fills;
    std::vector<uint32_t> lineColours;
    std::vector<SGDVectorSubshape> subshapes;
};

struct SGDVectorItem
{
    int32_t type = 1; // 1 shape, 2 bitmap, others bare
    int32_t id = 0;
    std::vector<SGDVectorGroup> groups; // shapes
    // Bitmaps: kind, size, and either the page entry (version 8 and later) or the three data blocks.
    int32_t bitmapKind = 6;
    int32_t width = 0, height = 0;
    int32_t entryIndex = 0;
    std::vector<uint8_t> blockA, blockB, blockC;
};

struct SGDVectorObject
{
    int32_t draw = 1;
    int32_t dictionaryIndex = 0;
    int32_t depth = 1, clipDepth = 0;
    int32_t multipliers[4] = {256, 256, 256, 256};
    int32_t addTerms[4] = {0, 0, 0, 0};
    float matrix[6] = {1, 0, 0, 0, 1, 0};
};

struct SGDVectorData
{
    int32_t version = 7; // 4 writes the old header without a version word
    std::vector<uint8_t> shared;
    std::vector<SGDVectorItem> items;
    float bounds[4] = {0, 0, 0, 0}; // x min, x max, y min, y max in twips
    std::vector<std::vector<SGDVectorObject>> frames;
    int32_t maskWidth = 0, maskHeight = 0;
    std::vector<std::vector<uint8_t>> masks; // width x height bytes each, nonzero = solid; run-length coded
};

// Runs of up to 128 equal pixels: the top bit is the value, the low 7 bits the run length minus 1.
std::vector<uint8_t> GD_RunLengthMask(const std::vector<uint8_t>& mask);
std::vector<uint8_t> GD_EncodeVectorData(const SGDVectorData& data);
