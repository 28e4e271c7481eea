// The vertex builder: vertex_begin and vertex_end, and the element writers in two forms. The validating form checks
// every call and places each element at its offset in the format; the release-mode form trusts the script and
// appends elements in call order. VertexBuilder_SetMode swaps the two under the same script names.
#include "Files/Buffer/Buffer_Vertex.h"
#include "Files/Buffer/VertexBuilder.h"

#include "Files/Base/RValue.h"
#include "Files/Code/ArgReaders.h"
#include "Files/Code/Builtins.h"
#include "Files/Code/ErrorRaise.h"
#include "Files/Code/ErrorReport.h"
#include "Files/Graphics/VertexFormat.h"

#include <array>
#include <cstring>
#include <initializer_list>
#include <utility>

namespace
{
// Usage "any" of the float and ubyte4 writers.
constexpr int kAnyUsage = 0;

void ReportFatal(const char* message)
{
    Error_ReportWithContext(message, true);
}

void SetReal(RValue& result, double value)
{
    RValue_Release(&result);
    result.val = value;
    result.flags = 0;
    result.kind = KIND_REAL;
}

// The building buffer of an id for the release-mode writers, or null.
SVertexBuffer* Building(int id)
{
    // Null covers both an unknown id and a buffer with no vertex_begin open, so the release-mode
    // writers drop such calls without an error.
    SVertexBuffer* buffer = VertexBuffer_Get(id);
    return buffer != nullptr && buffer->m_BuildingFormat != -1 ? buffer : nullptr;
}

// Finds the first element of the wanted type and usage that this vertex does not have yet. In a
// format with two float2 texture coordinates, the first vertex_texcoord call takes the first and
// the second call the next, as the bit of the first is by then in the mask. anyMatch tells the
// caller whether a null means "all such elements are written" or "the format has none".
const SVertexElement* FindElement(const SVertexFormat* format, const SVertexElementData& e, uint32_t mask,
                                  bool* anyMatch)
{
    *anyMatch = false;
    for (int i = 0; i < format->elementCount; ++i)
    {
        const SVertexElement& element = format->elements[i];
        if (element.type != e.type || (e.usage != kAnyUsage && element.usage != e.usage)) continue;
        *anyMatch = true;
        if ((mask & element.bit) == 0) return &element;
    }
    return nullptr;
}

// The element gatherers: the bytes of one writer call from its arguments (id first).
void Floats(SVertexElementData* e, RValue* args, int count, int usage)
{
    e->usage = usage;
    // The float element types are numbered by how many floats they hold, so the count serves as
    // the type. vertex_position_3d gives usage 1, type 3 and length 12; four floats fill the 16
    // bytes exactly.
    e->type = count;
    e->length = 4 * count;
    for (int i = 0; i < count; ++i)
    {
        // Argument 0 is the buffer id, so the values begin at 1.
        const float f = TKGF(args, 1 + i);
        std::memcpy(e->bytes + 4 * i, &f, 4);
    }
}

// Count and usage are template parameters so that each combination becomes a plain function that
// fits TGather and can itself be a template argument of the writers.
template <int Count, int Usage> void GatherFloats(SVertexElementData* e, RValue* args)
{
    Floats(e, args, Count, Usage);
}

void GatherColour(SVertexElementData* e, RValue* args)
{
    VertexBuilder_PackColour(e, TKGU32(args, 1), TKGF(args, 2));
}

void GatherArgb(SVertexElementData* e, RValue* args)
{
    VertexBuilder_PackArgb(e, TKGU32(args, 1));
}

void GatherUbyte4(SVertexElementData* e, RValue* args)
{
    VertexBuilder_PackUbyte4(e, TKGU32(args, 1), TKGU32(args, 2), TKGU32(args, 3), TKGU32(args, 4));
}

using TGather = void (*)(SVertexElementData*, RValue*);

// The common body of the validating writers. The argument count comes first because everything
// after it reads arguments, then the buffer, then whether vertex_begin is open; only then are the
// values gathered and placed. Argc includes the buffer id.
template <TGather Gather, int Argc> TK_BUILTIN(F_Validating)
{
    SetReal(result, 0);
    if (argc != Argc)
    {
        ReportFatal("VERTEX BUILDER: Illegal argument count");
        return;
    }
    SVertexBuffer* buffer = VertexBuffer_Get(TKGI32(args, 0));
    if (buffer == nullptr || buffer->m_Frozen != 0)
    {
        ReportFatal("VERTEX BUILDER: Illegal vertex buffer specified.");
        return;
    }
    if (buffer->m_BuildingFormat == -1)
    {
        ReportFatal("VERTEX BUILDER: Must use vertex_begin() before writing to buffer");
        return;
    }
    SVertexElementData e{};
    Gather(&e, args);
    VertexBuilder_WriteChecked(buffer, e);
}

// The release form leaves the result cell alone and does not compare argc. The buffer is looked up
// before the values are gathered, so a dropped call never converts its remaining arguments.
template <TGather Gather> TK_BUILTIN(F_Release)
{
    SVertexBuffer* buffer = Building(TKGI32(args, 0));
    if (buffer == nullptr) return;
    SVertexElementData e{};
    Gather(&e, args);
    VertexBuilder_Append(buffer, e);
}

// Pairs the two forms of a writer under one script name, so that registration and mode changes
// work from the same list.
struct SWriterForms
{
    const char* name;
    BuiltinFunc validating;
    BuiltinFunc release;
    int argCount;
};

// A gatherer with commas in its template arguments must be passed in parentheses, or the
// preprocessor would split it into several macro arguments.
#define VERTEX_WRITER(name, gather, argc)                                                                              \
    {                                                                                                                  \
        name, F_Validating<gather, argc>, F_Release<gather>, argc                                                      \
    }

// The argument counts include the buffer id. In the float rows the second template number is the
// usage: 1 for positions, 3 for normals, 4 for texture coordinates. A new writer needs only a row
// here, because both the registration table and VertexBuilder_SetMode are driven by this list.
constexpr SWriterForms kWriters[] = {
    VERTEX_WRITER("vertex_position", (GatherFloats<2, 1>), 3),
    VERTEX_WRITER("vertex_position_3d", (GatherFloats<3, 1>), 4),
    VERTEX_WRITER("vertex_colour", GatherColour, 3),
    VERTEX_WRITER("vertex_color", GatherColour, 3),
    VERTEX_WRITER("vertex_argb", GatherArgb, 2),
    VERTEX_WRITER("vertex_texcoord", (GatherFloats<2, 4>), 3),
    VERTEX_WRITER("vertex_normal", (GatherFloats<3, 3>), 4),
    VERTEX_WRITER("vertex_float1", (GatherFloats<1, kAnyUsage>), 2),
    VERTEX_WRITER("vertex_float2", (GatherFloats<2, kAnyUsage>), 3),
    VERTEX_WRITER("vertex_float3", (GatherFloats<3, kAnyUsage>), 4),
    VERTEX_WRITER("vertex_float4", (GatherFloats<4, kAnyUsage>), 5),
    VERTEX_WRITER("vertex_ubyte4", GatherUbyte4, 5),
};

// The writers' registration rows: each starts as its validating form.
template <size_t... Rows>
constexpr std::array<SBuiltinEntry, sizeof...(Rows)> WriterEntries(std::index_sequence<Rows...>)
{
    // Expands to one entry for each row of kWriters at compile time, so names and argument counts
    // cannot drift apart from that table.
    return {{{kWriters[Rows].name, kWriters[Rows].validating, kWriters[Rows].argCount, false}...}};
}

constexpr auto kWriterBuiltins = WriterEntries(std::make_index_sequence<std::size(kWriters)>());
} // namespace

