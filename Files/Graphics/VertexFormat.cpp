/*
 * Builds vertex formats one element at a time and keeps the finished ones in a hash table by id.
 * One format at a time is under construction, outside the table; VertexFormat_End gives it an id,
 * derives its GL attributes and links it into a bucket. The table owns its formats, so a pointer
 * from VertexFormat_Get lasts until that format is deleted. Look-ups go through a one-entry cache,
 * which has to be dropped whenever its answer stops being true.
 */
#include "Files/Graphics/VertexFormat.h"

#include "Files/Graphics_API/CommonOpenGL/VertexBatch.h"
#include "Files/Support/MemoryManager.h"

#include <GL/gl.h>

#include <utility>

namespace
{
// Must be a power of two, because ids are masked with kBuckets - 1 to pick a bucket.
constexpr int kBuckets = 128;

struct STypeInfo
{
    int size;
    int glType;
    int components;
    // Normalised bytes reach the shader as 0 to 1 (255 becomes 1.0); the others keep their value
    // as 0 to 255.
    bool normalised;
};

// Types 1 to 6; anything else has size 0 and is taken as four floats by the GL table.
STypeInfo TypeInfo(int type)
{
    switch (type)
    {
        case VE_FLOAT1:
            return {4, GL_FLOAT, 1, false};
        case VE_FLOAT2:
            return {8, GL_FLOAT, 2, false};
        case VE_FLOAT3:
            return {12, GL_FLOAT, 3, false};
        case VE_FLOAT4:
            return {16, GL_FLOAT, 4, false};
        case VE_COLOUR:
            return {4, GL_UNSIGNED_BYTE, 4, true};
        case VE_UBYTE4:
            return {4, GL_UNSIGNED_BYTE, 4, false};
        default:
            return {0, GL_FLOAT, 4, false};
    }
}

struct SFormatTable
{
    SVertexFormat* buckets[kBuckets] = {};
    SVertexFormat* building = nullptr;
    uint32_t nextBit = 1;
    int32_t nextId = 0;
    bool cacheValid = false;
    int32_t cacheId = 0;
    // Null together with cacheValid means that cacheId was looked up and not found.
    SVertexFormat* cache = nullptr;
};

SFormatTable s_Formats;

// The format must be out of its bucket chain before this, since its next link is freed with it.
void FreeFormat(SVertexFormat* f)
{
    TK_FREE(f->attribs);
    TK_FREE(f->elements);
    TK_FREE(f);
}

// The number of 4-byte words of an element type (0 outside 1-6).
int WordsOf(int type)
{
    return type >= VE_FLOAT1 && type <= VE_UBYTE4 ? TypeInfo(type).size / 4 : 0;
}
} // namespace

int VertexFormat_TypeSize(int type)
{
    return TypeInfo(type).size;
}

bool VertexFormat_Begin()
{
    if (s_Formats.building != nullptr) return false;
    s_Formats.building = static_cast<SVertexFormat*>(TK_ALLOC_CLEAR(sizeof(SVertexFormat)));
    s_Formats.nextBit = 1;
    return true;
}

bool VertexFormat_IsBuilding()
{
    return s_Formats.building != nullptr;
}

uint32_t VertexFormat_NextBit()
{
    return s_Formats.nextBit;
}

bool VertexFormat_Add(int type, int usage)
{
    if (s_Formats.building == nullptr) return false;
    VertexFormat_AddElement(s_Formats.building, type, usage, s_Formats.nextBit);
    s_Formats.nextBit <<= 1;
    return true;
}

// Elements are packed without gaps: FLOAT3, COLOUR, FLOAT2 get offsets 0, 12 and 16 and a byteSize
// of 24. The array may move when it grows, so pointers to earlier elements do not outlast the
// call. The attributes are not updated here; VertexFormat_BuildAttribs has to follow.
void VertexFormat_AddElement(SVertexFormat* f, int type, int usage, uint32_t bit)
{
    int offset = 0;
    for (int i = 0; i < f->elementCount; ++i)
        offset += VertexFormat_TypeSize(f->elements[i].type);
    f->elements = static_cast<SVertexElement*>(
        TK_REALLOC(f->elements, sizeof(SVertexElement) * static_cast<size_t>(f->elementCount + 1)));
    f->elements[f->elementCount++] = SVertexElement{offset, type, usage, bit};
    f->bits |= bit;
    f->byteSize = offset + VertexFormat_TypeSize(type);
    // The unsigned modulo keeps the shift within 0 to 31 for any usage; position (1) and colour
    // (2) together give 6. Usages 32 apart share a bit.
    f->usageMask |= 1u << (static_cast<uint32_t>(usage) % 32u);
}

