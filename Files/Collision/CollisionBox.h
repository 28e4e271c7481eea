// Geometry of collision boxes: the integer box of a mask placed in the room, the oriented (rotated) box, the box-stage
// tests of points, rectangles, ellipses and segments, and the separating-axis tests between oriented boxes.
// Integer boxes are inclusive on all four sides.
#pragma once
#include "Files/Sprite/Sprite.h"

#include <cstdint>

// Four corners in order (l, t), (r, t), (r, b), (l, b) of the mask's extents, mapped into the room.
struct SOrientedBox
{
    double x[4];
    double y[4];
};

// How box coordinates become integers: truncated towards zero when the spatial index is on without rounded boxes,
// else the nearest integer with ties to even.
bool Collision_TruncatesBoxes(bool spatialIndexEnabled, bool roundedCollisionBoxes);

// The room box of a mask sprite's box (in sprite pixels, any corner order) with its origin, placed at (x, y) with the
// given scales and angle in degrees.
tagTKRECT Collision_ComputeBox(const tagTKRECT& maskBox, int32_t xOrigin, int32_t yOrigin, float x, float y,
                               float xscale, float yscale, float angle, bool truncate);
SOrientedBox Collision_OrientedBox(const tagTKRECT& maskBox, int32_t xOrigin, int32_t yOrigin, float x, float y,
                                   float xscale, float yscale, float angle);

// Box stages of the instance tests (what remains is the mask's own decision).
bool Collision_PointInBox(const tagTKRECT& box, float x, float y);
bool Collision_RectangleMeetsBox(const tagTKRECT& box, float x1, float y1, float x2, float y2);
// The ellipse inscribed in the rectangle; a flat one (equal rounded x or y) is taken as its rectangle.
bool Collision_EllipseIsFlat(float x1, float y1, float x2, float y2);
bool Collision_EllipseMeetsBox(const tagTKRECT& box, float x1, float y1, float x2, float y2);
// The segment clipped to the box's columns; on success the clipped ends go to clipped (P.x, P.y, Q.x, Q.y).
bool Collision_LineMeetsBox(const tagTKRECT& box, float x1, float y1, float x2, float y2, float clipped[4]);
// Inclusive overlap: boxes sharing one pixel column or row meet.
bool Collision_BoxesOverlap(const tagTKRECT& a, const tagTKRECT& b);

// Separating-axis tests; shapes that only touch count as separated.
bool OrientedBox_Overlap(const SOrientedBox& a, const SOrientedBox& b);
bool OrientedBox_OverlapSegment(const SOrientedBox& box, const double segment[2][2]);