// Joins a 24-bit colour with an alpha of 0 to 1. For colour 0x0000FF and alpha 0.5, 127.5 is cut
// to 127 and the word is 0x7F0000FF.
void VertexBuilder_PackColour(SVertexElementData* e, uint32_t colour, float alpha)
{
    const float scaled = alpha * 255.0f;
    // Truncated, then held to a byte (a NaN alpha gives 0).
    const uint32_t a = scaled > 255.0f ? 255u : (scaled >= 0.0f ? static_cast<uint32_t>(scaled) : 0u);
    // The top byte of the colour is masked off so that stray bits there cannot mix with the alpha.
    const uint32_t word = (colour & 0xFFFFFFu) | (a << 24);
    e->usage = 2;
    e->type = 5;
    e->length = 4;
    std::memcpy(e->bytes, &word, 4);
}

// Alpha and green stay where they are while red and blue change places, which gives the layout
// VertexBuilder_PackColour produces: 0x80FF2010 becomes 0x801020FF.
void VertexBuilder_PackArgb(SVertexElementData* e, uint32_t argb)
{
    const uint32_t word = (argb & 0xFF00FF00u) | ((argb & 0xFFu) << 16) | ((argb >> 16) & 0xFFu);
    e->usage = 2;
    e->type = 5;
    e->length = 4;
    std::memcpy(e->bytes, &word, 4);
}

