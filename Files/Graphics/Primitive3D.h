#pragma once

#include <cstdint>

// The 3D primitive buffer behind d3d_primitive_begin ... d3d_primitive_end and the solid shapes. Vertices (36-byte
// position, normal, colour, texture coordinates) collect in one buffer of 1000 and go to the vertex batch, or to the
// model recorder while a model is being recorded. A full buffer is sent early and continued so that strips, fans and
// line strips stay connected.
//
// Colour words: a vertex that takes the draw colour carries it with bit 0 cleared; a vertex given its own colour
// carries bit 0 set, so a recorded model can later follow a new draw colour.
//
// Texture arguments are script texture values: -1, a used texture-table slot or a page-entry reference. Anything else
// is drawn untextured and never read through.

struct SRecorderNode;
struct SVertexPNCT;

constexpr int PRIMITIVE_3D_BUFFER = 1000;

void GR_3D_PrimitiveBegin(int kind, int64_t texture);
void GR_3D_Vertex(float x, float y, float z);
void GR_3D_VertexColour(float x, float y, float z, uint32_t colour, float alpha);
void GR_3D_VertexTexture(float x, float y, float z, float u, float v);
void GR_3D_VertexTextureColour(float x, float y, float z, float u, float v, uint32_t colour, float alpha);
void GR_3D_VertexNormal(float x, float y, float z, float nx, float ny, float nz);
void GR_3D_VertexNormalColour(float x, float y, float z, float nx, float ny, float nz, uint32_t colour, float alpha);
void GR_3D_VertexNormalTexture(float x, float y, float z, float nx, float ny, float nz, float u, float v);
void GR_3D_VertexNormalTextureColour(float x, float y, float z, float nx, float ny, float nz, float u, float v,
                                     uint32_t colour, float alpha);
// Sends what is buffered; the count is kept until the next begin.
void GR_3D_PrimitiveEnd();
// Sends a full buffer and keeps the vertices its kind continues from.
void GR_3D_PrimitiveFlush();

void GR_3D_DrawBlock(float x1, float y1, float z1, float x2, float y2, float z2, int64_t texture, float hrepeat,
                     float vrepeat);
void GR_3D_DrawCylinder(float x1, float y1, float z1, float x2, float y2, float z2, int64_t texture, float hrepeat,
                        float vrepeat, bool closed, int steps);
void GR_3D_DrawCone(float x1, float y1, float z1, float x2, float y2, float z2, int64_t texture, float hrepeat,
                    float vrepeat, bool closed, int steps);
void GR_3D_DrawEllipsoid(float x1, float y1, float z1, float x2, float y2, float z2, int64_t texture, float hrepeat,
                         float vrepeat, int steps);
void GR_3D_DrawWall(float x1, float y1, float z1, float x2, float y2, float z2, int64_t texture, float hrepeat,
                    float vrepeat);
void GR_3D_DrawFloor(float x1, float y1, float z1, float x2, float y2, float z2, int64_t texture, float hrepeat,
                     float vrepeat);

// While a node is set every run goes to it instead of the batch (the replay of a model into its recording).
void GR_3D_SetRecordingNode(SRecorderNode* node);
SRecorderNode* GR_3D_GetRecordingNode();
