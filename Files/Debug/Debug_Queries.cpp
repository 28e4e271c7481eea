/*
 * Answers the debugger's queries by reading arguments from the request and appending data to a
 * reply whose header the caller has already written. Debug_ReadCommand picks the handler by query
 * number, and the same handlers serve single and batched requests. List handlers add an entry to
 * their count only after its arguments have been read, and stop on an overrun, after which the
 * caller drops the reply. Status also resets what has gathered since the previous status, so it
 * writes first and clears afterwards.
 */
#include "Files/Debug/Debug_Queries.h"

#include "Files/Base/DSDebugView.h"
#include "Files/Debug/Debug_DSViews.h"
#include "Files/Base/ObjectBase.h"
#include "Files/Base/ObjectTable.h"
#include "Files/Base/RValue.h"
#include "Files/Base/StringValue.h"
#include "Files/Base/ValueArray.h"
#include "Files/Buffer/Buffer_Manager.h"
#include "Files/Buffer/IBuffer.h"
#include "Files/Debug/Debug_Encode.h"
#include "Files/Debug/Debug_Reader.h"
#include "Files/Debug/Debug_State.h"
#include "Files/Debug/Debug_Watch.h"
#include "Files/Debug/Profiler.h"
#include "Files/Graphics/Surface.h"
#include "Files/Graphics/TextureTable.h"
#include "Files/Graphics_API/CommonOpenGL/SurfaceReadback.h"
#include "Files/Instance/Instance.h"
#include "Files/Run/RunState.h"
#include "Files/Runner/HeaderChunk.h"
#include "Files/Support/Console.h"
#include "Files/Support/MemoryManager.h"

#include <vector>