// Each value keeps only its low byte and is not clamped, so 300 is stored as 44. The bytes go in
// argument order whatever the byte order of the machine.
void VertexBuilder_PackUbyte4(SVertexElementData* e, uint32_t a, uint32_t b, uint32_t c, uint32_t d)
{
    e->usage = kAnyUsage;
    e->type = 6;
    e->length = 4;
    e->bytes[0] = static_cast<uint8_t>(a);
    e->bytes[1] = static_cast<uint8_t>(b);
    e->bytes[2] = static_cast<uint8_t>(c);
    e->bytes[3] = static_cast<uint8_t>(d);
}

// Places one element at its own offset in the current vertex, so a script may write the elements
// of a vertex in whatever order it likes. m_WriteOffset stays at the start of the vertex until
// m_ElementMask shows that all its elements are there.
void VertexBuilder_WriteChecked(SVertexBuffer* buffer, const SVertexElementData& e)
{
    // The format is looked up again: it may have been deleted since vertex_begin.
    const SVertexFormat* format = VertexFormat_Get(buffer->m_BuildingFormat);
    if (format == nullptr)
    {
        ReportFatal("VERTEX BUILDER: vertex format invalid\n\n");
        return;
    }
    bool anyMatch = false;
    const SVertexElement* element = FindElement(format, e, buffer->m_ElementMask, &anyMatch);
    if (element == nullptr)
    {
        ReportFatal(anyMatch ? "VERTEX BUILDER: element already written, must write the whole vertex first\n\n"
                             : "VERTEX BUILDER: Vertex format does not contain selected type.\n\n");
        return;
    }
    // Room for the whole vertex is made once, with its first element; the later ones fit because
    // the offset has not moved. If the memory cannot be had, the element is dropped and the mask
    // stays 0, so the next call tries again.
    if (buffer->m_ElementMask == 0 && !VertexBuffer_Reserve(buffer, format->byteSize)) return;
    buffer->m_ElementMask |= element->bit;
    std::memcpy(buffer->m_pData + buffer->m_WriteOffset + element->offset, e.bytes, static_cast<size_t>(e.length));
    // With a float3 at offset 0 and a colour at 12, the stride is 16: the first call sets one bit
    // and leaves the offset, the second completes the mask, moves the offset on by 16 and counts a
    // vertex.
    if (buffer->m_ElementMask == format->bits)
    {
        buffer->m_ElementMask = 0;
        buffer->m_WriteOffset += static_cast<uint32_t>(format->byteSize);
        ++buffer->m_VertexCount;
    }
}

// Puts the bytes straight after the last element without looking at the format, so the calls must
// follow the format's element order. The usage and type in e are not read here.
void VertexBuilder_Append(SVertexBuffer* buffer, const SVertexElementData& e)
{
    // An element that does not belong to the format can be longer than the whole stride, such as
    // 16 bytes against a stride of 12, so the larger of the two is reserved.
    if (!VertexBuffer_Reserve(buffer, buffer->m_BuildingStride > e.length ? buffer->m_BuildingStride : e.length))
        return;
    std::memcpy(buffer->m_pData + buffer->m_WriteOffset, e.bytes, static_cast<size_t>(e.length));
    buffer->m_WriteOffset += static_cast<uint32_t>(e.length);
    // A vertex is counted by calls, not bytes: in a format of two elements, each second call
    // completes one.
    if (++buffer->m_ElementIndex >= buffer->m_ElementsPerVertex)
    {
        buffer->m_ElementIndex = 0;
        ++buffer->m_VertexCount;
    }
}

// The writers, submit and freeze change together. The two writer forms track a half-written vertex
// in different fields, m_ElementMask and m_ElementIndex, so the mode must not change in the middle
// of a vertex.
void VertexBuilder_SetMode(bool validating)
{
    for (const SWriterForms& w : kWriters)
        Builtin_SetFunction(w.name, validating ? w.validating : w.release);
    Builtin_SetFunction("vertex_submit", validating ? F_VertexSubmit : F_VertexSubmit_Release);
    Builtin_SetFunction("vertex_freeze", validating ? F_VertexFreeze : F_VertexFreeze_Release);
}

void VertexBuilder_RegisterWriters()
{
    Builtin_RegisterTable(kWriterBuiltins.data(), kWriterBuiltins.size());
}

