#pragma once
// The vertex builder's pieces shared by the vertex-buffer built-ins.
#include "Files/Base/RValue.h"
#include "Files/Code/Builtins.h"

#include <cstdint>

class CInstance;
struct SVertexBuffer;

// One element of one writer call: the format usage it asks for (0: any), its element type and its bytes.
struct SVertexElementData
{
    int usage;
    int type;
    int length;
    uint8_t bytes[16];
};

// The colour word (0xBBGGRR and alpha 0-1 held to a byte), the same from 0xAARRGGBB, and four low bytes.
void VertexBuilder_PackColour(SVertexElementData* e, uint32_t colour, float alpha);
void VertexBuilder_PackArgb(SVertexElementData* e, uint32_t argb);
void VertexBuilder_PackUbyte4(SVertexElementData* e, uint32_t a, uint32_t b, uint32_t c, uint32_t d);
// The validating writer's placement (after its argument and buffer checks) and the release-mode append.
void VertexBuilder_WriteChecked(SVertexBuffer* buffer, const SVertexElementData& e);
void VertexBuilder_Append(SVertexBuffer* buffer, const SVertexElementData& e);
// vertex_begin and vertex_end with their raised errors; Begin is false when refused.
bool VertexBuilder_Begin(int id, int format);
void VertexBuilder_End(int id);
// Registers the twelve element writers (validating forms), in their order.
void VertexBuilder_RegisterWriters();

TK_BUILTIN(F_VertexSubmit);
TK_BUILTIN(F_VertexSubmit_Release);
TK_BUILTIN(F_VertexFreeze);
TK_BUILTIN(F_VertexFreeze_Release);
// Vertex buffers made from byte buffers.
TK_BUILTIN(F_VertexCreateBufferFromBuffer);
TK_BUILTIN(F_VertexCreateBufferFromBufferExt);
