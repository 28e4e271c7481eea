// The vertex-buffer built-ins other than the element writers, and the family's registration.
#include "Files/Buffer/Buffer_Vertex.h"
#include "Files/Buffer/VertexBuilder.h"

#include "Files/Code/ArgReaders.h"
#include "Files/Code/Builtins.h"
#include "Files/Code/ErrorRaise.h"
#include "Files/Code/ErrorReport.h"
#include "Files/Graphics/TextureTable.h"
#include "Files/Graphics_API/CommonOpenGL/VertexBatch.h"

#include <algorithm>

namespace
{
constexpr uint32_t kDefaultCapacity = 32768;
constexpr uint32_t kSmallestCapacity = 256;

// The old value is released before it is overwritten, since the result cell may hold something
// counted.
void SetReal(RValue& result, double value)
{
    RValue_Release(&result);
    result.val = value;
    result.flags = 0;
    result.kind = KIND_REAL;
}

void ReportFatal(const char* message)
{
    Error_ReportWithContext(message, true);
}

// The texture argument of vertex_submit: a texture slot, -1 for none, or a texture-page entry of the game.
SGLTexture* TextureOf(RValue* args, int index)
{
    int slot = -1;
    TKTPageEntry* entry = nullptr;
    // A value that names no texture gives null, the same as the slot -1, so the draw goes on
    // without a texture.
    if (!GR_Texture_ResolveScriptValue(TKGPtrOrInt(args, index), &slot, &entry)) return nullptr;
    // For a page entry, the texture is the one its page lies on, not a slot from the script.
    if (entry != nullptr) return GR_Texture_GetGLTexture(entry->tex);
    return slot >= 0 ? GR_Texture_GetGLTexture(slot) : nullptr;
}

TK_BUILTIN(F_VertexCreateBuffer)
{
    if (argc != 0)
    {
        ReportFatal("vertex_create_buffer: Illegal argument count");
        SetReal(result, -1);
        return;
    }
    SetReal(result, VertexBuffer_Create(kDefaultCapacity));
}

// Small requests are raised to the smallest capacity: 10 becomes 256, while 1000 stays as it is.
TK_BUILTIN(F_VertexCreateBufferExt)
{
    SetReal(result, VertexBuffer_Create(std::max(TKGU32(args, 0), kSmallestCapacity)));
}

// The result is -1 on success as well as on failure. The count is tested before the argument is
// read, because the readers do not check the index themselves.
TK_BUILTIN(F_VertexDeleteBuffer)
{
    SetReal(result, -1);
    if (argc != 1)
        ReportFatal("vertex_delete_buffer: Illegal argument count");
    else if (!VertexBuffer_Delete(TKGI32(args, 0)))
        ReportFatal("vertex_delete_buffer: Invalid vertex buffer specified");
}

// A refusal is raised inside VertexBuilder_Begin, so its false is not passed on, and the result
// cell is left as it was.
TK_BUILTIN(F_VertexBegin)
{
    VertexBuilder_Begin(TKGI32(args, 0), TKGI32(args, 1));
}

TK_BUILTIN(F_VertexEnd)
{
    VertexBuilder_End(TKGI32(args, 0));
}

// Counts finished vertices: the builder raises m_VertexCount only when the last element of a
// vertex has been written. It stays readable after a freeze.
TK_BUILTIN(F_VertexGetNumber)
{
    SetReal(result, 0);
    if (argc != 1)
    {
        ReportFatal("vertex_get_number: Illegal argument count");
        return;
    }
    const SVertexBuffer* buffer = VertexBuffer_Get(TKGI32(args, 0));
    if (buffer == nullptr)
        ReportFatal("vertex_get_number: specified vertex buffer doesn't exists");
    else
        SetReal(result, buffer->m_VertexCount);
}

// Gives the bytes allocated, not the bytes written, so a new buffer already reports its full
// starting capacity, and a frozen one reports 0 because its memory has been given up.
TK_BUILTIN(F_VertexGetBufferSize)
{
    const SVertexBuffer* buffer = VertexBuffer_Get(TKGI32(args, 0));
    if (buffer == nullptr)
    {
        SetReal(result, -1);
        VM_Error("Vertex Buffer index is out of range");
        return;
    }
    SetReal(result, buffer->m_Capacity);
}
} // namespace

