// The buffer_* built-ins over the buffer table, and their registration.
#include "Files/Buffer/Buffer_Builtins.h"
#include "Files/Buffer/Buffer_Manager.h"
#include "Files/Buffer/IBuffer.h"

#include "Files/Base/StringValue.h"
#include "Files/Code/ArgReaders.h"
#include "Files/Code/Builtins.h"
#include "Files/Code/ErrorRaise.h"
#include "Files/Code/ErrorReport.h"
#include "Files/Graphics/Surface.h"
#include "Files/Support/MemoryManager.h"

#include <cstdint>

namespace
{
// These are the kinds an id may be read from; a string passes too, since TKGI32 is left to convert
// it. Anything else, such as undefined, makes buffer_exists answer false and the type and
// alignment queries answer -1, with no conversion tried.
bool IsIdKind(const RValue& value)
{
    switch (value.Kind())
    {
        case KIND_REAL:
        case KIND_STRING:
        case KIND_INT32:
        case KIND_INT64:
        case KIND_BOOL:
            return true;
        default:
            return false;
    }
}

// The buffer of an argument for the silent built-ins: null for an id that names no buffer and for an argument that
// is not a number or text (not converted then).
IBuffer* SilentBuffer(RValue* args, int index)
{
    return IsIdKind(args[index]) ? Buffer_Get(TKGI32(args, index)) : nullptr;
}

// A new buffer made from a tracked block of compressed or inflated bytes; -1 for none.
void ResultFromBlock(RValue& result, uint8_t* block, int length)
{
    // Either sign of failure counts, so a block that exists but has length 0 is freed here and
    // does not become an empty buffer.
    if (block == nullptr || length == 0)
    {
        TK_FREE(block);
        Buffer_SetReal(result, -1);
        return;
    }
    // The new buffer takes over the block (owns is true) and frees it with itself, so the caller
    // must not free or keep it.
    Buffer_SetReal(result, Buffer_CreateFromMemory(block, length, true));
}

TK_BUILTIN(F_BUFFER_Create)
{
    // The failure value is stored before any check, so each path that returns early already has
    // its result. Many built-ins below begin the same way.
    Buffer_SetReal(result, -1);
    // Read whole: a size beyond the int range would wrap to a negative or a small one.
    const int64_t size = TKGI64(args, 0);
    const int kind = TKGI32(args, 1);
    const int alignment = TKGI32(args, 2);
    // The range test has to come before the cast to int: 4294967297 narrowed first would become 1
    // and pass as a valid size.
    if (size < 1 || size > INT32_MAX)
        VM_Error("buffer_create: Illegal size %lld", static_cast<long long>(size));
    else if (alignment < 1 || alignment > 1024)
        VM_Error("buffer_create: Illegal alignment size %d", alignment);
    else
        Buffer_SetReal(result, Buffer_Create(static_cast<int>(size), kind, alignment));
}

TK_BUILTIN(F_BUFFER_Delete)
{
    const int id = TKGI32(args, 0);
    // An id that names no buffer is ignored without an error here, unlike in the built-ins that go
    // through Buffer_FromArg.
    IBuffer* buffer = Buffer_Get(id);
    if (buffer == nullptr) return;
    // A buffer that others still count on is kept, with its id still valid; the script has to end
    // those uses first and then delete again.
    if (buffer->m_RefCount > 0)
    {
        VM_Error("Cannot delete buffer, it's in use by %d others", static_cast<int>(buffer->m_RefCount));
        return;
    }
    Buffer_Free(id);
}

TK_BUILTIN(F_BUFFER_Write)
{
    Buffer_SetReal(result, -1);
    // The value goes on as the raw argument, unconverted, because how it must be read depends on
    // the element type in argument 1. The script gets the status that Write returns.
    if (IBuffer* buffer = Buffer_FromArg(args, 0)) Buffer_SetReal(result, buffer->Write(TKGI32(args, 1), &args[2]));
}

TK_BUILTIN(F_BUFFER_Read)
{
    Buffer_SetReal(result, 0);
    IBuffer* buffer = Buffer_FromArg(args, 0);
    if (buffer == nullptr) return;
    // Read puts its value straight into the result. An outside read is recognised by two signs
    // together, a negative status and the real BUFFER_READ_OUTSIDE; a stored number that happens
    // to equal that marker comes with a status that is not negative and is kept.
    const int status = buffer->Read(TKGI32(args, 1), &result);
    if (status < 0 && result.Kind() == KIND_REAL && result.val == BUFFER_READ_OUTSIDE)
    {
        // The marker must not reach the script, so it is replaced by 0 before the error is raised.
        Buffer_SetReal(result, 0);
        VM_Error("Attempting to read from outside the buffer, returning 0");
    }
}

TK_BUILTIN(F_BUFFER_Poke)
{
    if (IBuffer* buffer = Buffer_FromArg(args, 0)) buffer->Poke(TKGI32(args, 1), TKGI32(args, 2), &args[3]);
}

TK_BUILTIN(F_BUFFER_Peek)
{
    IBuffer* buffer = Buffer_FromArg(args, 0);
    if (buffer == nullptr) return;
    // The old content is released before the kind is overwritten, and undefined is what the script
    // sees if Peek stores nothing. With an illegal id the result is not touched at all.
    RValue_Release(&result);
    result.kind = KIND_UNDEFINED;
    buffer->Peek(TKGI32(args, 1), TKGI32(args, 2), &result);
}

TK_BUILTIN(F_BUFFER_Seek)
{
    Buffer_SetReal(result, -1);
    if (IBuffer* buffer = Buffer_FromArg(args, 0))
        Buffer_SetReal(result, buffer->Seek(TKGI32(args, 1), TKGI32(args, 2)));
}

TK_BUILTIN(F_BUFFER_Save)
{
    Buffer_SetReal(result, 0);
    // The result stays 0 whatever Save does, so a script cannot tell from it whether the file was
    // written.
    if (IBuffer* buffer = Buffer_FromArg(args, 0)) buffer->Save(TKGS(args, 1), 0, -1);
}

TK_BUILTIN(F_BUFFER_Save_Ext)
{
    if (IBuffer* buffer = Buffer_FromArg(args, 0)) buffer->Save(TKGS(args, 1), TKGI32(args, 2), TKGI32(args, 3));
}

TK_BUILTIN(F_BUFFER_Load)
{
    Buffer_SetReal(result, -1);
    const char* name = TKGS(args, 0);
    // The buffer is filled before it gets a slot. A failed load therefore takes no id and only has
    // to delete the object, which the table does not know yet.
    auto* buffer = new Buffer_Standard();
    if (!buffer->Load(name, 0, -1, 0))
    {
        delete buffer;
        VM_Error("Cannot load buffer file %s", name != nullptr ? name : "");
        return;
    }
    // From the store on, the table owns the buffer and Buffer_Free deletes it.
    const int id = Buffer_AllocSlot();
    Buffer_StoreInSlot(id, buffer);
    Buffer_SetReal(result, id);
}

TK_BUILTIN(F_BUFFER_Load_Ext)
{
    // Loads into an existing buffer, which keeps its id. The fixed 0 and -1 stand where
    // buffer_load_partial passes script arguments 2 and 3.
    if (IBuffer* buffer = Buffer_FromArg(args, 0)) buffer->Load(TKGS(args, 1), 0, -1, TKGI32(args, 2));
}

TK_BUILTIN(F_BUFFER_Load_Partial)
{
    if (IBuffer* buffer = Buffer_FromArg(args, 0))
        buffer->Load(TKGS(args, 1), TKGI32(args, 2), TKGI32(args, 3), TKGI32(args, 4));
}

TK_BUILTIN(F_BUFFER_Copy)
{
    Buffer_SetReal(result, 0);
    const int sourceId = TKGI32(args, 0);
    const int destinationId = TKGI32(args, 3);
    // Both ids are looked up before anything is reported, and the source is reported first, so two
    // bad ids raise one error. The offsets and the size are read only once both buffers are known
    // to be valid and different.
    IBuffer* source = Buffer_Get(sourceId);
    IBuffer* destination = Buffer_Get(destinationId);
    if (source == nullptr)
        VM_Error("Illegal Source Buffer Index %d", sourceId);
    else if (destination == nullptr)
        VM_Error("Illegal Destination Buffer Index %d", destinationId);
    else if (source == destination)
        VM_Error("Source and Destination buffers can't be the same");
    else
        source->Copy(TKGI32(args, 1), TKGI32(args, 2), destination, TKGI32(args, 4));
}

TK_BUILTIN(F_BUFFER_Exists)
{
    RValue_Release(&result);
    result.kind = KIND_BOOL;
    // A bool keeps its value in the same double field as a real, hence 1.0 and 0.0.
    result.val = SilentBuffer(args, 0) != nullptr ? 1.0 : 0.0;
}

TK_BUILTIN(F_BUFFER_Get_Type)
{
    IBuffer* buffer = SilentBuffer(args, 0);
    // A missing buffer gives -1 without an error, so scripts can probe an id; buffer_get_size and
    // buffer_tell raise the error as well.
    Buffer_SetReal(result, buffer != nullptr ? buffer->m_Type : -1);
}

TK_BUILTIN(F_BUFFER_Get_Alignment)
{
    IBuffer* buffer = SilentBuffer(args, 0);
    Buffer_SetReal(result, buffer != nullptr ? buffer->m_Alignment : -1);
}

TK_BUILTIN(F_BUFFER_Fill)
{
    // Fill takes its values in another order than the script gives them: script argument 4 goes
    // second and argument 2 third, while the value in argument 3 is passed unconverted.
    if (IBuffer* buffer = Buffer_FromArg(args, 0))
        buffer->Fill(TKGI32(args, 1), TKGI32(args, 4), TKGI32(args, 2), &args[3], -1, true);
}

TK_BUILTIN(F_BUFFER_Get_Size)
{
    IBuffer* buffer = Buffer_FromArg(args, 0);
    Buffer_SetReal(result, buffer != nullptr ? buffer->m_Size : -1);
}

TK_BUILTIN(F_BUFFER_Tell)
{
    IBuffer* buffer = Buffer_FromArg(args, 0);
    Buffer_SetReal(result, buffer != nullptr ? buffer->m_Position : -1);
}

TK_BUILTIN(F_BUFFER_Resize)
{
    IBuffer* buffer = Buffer_FromArg(args, 0);
    if (buffer == nullptr) return;
    // Buffer sounds play from the buffer's memory in place: it must not move under them.
    if (buffer->m_RefCount > 0)
    {
        VM_Error("Cannot resize buffer, it's in use by %d others", static_cast<int>(buffer->m_RefCount));
        return;
    }
    // Read as 64 bits for the same reason as in buffer_create. Only the int range is checked here,
    // so zero and negative sizes inside it are passed on to Resize.
    const int64_t size = TKGI64(args, 1);
    if (size > INT32_MAX || size < INT32_MIN)
    {
        VM_Error("buffer_resize: Illegal size %lld", static_cast<long long>(size));
        return;
    }
    buffer->Resize(static_cast<int>(size));
}

TK_BUILTIN(F_BUFFER_MD5)
{
    // The digest is written into the result by the buffer itself; an illegal id leaves the result
    // as it was. SHA1 and Base64Encode below work the same way.
    if (IBuffer* buffer = Buffer_FromArg(args, 0)) buffer->MD5(&result, TKGI32(args, 1), TKGI32(args, 2));
}

TK_BUILTIN(F_BUFFER_SHA1)
{
    if (IBuffer* buffer = Buffer_FromArg(args, 0)) buffer->SHA1(&result, TKGI32(args, 1), TKGI32(args, 2));
}

TK_BUILTIN(F_BUFFER_Base64_Encode)
{
    if (IBuffer* buffer = Buffer_FromArg(args, 0)) buffer->Base64Encode(&result, TKGI32(args, 1), TKGI32(args, 2));
}

TK_BUILTIN(F_BUFFER_Base64_Decode)
{
    Buffer_SetReal(result, -1);
    const char* text = TKGS(args, 0);
    // Follows buffer_load: decode into a buffer outside the table first, then take a slot, so that
    // failure costs no id.
    auto* buffer = new Buffer_Standard();
    if (!buffer->Base64Decode(text, 0, -1))
    {
        delete buffer;
        VM_Error("Cannot load buffer file %s", "");
        return;
    }
    const int id = Buffer_AllocSlot();
    Buffer_StoreInSlot(id, buffer);
    Buffer_SetReal(result, id);
}

TK_BUILTIN(F_BUFFER_Base64_Decode_Ext)
{
    // Decodes into an existing buffer; argument 2 takes the place of the 0 that
    // buffer_base64_decode passes for its new one.
    if (IBuffer* buffer = Buffer_FromArg(args, 0)) buffer->Base64Decode(TKGS(args, 1), TKGI32(args, 2), -1);
}

TK_BUILTIN(F_BUFFER_Sizeof)
{
    // The argument is an element type, not a buffer id, so no buffer is looked up.
    Buffer_SetReal(result, Buffer_SizeOf(TKGI32(args, 0)));
}

TK_BUILTIN(F_BUFFER_Get_Address)
{
    IBuffer* buffer = Buffer_FromArg(args, 0);
    if (buffer == nullptr) return;
    RValue_Release(&result);
    result.flags = 0;
    result.kind = KIND_PTR;
    // The script receives the address of the live data, not a copy. It does not raise m_RefCount,
    // so it does not hold back a later resize or delete, after which the address must no longer be
    // used.
    result.ptr = buffer->m_pData;
}

// The buffer and surface of the surface built-ins; null after the error for either.
IBuffer* SurfaceArgs(RValue* args, int* surface)
{
    // The buffer is checked before the surface, so at most one error is raised. The surface id is
    // written for the caller even when the surface turns out not to exist.
    IBuffer* buffer = Buffer_FromArg(args, 0);
    if (buffer == nullptr) return nullptr;
    *surface = TKGI32(args, 1);
    if (!GR_Surface_Exists(*surface))
    {
        VM_Error("surface does not exist %d", *surface);
        return nullptr;
    }
    return buffer;
}

TK_BUILTIN(F_BUFFER_Get_Surface)
{
    int surface = -1;
    // The remaining arguments are read only when both the buffer and the surface are valid.
    if (IBuffer* buffer = SurfaceArgs(args, &surface))
        buffer->GetSurface(surface, TKGI32(args, 2), TKGI32(args, 3), TKGI32(args, 4));
}

TK_BUILTIN(F_BUFFER_Set_Surface)
{
    int surface = -1;
    if (IBuffer* buffer = SurfaceArgs(args, &surface)) buffer->SetSurface(surface, TKGI32(args, 3), TKGI32(args, 4));
}

TK_BUILTIN(F_BUFFER_Compress)
{
    Buffer_SetReal(result, -1);
    // Looked up directly and not through Buffer_FromArg, because this error is a non-fatal report
    // with its own text.
    IBuffer* buffer = Buffer_Get(TKGI32(args, 0));
    if (buffer == nullptr)
    {
        Error_ReportWithContext("Error in buffer_compress(): Illegal Buffer Index", false);
        return;
    }
    // Starts at 0 so that a call which never sets the length is treated by ResultFromBlock as
    // having produced nothing.
    int length = 0;
    uint8_t* block = buffer->Compress(TKGI32(args, 1), TKGI32(args, 2), &length);
    ResultFromBlock(result, block, length);
}

TK_BUILTIN(F_BUFFER_Decompress)
{
    Buffer_SetReal(result, -1);
    IBuffer* buffer = Buffer_Get(TKGI32(args, 0));
    if (buffer == nullptr)
    {
        Error_ReportWithContext("Error in buffer_compress(): Illegal Buffer Index", false);
        return;
    }
    int length = 0;
    uint8_t* block = buffer->Decompress(&length);
    ResultFromBlock(result, block, length);
}

// Each entry gives the script name, the function and the argument count. The functions in this
// file index args without looking at argc, so a count must cover the highest index read:
// buffer_fill reads args[4] and is entered with 5.
const SBuiltinEntry kBuiltins[] = {
    {"buffer_create", F_BUFFER_Create, 3, false},
    {"buffer_delete", F_BUFFER_Delete, 1, false},
    {"buffer_write", F_BUFFER_Write, 3, false},
    {"buffer_read", F_BUFFER_Read, 2, false},
    {"buffer_poke", F_BUFFER_Poke, 4, false},
    {"buffer_peek", F_BUFFER_Peek, 3, false},
    {"buffer_seek", F_BUFFER_Seek, 3, false},
    {"buffer_save", F_BUFFER_Save, 2, false},
    {"buffer_save_ext", F_BUFFER_Save_Ext, 4, false},
    {"buffer_load", F_BUFFER_Load, 1, false},
    {"buffer_load_ext", F_BUFFER_Load_Ext, 3, false},
    {"buffer_load_partial", F_BUFFER_Load_Partial, 5, false},
    {"buffer_save_async", F_BUFFER_Save_Async, 4, false},
    {"buffer_load_async", F_BUFFER_Load_Async, 4, false},
    {"buffer_async_group_begin", F_BUFFER_Async_Group_Begin, 1, false},
    {"buffer_async_group_end", F_BUFFER_Async_Group_End, 0, false},
    {"buffer_async_group_option", F_BUFFER_Async_Group_Option, 2, false},
    {"buffer_copy", F_BUFFER_Copy, 5, false},
    {"buffer_exists", F_BUFFER_Exists, 1, false},
    {"buffer_get_type", F_BUFFER_Get_Type, 1, false},
    {"buffer_get_alignment", F_BUFFER_Get_Alignment, 1, false},
    {"buffer_fill", F_BUFFER_Fill, 5, false},
    {"buffer_get_size", F_BUFFER_Get_Size, 1, false},
    {"buffer_tell", F_BUFFER_Tell, 1, false},
    {"buffer_resize", F_BUFFER_Resize, 2, false},
    {"buffer_md5", F_BUFFER_MD5, 3, false},
    {"buffer_sha1", F_BUFFER_SHA1, 3, false},
    {"buffer_base64_encode", F_BUFFER_Base64_Encode, 3, false},
    {"buffer_base64_decode", F_BUFFER_Base64_Decode, 1, false},
    {"buffer_base64_decode_ext", F_BUFFER_Base64_Decode_Ext, 3, false},
    {"buffer_sizeof", F_BUFFER_Sizeof, 1, false},
    {"buffer_get_address", F_BUFFER_Get_Address, 1, false},
    {"buffer_get_surface", F_BUFFER_Get_Surface, 5, false},
    {"buffer_set_surface", F_BUFFER_Set_Surface, 5, false},
    {"buffer_create_from_vertex_buffer", F_BUFFER_Create_From_Vertex_Buffer, 3, false},
    {"buffer_create_from_vertex_buffer_ext", F_BUFFER_Create_From_Vertex_Buffer_Ext, 5, false},
    {"buffer_copy_from_vertex_buffer", F_BUFFER_Copy_From_Vertex_Buffer, 5, false},
    {"buffer_compress", F_BUFFER_Compress, 3, false},
    {"buffer_decompress", F_BUFFER_Decompress, 1, false},
};
} // namespace

void Buffer_SetReal(RValue& result, double value)
{
    // Releasing first lets a caller store a default and later overwrite it, or replace a value
    // that Read has already put there.
    RValue_Release(&result);
    result.val = value;
    result.flags = 0;
    result.kind = KIND_REAL;
}

// The caller must test for null, since the error alone does not end the built-in. The message
// shows the id after conversion, not the argument as the script passed it.
IBuffer* Buffer_FromArg(RValue* args, int index)
{
    const int id = TKGI32(args, index);
    IBuffer* buffer = Buffer_Get(id);
    if (buffer == nullptr) VM_Error("Illegal Buffer Index %d", id);
    return buffer;
}

void Buffer_InitBuiltins()
{
    // The lock is made before registration, so it exists before a script can reach a built-in that
    // allocates a slot.
    Buffer_CreateAllocLock();
    Builtin_RegisterTable(kBuiltins);
}
