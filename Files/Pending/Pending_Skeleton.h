// Placeholders for vector sprites until they are built: no sprite of that kind has vector data yet, so the
// vector-shape back ends find no shape.
#pragma once

class CSprite;

// Vector-shape back ends of collision_shape, draw_shape and draw_shape_string.
bool Pending_Vector_ShapeCollision(const CSprite* sprite, int id, float x, float y, float angle, float xscale,
                                   float yscale, float px, float py);
void Pending_Vector_DrawShape(const CSprite* sprite, int id, int depth, int clipDepth, float x, float y, float xscale,
                              float yscale, float angle, int colour, int addColour, float alpha);
