// Placeholders for skeleton and vector sprites until they are built: no sprite of either kind can exist yet, so the
// skeleton built-ins give their "no skeleton" answers and the vector-shape back ends find no shape.
#pragma once

class CSprite;

// Registers the 30 skeleton_ and draw_skeleton names with their argument counts.
void Skeleton_RegisterBuiltins();

// A skeleton sprite from a ".json" file and its atlas: never valid until skeletons are built.
bool Pending_Skeleton_LoadFromFile(CSprite* sprite, const char* path);

// Vector-shape back ends of collision_shape, draw_shape and draw_shape_string.
bool Pending_Vector_ShapeCollision(const CSprite* sprite, int id, float x, float y, float angle, float xscale,
                                   float yscale, float px, float py);
void Pending_Vector_DrawShape(const CSprite* sprite, int id, int depth, int clipDepth, float x, float y, float xscale,
                              float yscale, float angle, int colour, int addColour, float alpha);