// The checks run from the buffer to its format to the primitive, and only the first failure is
// reported. m_Format is -1 until a first vertex_end succeeds. A triangle fan passes for a buffer
// in memory but is refused for a frozen one.
TK_BUILTIN(F_VertexSubmit)
{
    SetReal(result, -1);
    if (argc != 3)
    {
        ReportFatal("vertex_submit: Illegal argument count");
        return;
    }
    const int id = TKGI32(args, 0);
    const int primitive = TKGI32(args, 1);
    const SVertexBuffer* buffer = VertexBuffer_Get(id);
    if (buffer == nullptr)
        ReportFatal("vertex_submit: Illegal vertex buffer specified.");
    else if (buffer->m_Format == -1)
        ReportFatal("vertex_submit: Must finish with vertex_end() before submitting.");
    else if (primitive < PR_POINTLIST || primitive > PR_TRIANGLEFAN ||
             (primitive == PR_TRIANGLEFAN && buffer->m_Frozen != 0))
        ReportFatal("vertex_submit: Primitive type error.");
    else
        VertexBuffer_SubmitData(primitive, id, TextureOf(args, 2));
}

// Takes the same argument order as the validating form but leaves out its count, format and
// primitive checks. An unknown id draws nothing, because VertexBuffer_SubmitData returns on it.
TK_BUILTIN(F_VertexSubmit_Release)
{
    SetReal(result, -1);
    VertexBuffer_SubmitData(TKGI32(args, 1), TKGI32(args, 0), TextureOf(args, 2));
}

TK_BUILTIN(F_VertexFreeze)
{
    SetReal(result, -1);
    if (argc != 1)
    {
        ReportFatal("vertex_freeze: Illegal argument count");
        return;
    }
    // An open builder is refused because freezing gives up the memory the element writers are
    // still filling, and because m_Format is only set by vertex_end.
    SVertexBuffer* buffer = VertexBuffer_Get(TKGI32(args, 0));
    if (buffer == nullptr || buffer->m_Frozen != 0)
        ReportFatal("vertex_freeze: Illegal vertex buffer specified.");
    else if (buffer->m_BuildingFormat != -1)
        ReportFatal("vertex_freeze: must end the vertex builder first");
    else
        VertexBuffer_Freeze(buffer);
}

// Unlike the validating form, an unknown or already frozen buffer is passed over without an error.
TK_BUILTIN(F_VertexFreeze_Release)
{
    SetReal(result, -1);
    // A frozen buffer has no bytes left to freeze.
    SVertexBuffer* buffer = VertexBuffer_Get(TKGI32(args, 0));
    if (buffer != nullptr && buffer->m_Frozen == 0) VertexBuffer_Freeze(buffer);
}

const SBuiltinEntry kVertexBufferBuiltins[] = {
    {"vertex_create_buffer", F_VertexCreateBuffer, 0, false},
    {"vertex_create_buffer_ext", F_VertexCreateBufferExt, 1, false},
    {"vertex_delete_buffer", F_VertexDeleteBuffer, 1, false},
    {"vertex_begin", F_VertexBegin, 2, false},
    {"vertex_end", F_VertexEnd, 1, false},
};

// vertex_submit and vertex_freeze are entered here in their validating forms;
// VertexBuilder_SetMode later exchanges them by these names, so a renamed row must be renamed
// there too.
const SBuiltinEntry kVertexSubmitBuiltins[] = {
    {"vertex_submit", F_VertexSubmit, 3, false},
    {"vertex_freeze", F_VertexFreeze, 1, false},
    {"vertex_get_number", F_VertexGetNumber, 1, false},
    {"vertex_get_buffer_size", F_VertexGetBufferSize, 1, false},
    {"vertex_create_buffer_from_buffer", F_VertexCreateBufferFromBuffer, 2, false},
    {"vertex_create_buffer_from_buffer_ext", F_VertexCreateBufferFromBufferExt, 4, false},
};

// The element writers are registered between the two tables, which keeps one fixed order for the
// whole family.
void VertexBuffer_InitBuiltins()
{
    Builtin_RegisterTable(kVertexBufferBuiltins);
    VertexBuilder_RegisterWriters();
    Builtin_RegisterTable(kVertexSubmitBuiltins);
}