namespace
{
// Written where an entry's data would begin when there is none to show. For a buffer that place
// holds the size, where 0 would be a valid answer.
constexpr uint32_t kMissing = 0xFFFFFFFFu;
constexpr int kRowsPerArray = 10;
constexpr int kBufferBlock = 1024;

// These values arrive in requests, so they are part of the protocol and must keep their numbers.
enum EDSKind : uint32_t
{
    DSK_LIST = 0,
    DSK_MAP = 1,
    DSK_STACK = 2,
    DSK_QUEUE = 3,
    DSK_PRIORITY = 4,
    DSK_GRID = 5,
};

void Status(CDebugReader& in, IBuffer* reply)
{
    const uint32_t echo = in.U32();
    const int32_t flags = in.S32();
    // Leaves before anything is written or cleared, so a short request does not lose the gathered
    // frame rates.
    if (in.Overrun()) return;
    Debug_WriteU32(reply, g_DebugRun.paused ? 1 : 0);
    Debug_WriteU32(reply, echo);
    if (g_bNewFormatData)
    {
        Debug_WriteU32(reply, static_cast<uint32_t>(g_DebugRun.fpsSamples.size()));
        for (float sample : g_DebugRun.fpsSamples)
            Debug_WriteF32(reply, sample);
        Debug_WriteS32(reply, g_Fps);
    }
    else
    {
        const int count = g_DebugRun.fpsCount;
        // Older data gets one average in place of the samples: a sum of 180 over 3 samples gives
        // 60, and no samples give 0 without dividing.
        Debug_WriteS32(reply, count > 0 ? static_cast<int32_t>(g_DebugRun.fpsSum / count) : 0);
    }
    Debug_WriteU32(reply, Debug_MemoryInUse(reply));
    Debug_WriteU64(reply, 0);
    if (g_bNewFormatData) Debug_WriteTags(reply, true);
    Debug_WriteConsoleOutput(reply);
    Debug_WriteProfilerData(reply);

    // Bit 0 can only switch the profiler on; when clear it changes nothing. Bit 1 is applied both
    // ways, so flags 3 enables the profiler and lifts the frame limit, while flags 0 restores the
    // limit.
    if ((flags & 1) != 0) g_Profiler.SetEnabled(true);
    g_bFrameLimiting = (flags & 2) == 0;
    // Reset only after the samples have gone into the reply, so the next status covers just the
    // frames since this one.
    g_DebugRun.fpsSamples.clear();
    g_DebugRun.fpsSum = 0.0;
    g_DebugRun.fpsCount = 0;
    Debug_ClearCollected();
    // After this, Arrays refuses handles from earlier replies until the array has been sent again.
    Debug_ReleaseSentArrays();
}

void Instances(CDebugReader& in, IBuffer* reply)
{
    CDebugCount list(reply);
    const uint32_t n = in.U32();
    for (uint32_t i = 0; i < n; ++i)
    {
        const int32_t id = in.S32();
        if (in.Overrun()) break;
        // Counted only once the id has been read in full, so the count matches the entries that
        // follow it.
        list.Add();
        Debug_WriteU32(reply, static_cast<uint32_t>(id));
        // Negative ids are not looked up. An id without an instance still gets an entry, with 0 in
        // place of the 1 that precedes instance data.
        CInstance* instance = id >= 0 ? Instance_Find(id) : nullptr;
        if (instance == nullptr)
        {
            Debug_WriteU32(reply, 0);
            continue;
        }
        Debug_WriteU32(reply, 1);
        VM_DebugWriteInstance(reply, instance);
    }
}

// A handle names an object only when a live object of the object table has that address.
TKObjectBase* LiveObject(uint64_t handle)
{
    if (handle == 0) return nullptr;
    for (int i = 0; i < g_ObjectTable.m_capacity; ++i)
    {
        TKObjectBase* object = g_ObjectTable.m_pObjects[i];
        // The handle is compared as a number and not followed, so an address that matches no slot
        // is simply answered as missing.
        if (object != nullptr && reinterpret_cast<uintptr_t>(object) == handle) return object;
    }
    return nullptr;
}

void Objects(CDebugReader& in, IBuffer* reply)
{
    CDebugCount list(reply);
    const uint32_t n = in.U32();
    for (uint32_t i = 0; i < n; ++i)
    {
        const uint64_t handle = in.U64();
        if (in.Overrun()) break;
        list.Add();
        Debug_WriteU64(reply, handle);
        TKObjectBase* object = LiveObject(handle);
        Debug_WriteU32(reply, object != nullptr ? 1 : 0);
        if (object != nullptr) VM_DebugWriteObjectMembers(reply, object, true);
    }
}

void Watches(CDebugReader& in, IBuffer* reply)
{
    CDebugCount list(reply);
    const uint32_t n = in.U32();
    for (uint32_t i = 0; i < n; ++i)
    {
        const uint32_t id = in.U32();
        RValue value;
        // The expression is part of the request, so evaluating it also moves the reader on; the
        // overrun test has to come after it. The value is released on both paths.
        Debug_EvaluateExpression(in, &value);
        if (in.Overrun())
        {
            RValue_Release(&value);
            break;
        }
        list.Add();
        Debug_WriteU32(reply, id);
        VM_DebugWriteValue(&value, reply);
        RValue_Release(&value);
    }
}

void GameState(CDebugReader& in, IBuffer* reply)
{
    const int32_t flags = in.S32();
    if (in.Overrun()) return;
    // Tells the debugger which layout follows: a running game gets the VM's game state alone, a
    // paused one gets memory use first and then the current state.
    Debug_WriteU32(reply, g_DebugRun.paused ? 1 : 0);
    if (!g_DebugRun.paused)
    {
        VM_DebugWriteGameState(reply, flags);
        return;
    }
    Debug_WriteU32(reply, Debug_MemoryInUse(reply));
    Debug_WriteU64(reply, 0);
    VM_DebugWriteCurrentState(reply, flags);
}

void Arrays(CDebugReader& in, IBuffer* reply)
{
    CDebugCount list(reply);
    const uint32_t n = in.U32();
    for (uint32_t i = 0; i < n; ++i)
    {
        const uint64_t handle = in.U64();
        int32_t first = in.S32();
        if (in.Overrun()) break;
        list.Add();
        if (first < 0) first = 0;
        // Only arrays this link sent since the last status are read; it holds a reference to each.
        auto* array = reinterpret_cast<CValueArray*>(static_cast<uintptr_t>(handle));
        // Until this test passes, the pointer made from the handle is only looked up, not
        // followed. A refused handle is answered as an array with 0 rows.
        if (handle == 0 || !Debug_IsArraySent(array)) array = nullptr;
        const int rows = array != nullptr && array->m_pRows != nullptr ? array->m_RowCount : 0;
        // At most ten rows go out per request, so a long array is fetched in pages. With 25 rows,
        // first 0 sends 10, first 20 sends 5, and first 30 gives -5, which becomes 0.
        int sent = rows - first;
        if (sent < 0) sent = 0;
        if (sent > kRowsPerArray) sent = kRowsPerArray;
        Debug_WriteU64(reply, handle);
        Debug_WriteU32(reply, static_cast<uint32_t>(rows));
        Debug_WriteU32(reply, static_cast<uint32_t>(first));
        Debug_WriteU32(reply, static_cast<uint32_t>(sent));
        for (int r = first; r < first + sent; ++r)
        {
            SValueArrayRow& row = array->m_pRows[r];
            // A row without cells is sent with length 0, so each row sent still has its length
            // word.
            const int length = row.m_pCells != nullptr ? row.m_Length : 0;
            Debug_WriteU32(reply, static_cast<uint32_t>(length));
            for (int c = 0; c < length; ++c)
                VM_DebugWriteValue(&row.m_pCells[c], reply);
        }
    }
}

void DataStructures(CDebugReader& in, IBuffer* reply)
{
    CDebugCount list(reply);
    const uint32_t n = in.U32();
    for (uint32_t i = 0; i < n; ++i)
    {
        const uint32_t kind = in.U32();
        const int32_t id = in.S32();
        const int32_t first = in.S32();
        if (in.Overrun()) break;
        list.Add();
        Debug_WriteU32(reply, kind);
        Debug_WriteU32(reply, static_cast<uint32_t>(id));
        // Kind, id and start are repeated so that the answer can be matched to its request. A
        // negative start is reported as 0, while the view functions receive it as it came.
        Debug_WriteU32(reply, static_cast<uint32_t>(first < 0 ? 0 : first));
        switch (kind)
        {
            case DSK_LIST:
                GetDSList(reply, id, first);
                break;
            case DSK_MAP:
                GetDSMap(reply, id, first);
                break;
            case DSK_STACK:
                GetDSStack(reply, id, first);
                break;
            case DSK_QUEUE:
                GetDSQueue(reply, id, first);
                break;
            case DSK_PRIORITY:
                GetDSPriority(reply, id, first);
                break;
            case DSK_GRID:
                GetDSGrid(reply, id, first);
                break;
            default:
                // An unknown kind still has a complete entry, so the entries after it stay in
                // step.
                Debug_WriteU32(reply, kMissing);
                break;
        }
    }
}

void Buffers(CDebugReader& in, IBuffer* reply)
{
    CDebugCount list(reply);
    const int32_t n = in.S32();
    for (int32_t i = 0; i < n; ++i)
    {
        const int32_t id = in.S32();
        const uint32_t block = in.U32();
        if (in.Overrun()) break;
        list.Add();
        Debug_WriteU32(reply, static_cast<uint32_t>(id));
        IBuffer* buffer = Buffer_Get(id);
        // The reply buffer is answered as missing when asked for itself, because its bytes would
        // be read while they are being written.
        if (buffer == nullptr || buffer == reply)
        {
            Debug_WriteU32(reply, kMissing);
            continue;
        }
        const int64_t size = buffer->m_Size > 0 && buffer->m_pData != nullptr ? buffer->m_Size : 0;
        // The 64-bit product keeps a large block number from wrapping before the range check.
        int64_t offset = static_cast<int64_t>(block) * kBufferBlock;
        // A block past the end falls back to the last one: size 2500 and block 5 give offset 5120,
        // which becomes 2499 / 1024 * 1024 = 2048, leaving 452 bytes. Using size - 1 keeps a size
        // of 2048 from giving an empty block at 2048.
        if (offset >= size) offset = size > 0 ? (size - 1) / kBufferBlock * kBufferBlock : 0;
        const int64_t count = size - offset < kBufferBlock ? size - offset : kBufferBlock;
        Debug_WriteU32(reply, static_cast<uint32_t>(buffer->m_Size));
        Debug_WriteU32(reply, static_cast<uint32_t>(buffer->m_Type));
        Debug_WriteU32(reply, static_cast<uint32_t>(buffer->m_Alignment));
        Debug_WriteU32(reply, static_cast<uint32_t>(buffer->m_Position));
        Debug_WriteU32(reply, static_cast<uint32_t>(offset));
        Debug_WriteU32(reply, static_cast<uint32_t>(count));
        if (count > 0) reply->WriteData(buffer->m_pData + offset, 1, static_cast<int>(count));
    }
}

void SetValue(CDebugReader& in, IBuffer* reply)
{
    const uint32_t kind = in.U32();
    const int32_t id = in.S32();
    const int32_t index = in.S32();
    // Used only by the grid, but present for each kind, so it must be read to reach the fields
    // after it.
    const int32_t y = in.S32();
    const uint32_t isString = in.U32();
    RValue value;
    // The flag decides how the rest of the request is read: a length and characters, or one 8-byte
    // real.
    if (isString != 0)
    {
        const std::string text = in.String();
        RValue_SetString(&value, text.c_str());
    }
    else
    {
        value.kind = KIND_REAL;
        value.flags = 0;
        value.val = in.F64();
    }
    bool done = false;
    // A value built from cut-off arguments must not reach a data structure. With complete
    // arguments, an unknown kind or a refused write is answered with 0.
    if (!in.Overrun())
    {
        switch (kind)
        {
            case DSK_LIST:
                done = SetDSListValue(id, index, &value);
                break;
            case DSK_MAP:
                done = SetDSMapValue(id, index, &value);
                break;
            case DSK_STACK:
                done = SetDSStackValue(id, index, &value);
                break;
            case DSK_QUEUE:
                done = SetDSQueueValue(id, index, &value);
                break;
            case DSK_PRIORITY:
                done = SetDSPriorityValue(id, index, &value);
                break;
            case DSK_GRID:
                done = SetDSGridValue(id, index, y, &value);
                break;
            default:
                break;
        }
        Debug_WriteU32(reply, done ? 1 : 0);
    }
    // Outside the overrun test, so a string made from an incomplete request is released too.
    RValue_Release(&value);
}

// One texture or surface read back as RGBA; false when it cannot be read.
bool WritePixels(IBuffer* reply, uint32_t id, bool texture)
{
    const int index = static_cast<int>(id);
    int textureIndex = index;
    int surface = -1;
    if (!texture)
    {
        if (!GR_Surface_Exists(index)) return false;
        surface = index;
        // Surfaces are requested by surface id but read through their texture, so from here both
        // indices are kept; for a plain texture the surface stays -1.
        textureIndex = GR_Surface_GetTexture(index);
    }
    const STexturePage* page = GR_Texture_Exists(textureIndex) ? GR_Texture_GetPage(textureIndex) : nullptr;
    if (page == nullptr) return false;
    const int width = texture ? page->width : GR_Surface_GetWidth(index);
    const int height = texture ? page->height : GR_Surface_GetHeight(index);
    if (width <= 0 || height <= 0) return false;
    unsigned char* pixels = texture ? GR_Texture_ReadPixels(textureIndex, 0, 0, width, height)
                                    : GR_Surface_ReadPixels(textureIndex, 0, 0, width, height);
    // The last check before the first write: each false return leaves the reply untouched, so the
    // caller can write its single -1 instead.
    if (pixels == nullptr) return false;
    // Four bytes per pixel: 64 by 32 gives 8192.
    const int bytes = width * height * 4;
    Debug_WriteS32(reply, textureIndex);
    Debug_WriteS32(reply, surface);
    Debug_WriteU32(reply, static_cast<uint32_t>(width));
    Debug_WriteU32(reply, static_cast<uint32_t>(height));
    Debug_WriteU32(reply, static_cast<uint32_t>(bytes));
    reply->WriteData(pixels, 1, bytes);
    // The read-back block belongs to this function and is freed once its bytes are in the reply.
    TK_FREE(pixels);
    return true;
}

void Textures(CDebugReader& in, IBuffer* reply)
{
    CDebugCount list(reply);
    const int32_t n = in.S32();
    for (int32_t i = 0; i < n; ++i)
    {
        const uint32_t id = in.U32();
        const uint32_t isTexture = in.U32();
        if (in.Overrun()) break;
        list.Add();
        // The -1 stands where the texture index would be and is the whole entry.
        if (!WritePixels(reply, id, isTexture != 0)) Debug_WriteS32(reply, -1);
    }
}
} // namespace

