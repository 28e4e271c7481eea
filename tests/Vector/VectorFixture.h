// Vector data for the vector sprite tests: squares given as two triangles with their outer edges and outward
// anti-aliasing offsets, in twips.
#pragma once
#include "gamedata/SpriteWriter.h"
#include "gamedata/VectorWriter.h"

#include <string>
#include <vector>

// A square subshape covering (x0, y0)-(x1, y1) pixels, filled with fill style `fill`.
inline SGDVectorSubshape SquareSubshape(float x0, float y0, float x1, float y1, int fill = 0)
{
    SGDVectorSubshape s;
    s.fillStyle = fill;
    s.fillPoints = {x0 * 20, y0 * 20, x1 * 20, y0 * 20, x1 * 20, y1 * 20, x0 * 20, y1 * 20};
    s.fillTriangles = {0, 1, 2, 2, 3, 0};
    s.fillEdges = {0, 1, 1, 2, 2, 3, 3, 0};
    s.fillOffsets = {-1, -1, 1, -1, 1, 1, -1, 1};
    return s;
}

inline SGDVectorFill SolidFill(uint32_t colour)
{
    SGDVectorFill f;
    f.colour = colour;
    return f;
}

// A shape item with one group of one fill and one square.
inline SGDVectorItem SquareShape(int id, float x0, float y0, float x1, float y1, const SGDVectorFill& fill)
{
    SGDVectorItem item;
    item.id = id;
    SGDVectorGroup group;
    group.fills = {fill};
    group.subshapes = {SquareSubshape(x0, y0, x1, y1)};
    item.groups = {group};
    return item;
}

inline SGDVectorObject PlaceItem(int index, int depth = 1, int clipDepth = 0)
{
    SGDVectorObject o;
    o.dictionaryIndex = index;
    o.depth = depth;
    o.clipDepth = clipDepth;
    return o;
}

// One frame showing every item in order, bounds (0, 0)-(w, h) pixels.
inline SGDVectorData OneFrame(std::vector<SGDVectorItem> items, float w, float h, int version = 7)
{
    SGDVectorData d;
    d.version = version;
    d.items = std::move(items);
    d.bounds[1] = w * 20;
    d.bounds[3] = h * 20;
    d.frames.emplace_back();
    for (size_t i = 0; i < d.items.size(); ++i)
        d.frames[0].push_back(PlaceItem(static_cast<int>(i)));
    return d;
}

inline SGDSprite VectorSpriteEntry(const SGDVectorData& data, bool precise = false)
{
    SGDSprite s;
    s.name = "spr_vector";
    s.kind = 1;
    s.collisionKind = precise ? 1 : 0;
    s.vectorVersion = static_cast<uint32_t>(data.version);
    s.vectorData = GD_EncodeVectorData(data);
    return s;
}
