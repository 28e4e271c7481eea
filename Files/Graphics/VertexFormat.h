#pragma once
// Custom vertex formats: layouts scripts describe with the vertex_format_* built-ins, identified by an id with bit
// 0x1000000 set so that it travels in the same argument as the built-in strides of the vertex batch.
#include <cstdint>

constexpr int VERTEX_FORMAT_ID_BIT = 0x1000000;

enum EVertexElementType
{
    VE_FLOAT1 = 1,
    VE_FLOAT2 = 2,
    VE_FLOAT3 = 3,
    VE_FLOAT4 = 4,
    VE_COLOUR = 5,
    VE_UBYTE4 = 6,
};

enum EVertexUsage
{
    VU_POSITION = 1,
    VU_COLOUR = 2,
    VU_NORMAL = 3,
    VU_TEXCOORD = 4,
};

struct SVertexElement
{
    int32_t offset;
    int32_t type;
    int32_t usage;
    uint32_t bit;
};

struct SVertexAttribGL
{
    int32_t glType;
    int32_t components;
    uint8_t normalised;
    int32_t usageIndex; // earlier elements of the format with the same usage
};

struct SVertexFormat
{
    int32_t id;
    int32_t elementCount;
    SVertexElement* elements;
    SVertexAttribGL* attribs; // one per element once the format is ended
    uint32_t bits;
    int32_t byteSize;
    uint32_t usageMask;
    SVertexFormat* next; // bucket chain
};

// Byte size of an element type (0 outside 1-6).
int VertexFormat_TypeSize(int type);

// Building: Begin false while another format is being built; Add false when none is; End gives the new id (-1 when
// none is being built).
bool VertexFormat_Begin();
bool VertexFormat_IsBuilding();
// The bit the next element gets (1 for the first, doubling; 0 after 32 elements).
uint32_t VertexFormat_NextBit();
bool VertexFormat_Add(int type, int usage);
int VertexFormat_End();
void VertexFormat_AddElement(SVertexFormat* format, int type, int usage, uint32_t bit);
void VertexFormat_BuildAttribs(SVertexFormat* format);

// The format of an id, or null; the last look-up (hit or miss) is cached.
SVertexFormat* VertexFormat_Get(int id);
// Byte size of a custom format id, -1 when the id names no format.
int VertexFormat_GetSize(int id);
// Removes and frees a format (flushing the batch first); an id not in the table does nothing.
void VertexFormat_Delete(int id);
// Frees every format (runner shutdown); ids keep counting up.
void VertexFormat_FreeAll();

// Reverses the bytes of every 4-byte word of count vertices of the format from byte offset of data (size bytes; see
// the buffer conversions), wrapping around the end of the data when wrap is set.
void VertexFormat_SwapEndian(const SVertexFormat* format, uint8_t* data, int count, int offset, int size, bool wrap);
