#pragma once

#include <cstdint>

// The 2D shape primitives: vertices computed on the CPU and written into the vertex batch with the device's white
// texture, so consecutive shapes of one kind share a draw. Colours are words with red in the low byte.

void GR_Draw_Clear(uint32_t colour);
void GR_Draw_ClearAlpha(uint32_t colour, double alpha);

void GR_Draw_Point(float x, float y);
void GR_Draw_PointColour(float x, float y, uint32_t colour);
void GR_Draw_Line(float x1, float y1, float x2, float y2);
void GR_Draw_LineColour(float x1, float y1, float x2, float y2, uint32_t c1, uint32_t c2);
void GR_Draw_LineWidth(float x1, float y1, float x2, float y2, float width);
void GR_Draw_LineWidthColour(float x1, float y1, float x2, float y2, float width, uint32_t c1, uint32_t c2);
void GR_Draw_Triangle(float x1, float y1, float x2, float y2, float x3, float y3, bool outline);
void GR_Draw_TriangleColour(float x1, float y1, float x2, float y2, float x3, float y3, uint32_t c1, uint32_t c2,
                            uint32_t c3, bool outline);
void GR_Draw_Rectangle(bool outline, float x1, float y1, float x2, float y2);
void GR_Draw_RectangleColour(float x1, float y1, float x2, float y2, uint32_t c1, uint32_t c2, uint32_t c3,
                             uint32_t c4, bool outline);
void GR_Draw_Circle(float x, float y, float r, bool outline);
void GR_Draw_CircleColour(float x, float y, float r, uint32_t c1, uint32_t c2, bool outline);
void GR_Draw_Ellipse(float x1, float y1, float x2, float y2, bool outline);
void GR_Draw_EllipseColour(float x1, float y1, float x2, float y2, uint32_t c1, uint32_t c2, bool outline);
void GR_Draw_EllipseGeneral(uint32_t centre, uint32_t edge, bool outline, float x1, float y1, float x2, float y2);
void GR_Draw_RoundRect(float x1, float y1, float x2, float y2, float rx, float ry, bool outline);
void GR_Draw_RoundRectColour(float x1, float y1, float x2, float y2, float rx, float ry, uint32_t c1, uint32_t c2,
                             bool outline);
void GR_Draw_RoundRectGeneral(uint32_t centre, uint32_t edge, bool outline, float x1, float y1, float x2, float y2,
                              float rx, float ry);
void GR_Draw_Arrow(float x1, float y1, float x2, float y2, float size);
void GR_Draw_Button(bool up, float x1, float y1, float x2, float y2);
void GR_Draw_Healthbar(uint32_t back, uint32_t low, uint32_t middle, uint32_t high, int direction, bool showBack,
                       float x1, float y1, float x2, float y2, double amount, bool showBorder);
void GR_Draw_SetCirclePrecision(int precision);
int GR_Draw_GetCirclePrecision();

// User primitives (draw_primitive_begin ... draw_primitive_end). texture is a script texture value: -1, a used
// texture-table slot or a page-entry reference.
constexpr int USER_PRIMITIVE_MAX_VERTS = 1001;
void GR_Draw_PrimitiveBegin(int kind, int64_t texture);
void GR_Draw_Vertex(float x, float y);
void GR_Draw_VertexColour(float x, float y, uint32_t colour, double alpha);
void GR_Draw_VertexTexture(float x, float y, float u, float v);
void GR_Draw_VertexTextureColour(float x, float y, float u, float v, uint32_t colour, double alpha);
void GR_Draw_PrimitiveEnd();