void VertexFormat_BuildAttribs(SVertexFormat* f)
{
    TK_FREE(f->attribs);
    // Room for at least one entry, so a format without elements does not ask for zero bytes.
    f->attribs = static_cast<SVertexAttribGL*>(
        TK_ALLOC_CLEAR(sizeof(SVertexAttribGL) * static_cast<size_t>(f->elementCount > 0 ? f->elementCount : 1)));
    for (int i = 0; i < f->elementCount; ++i)
    {
        const STypeInfo t = TypeInfo(f->elements[i].type);
        // Numbers the elements of one usage in order: two texture coordinates get 0 and 1.
        int sameUsage = 0;
        for (int j = 0; j < i; ++j)
            if (f->elements[j].usage == f->elements[i].usage) ++sameUsage;
        f->attribs[i] = SVertexAttribGL{t.glType, t.components, static_cast<uint8_t>(t.normalised ? 1 : 0), sameUsage};
    }
}

int VertexFormat_End()
{
    SVertexFormat* f = s_Formats.building;
    if (f == nullptr) return -1;
    s_Formats.building = nullptr;
    f->id = VERTEX_FORMAT_ID_BIT | s_Formats.nextId++;
    VertexFormat_BuildAttribs(f);
    // The low 7 bits pick the bucket, so the ids numbered 2 and 130 share one.
    SVertexFormat*& bucket = s_Formats.buckets[f->id & (kBuckets - 1)];
    f->next = bucket;
    bucket = f;
    // This id may have been looked up before it existed; the cached miss would go on hiding the
    // new format.
    if (s_Formats.cacheValid && s_Formats.cacheId == f->id) s_Formats.cacheValid = false;
    return f->id;
}

SVertexFormat* VertexFormat_Get(int id)
{
    if (s_Formats.cacheValid && s_Formats.cacheId == id) return s_Formats.cache;
    SVertexFormat* f = s_Formats.buckets[id & (kBuckets - 1)];
    while (f != nullptr && f->id != id)
        f = f->next;
    s_Formats.cacheValid = true;
    s_Formats.cacheId = id;
    s_Formats.cache = f;
    return f;
}

int VertexFormat_GetSize(int id)
{
    const SVertexFormat* f = VertexFormat_Get(id);
    return f != nullptr ? f->byteSize : -1;
}

void VertexFormat_Delete(int id)
{
    // Pending vertices are flushed while the format they may use still exists.
    GR_Batch_Flush();
    // link points at whichever pointer leads to the format, the bucket head or a next field, so
    // both are unlinked the same way.
    SVertexFormat** link = &s_Formats.buckets[id & (kBuckets - 1)];
    while (*link != nullptr && (*link)->id != id)
        link = &(*link)->next;
    SVertexFormat* f = *link;
    if (f == nullptr) return;
    *link = f->next;
    if (s_Formats.cacheValid && s_Formats.cacheId == id) s_Formats.cacheValid = false;
    FreeFormat(f);
}

void VertexFormat_FreeAll()
{
    GR_Batch_Flush();
    for (SVertexFormat*& bucket : s_Formats.buckets)
    {
        // The exchange moves the head to the next format before the old one is freed, so no freed
        // link is read.
        while (bucket != nullptr)
            FreeFormat(std::exchange(bucket, bucket->next));
    }
    // A format still being built is in no bucket and has to be freed by itself.
    if (s_Formats.building != nullptr) FreeFormat(std::exchange(s_Formats.building, nullptr));
    s_Formats.cacheValid = false;
}

void VertexFormat_SwapEndian(const SVertexFormat* f, uint8_t* data, int count, int offset, int size, bool wrap)
{
    if (f == nullptr || data == nullptr || count <= 0 || f->byteSize <= 0) return;
    const int stride = f->byteSize;
    bool wrapped = false;
    if (wrap)
    {
        if (size <= 0) return;
        // At most as many whole vertices as the data holds, so that no word is reversed twice,
        // which would undo it: 100 bytes at stride 24 take 4 vertices.
        if (static_cast<int64_t>(count) * stride > size) count = size / stride;
        wrapped = offset + static_cast<int64_t>(count) * stride > size;
        if (wrapped) offset %= size;
    }
    else if (size >= 0 && offset + static_cast<int64_t>(count) * stride > size)
        count = size > offset ? (size - offset) / stride : 0;
    // Tested after the modulo, which keeps the sign in C++, so a negative offset is refused in
    // both modes.
    if (offset < 0) return;
    int64_t start = offset;
    for (int v = 0; v < count; ++v)
    {
        for (int e = 0; e < f->elementCount; ++e)
        {
            const SVertexElement& el = f->elements[e];
            for (int w = 0; w < WordsOf(el.type); ++w)
            {
                const int64_t word = start + el.offset + 4 * w;
                int64_t at[4];
                // Each byte wraps separately, since a word may straddle the end: with size 100, a
                // word at 98 uses bytes 98, 99, 0 and 1.
                for (int b = 0; b < 4; ++b)
                    at[b] = wrapped ? (word + b) % size : word + b;
                std::swap(data[at[0]], data[at[3]]);
                std::swap(data[at[1]], data[at[2]]);
            }
        }
        start = wrapped ? (start + stride) % size : start + stride;
    }
}