// Starts the buffer again from its first byte, keeping the memory it already has. All checks come
// before the first assignment, so a refused call leaves the buffer as it was. m_Format keeps its
// earlier value until vertex_end.
bool VertexBuilder_Begin(int id, int formatId)
{
    SVertexBuffer* buffer = VertexBuffer_Get(id);
    if (buffer == nullptr || buffer->m_Frozen != 0)
    {
        VM_Error("Illegal vertex buffer specified");
        return false;
    }
    SVertexFormat* format = VertexFormat_Get(formatId);
    if (format == nullptr)
    {
        VM_Error("Illegal vertex format specified");
        return false;
    }
    buffer->m_ElementMask = 0;
    buffer->m_BuildingFormat = formatId;
    buffer->m_pFormatRecord = format;
    // Stride and element count are copied into the buffer so that VertexBuilder_Append needs no
    // format lookup for each call.
    buffer->m_BuildingStride = format->byteSize;
    buffer->m_WriteOffset = 0;
    buffer->m_ElementIndex = 0;
    buffer->m_VertexCount = 0;
    buffer->m_ElementsPerVertex = format->elementCount;
    return true;
}

// Makes the format of the open vertex_begin the one used for drawing, and closes the buffer to the
// element writers.
void VertexBuilder_End(int id)
{
    SVertexBuffer* buffer = VertexBuffer_Get(id);
    if (buffer == nullptr || buffer->m_Frozen != 0)
    {
        VM_Error("Illegal vertex buffer specified.");
        return;
    }
    // Only the validating writers set this mask, so a vertex left unfinished by the release-mode
    // writers is not noticed here. After this refusal the builder stays open and the script can
    // still complete the vertex.
    if (buffer->m_ElementMask != 0)
    {
        VM_Error("Must finish writing vertex before end.");
        return;
    }
    buffer->m_Format = buffer->m_BuildingFormat;
    buffer->m_BuildingFormat = -1;
    buffer->m_pFormatRecord = nullptr;
}

void F_VertexBegin_Direct(int id, int format)
{
    VertexBuilder_Begin(id, format);
}

void F_VertexEnd_Direct(int id)
{
    VertexBuilder_End(id);
}

namespace
{
// The direct forms follow the release-mode rules: a buffer that is not being built is passed over
// without an error.
void AppendDirect(int id, const SVertexElementData& e)
{
    if (SVertexBuffer* buffer = Building(id)) VertexBuilder_Append(buffer, e);
}

// Does for plain floats what Floats does for script arguments. The list may hold four values at
// most, since bytes has room for 16.
void AppendFloats(int id, std::initializer_list<float> values, int usage)
{
    SVertexElementData e{};
    e.usage = usage;
    e.type = static_cast<int>(values.size());
    e.length = 4 * e.type;
    std::memcpy(e.bytes, values.begin(), static_cast<size_t>(e.length));
    AppendDirect(id, e);
}
} // namespace

// The direct forms take ready C++ values instead of script cells; their usages match the rows of
// kWriters and must be kept in step with them.
void F_VertexPosition_Direct(int id, float x, float y)
{
    AppendFloats(id, {x, y}, 1);
}
void F_VertexPosition3D_Direct(int id, float x, float y, float z)
{
    AppendFloats(id, {x, y, z}, 1);
}
// Packs through the same function as the script writer, so both give the same colour word.
void F_VertexColour_Direct(int id, uint32_t colour, float alpha)
{
    SVertexElementData e{};
    VertexBuilder_PackColour(&e, colour, alpha);
    AppendDirect(id, e);
}
void F_VertexArgb_Direct(int id, uint32_t argb)
{
    SVertexElementData e{};
    VertexBuilder_PackArgb(&e, argb);
    AppendDirect(id, e);
}
void F_VertexTexcoord_Direct(int id, float u, float v)
{
    AppendFloats(id, {u, v}, 4);
}
void F_VertexNormal_Direct(int id, float x, float y, float z)
{
    AppendFloats(id, {x, y, z}, 3);
}
void F_VertexFloat1_Direct(int id, float a)
{
    AppendFloats(id, {a}, kAnyUsage);
}
void F_VertexFloat2_Direct(int id, float a, float b)
{
    AppendFloats(id, {a, b}, kAnyUsage);
}
void F_VertexFloat3_Direct(int id, float a, float b, float c)
{
    AppendFloats(id, {a, b, c}, kAnyUsage);
}
void F_VertexFloat4_Direct(int id, float a, float b, float c, float d)
{
    AppendFloats(id, {a, b, c, d}, kAnyUsage);
}
// Like its script form, it keeps the low byte of each value.
void F_VertexUbyte4_Direct(int id, uint32_t a, uint32_t b, uint32_t c, uint32_t d)
{
    SVertexElementData e{};
    VertexBuilder_PackUbyte4(&e, a, b, c, d);
    AppendDirect(id, e);
}