uint32_t Debug_MemoryInUse(IBuffer* reply)
{
    // The debugger's own memory and the reply buffer are taken off so that watching the game does
    // not inflate its figure: 5000000 - 200000 - 65536 = 4734464. A negative result is reported as
    // 0.
    int64_t bytes = MemoryManager::TotalHeapBytes() - Debug_OwnBytes();
    if (reply != nullptr) bytes -= reply->m_Size;
    return bytes > 0 ? static_cast<uint32_t>(bytes) : 0;
}

// The case numbers are those of EDebugCommand. There is no case for the batch command, so batches
// do not nest.
void Debug_ReadCommand(int query, CDebugReader& request, IBuffer* reply)
{
    switch (query)
    {
        case 1:
            Status(request, reply);
            break;
        case 7:
            Instances(request, reply);
            break;
        case 8:
            Objects(request, reply);
            break;
        case 10:
            Watches(request, reply);
            break;
        case 11:
            GameState(request, reply);
            break;
        case 12:
            Arrays(request, reply);
            break;
        case 13:
            DataStructures(request, reply);
            break;
        // Reached by a ping inside a batch; a ping sent alone is answered by ProcessDebugPacket
        // with the same value.
        case 15:
            Debug_WriteU32(reply, kMissing);
            break;
        case 16:
            Buffers(request, reply);
            break;
        case 17:
            SetValue(request, reply);
            break;
        case 18:
            Textures(request, reply);
            break;
        default:
            DebugConsole->Output("Debug_ReadCommand: unknown command %d\n", query);
            break;
    }
}
