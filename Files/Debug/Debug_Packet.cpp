/*
 * Takes one request packet from the debugger, checks its header and turns it into an action or a
 * reply. ProcessDebugPacket dispatches on the command: queries go through Debug_ReadCommand into
 * the connection's reply buffer, while pause, resume, step, breakpoints, restart and quit act on
 * the run without writing a reply here. A reply is begun, filled, ended and sent in that order,
 * because its total size is known only once the data is written. A step, breakpoint list or query
 * whose arguments run past the packet is logged and gets no reply.
 */
#include "Files/Debug/Debug_Protocol.h"

#include "Files/Buffer/IBuffer.h"
#include "Files/Code/Code.h"
#include "Files/Code/VMDebug.h"
#include "Files/Code/VMFrame.h"
#include "Files/Debug/Debug_Encode.h"
#include "Files/Debug/Debug_GameData.h"
#include "Files/Debug/Debug_Queries.h"
#include "Files/Debug/Debug_Reader.h"
#include "Files/Debug/Debug_State.h"
#include "Files/Run/RunState.h"
#include "Files/Runner/HeaderChunk.h"
#include "Files/Support/Console.h"

#include <vector>

namespace
{
constexpr uint32_t kPingAnswer = 0xFFFFFFFFu;
// Four u32 words make up the ping reply: magic, size, command and answer, 4 * 4 = 16 bytes.
constexpr int kPingReplyBytes = 16;

// Also called for known commands whose arguments run past the packet, so the message alone does
// not mean the number is unsupported.
void LogUnknown(int command)
{
    DebugConsole->Output("ProcessDebugPacket called with unknown command %d\n", command);
}

// The code word a debugger's breakpoint address names: it must lie inside the bytecode of a code object, on an
// instruction boundary. Null for any other address.
uint32_t* FindCodeWord(uint64_t address)
{
    for (CCode* code = g_pFirstCode; code != nullptr; code = code->m_pNext)
    {
        VMBuffer* words = code->m_pVMInstructions;
        if (words == nullptr || words->m_pCode == nullptr || words->m_size <= 0) continue;
        const uint64_t start = reinterpret_cast<uintptr_t>(words->m_pCode);
        // m_size counts bytes and the end is exclusive: with start 1000 and size 40, addresses
        // 1000 to 1039 belong to this code object.
        if (address < start || address >= start + static_cast<uint64_t>(words->m_size)) continue;
        const uint64_t offset = address - start;
        if (offset % 4 != 0) return nullptr;
        // Must come before the offset map is read. The map has one entry per 4-byte word, so byte
        // offset 12 is entry 3, and a negative entry means no instruction starts there.
        words->Predecode();
        if (words->m_pOffsetMap[offset / 4] < 0) return nullptr;
        return reinterpret_cast<uint32_t*>(words->m_pCode + offset);
    }
    return nullptr;
}

// Command 9: u32 n; per breakpoint u64 code address, u32 set flag and, with new-format data, a condition. A list that
// runs past the packet is dropped whole.
void SetBreakpoints(CDebugReader& in)
{
    struct SRequest
    {
        uint64_t address;
        uint32_t set;
        uint32_t conditionLength;
        const uint8_t* condition;
    };
    // The whole list is parsed before the first breakpoint is touched, so a list cut short leaves
    // the planted ones as they were.
    std::vector<SRequest> requests;
    const uint32_t n = in.U32();
    // n comes from the packet; the overrun test ends the loop when the data runs out, however
    // large n is.
    for (uint32_t i = 0; i < n && !in.Overrun(); ++i)
    {
        // Braced initialisers are evaluated left to right, so the address is read before the set
        // flag, as the packet orders them.
        SRequest request = {in.U64(), in.U32(), 0, nullptr};
        if (g_bNewFormatData)
        {
            request.conditionLength = in.U32();
            request.condition = in.Bytes(request.conditionLength);
        }
        requests.push_back(request);
    }
    if (in.Overrun())
    {
        LogUnknown(DEBUG_CMD_BREAKPOINTS);
        return;
    }
    for (const SRequest& request : requests)
    {
        uint32_t* word = FindCodeWord(request.address);
        if (word == nullptr)
        {
            DebugConsole->Output("Debugger breakpoint refused: no instruction at %llx\n",
                                 static_cast<unsigned long long>(request.address));
            // A refused address skips only its own entry; the rest of the list is still applied.
            continue;
        }
        if (request.set != 0)
            VM_AddBreakpoint(word, request.condition != nullptr ? request.conditionLength : 0, request.condition);
        else
            VM_RemoveBreakpoint(word);
    }
    // Set even for an empty list or refused addresses: the start-up wait needs the list to have
    // arrived, not a breakpoint to be planted.
    g_DebugRun.breakpointsReceived = true;
}

// Command 6: the step begins at the current frame's line, code object and call depth.
void BeginStep(int mode)
{
    SVMFrame* frame = CurrentFrame;
    // With no current frame the step starts from line -1, no code object and depth 0.
    DebugStepLine = frame != nullptr ? VM_DebugLine(frame, frame->pc) : -1;
    DebugStepCode = frame != nullptr ? frame->buffer : nullptr;
    DebugStepDepth = frame != nullptr ? VM_DebugDepth(frame) : 0;
    DebugStepMode = mode;
    // The pause is lifted last, once the step's start and mode are in place.
    g_DebugRun.paused = false;
    g_bPaused = false;
}

// A query or a batch of queries answered in one reply; a request whose arguments run past the packet sends nothing.
void AnswerQueries(IDebugConnection* connection, IBuffer* reply, int command, CDebugReader& in)
{
    Debug_BeginReply(reply, static_cast<uint32_t>(command));
    if (command == DEBUG_CMD_BATCH)
    {
        const int32_t count = in.S32();
        // A negative count is answered as 0 and the loop does not run. Writing the count up front
        // is enough, since an overrun discards the whole reply.
        Debug_WriteU32(reply, static_cast<uint32_t>(count > 0 ? count : 0));
        for (int32_t i = 0; i < count && !in.Overrun(); ++i)
        {
            const int32_t query = in.S32();
            if (in.Overrun()) break;
            Debug_WriteU32(reply, static_cast<uint32_t>(query));
            // A nested batch is unknown to Debug_ReadCommand, so it adds nothing after its number.
            Debug_ReadCommand(query, in, reply);
        }
    }
    else
    {
        Debug_ReadCommand(command, in, reply);
    }
    if (in.Overrun())
    {
        LogUnknown(command);
        reply->m_Position = 0;
        return;
    }
    Debug_EndReply(reply);
    Debug_SendReply(connection, reply);
}
} // namespace

void Debug_BeginReply(IBuffer* buffer, uint32_t command)
{
    buffer->m_Position = 0;
    buffer->m_UsedSize = 0;
    Debug_WriteU32(buffer, DEBUG_MAGIC);
    // Size placeholder at byte offset 4, filled in once the reply is complete.
    Debug_WriteU32(buffer, 0);
    Debug_WriteU32(buffer, command);
}

void Debug_EndReply(IBuffer* buffer)
{
    // The position includes the 12 header bytes, so 8 bytes of data give a size of 20.
    Debug_PatchU32(buffer, 4, static_cast<uint32_t>(buffer->m_Position));
}

void Debug_SendReply(IDebugConnection* connection, IBuffer* buffer)
{
    if (connection != nullptr) connection->Send(buffer->m_pData, buffer->m_Position);
}

std::string Debug_ReadString(CDebugReader& request)
{
    return request.String();
}

void ProcessDebugPacket(IDebugConnection* connection, IBuffer* commandBuffer, const uint8_t* packet, int length)
{
    if (packet == nullptr || length < DEBUG_HEADER_BYTES) return;
    CDebugReader header(packet, length, 0);
    const uint32_t magic = header.U32();
    header.U32();
    const uint32_t total = header.U32();
    const int command = header.S32();
    if (magic != DEBUG_MAGIC || total < DEBUG_HEADER_BYTES || total > static_cast<uint32_t>(length))
    {
        DebugConsole->Output("ProcessDebugPacket: malformed packet dropped\n");
        return;
    }
    // Arguments end at the packet's own total, not at the received length: a total of 24 leaves 8
    // argument bytes even when 40 bytes were passed in.
    CDebugReader in(packet, static_cast<int>(total), DEBUG_HEADER_BYTES);
    switch (command)
    {
        case DEBUG_CMD_STATUS:
        case DEBUG_CMD_INSTANCES:
        case DEBUG_CMD_OBJECTS:
        case DEBUG_CMD_WATCHES:
        case DEBUG_CMD_GAME_STATE:
        case DEBUG_CMD_ARRAYS:
        case DEBUG_CMD_DATA_STRUCTURES:
        case DEBUG_CMD_BUFFERS:
        case DEBUG_CMD_SET_VALUE:
        case DEBUG_CMD_TEXTURES:
        case DEBUG_CMD_BATCH:
            AnswerQueries(connection, commandBuffer, command, in);
            break;
        case DEBUG_CMD_GAME_STRUCTURE:
            Debug_SendGameStructure(connection, commandBuffer);
            break;
        case DEBUG_CMD_PAUSE:
            Debug_SetPaused(true);
            break;
        case DEBUG_CMD_RESUME:
            Debug_SetPaused(false);
            break;
        case DEBUG_CMD_STEP:
        {
            const int32_t mode = in.S32();
            if (in.Overrun())
                LogUnknown(command);
            else
                BeginStep(mode);
            break;
        }
        case DEBUG_CMD_BREAKPOINTS:
            SetBreakpoints(in);
            break;
        case DEBUG_CMD_RESTART:
            RoomChangeCode = ROOM_CHANGE_RESTART;
            break;
        case DEBUG_CMD_PING:
            Debug_BeginReply(commandBuffer, DEBUG_CMD_PING);
            Debug_WriteU32(commandBuffer, kPingAnswer);
            // The size is fixed, so it is patched directly; it equals what Debug_EndReply would
            // write after these four words.
            Debug_PatchU32(commandBuffer, 4, kPingReplyBytes);
            Debug_SendReply(connection, commandBuffer);
            break;
        case DEBUG_CMD_QUIT:
            // Only a flag is set while the packet is being handled; Debug_Tick deletes the server
            // later.
            g_DebugRun.quitRequested = true;
            DebugConsole->Output("Got Debugger quit command\n");
            break;
        case DEBUG_CMD_DEBUG_FILE:
            Debug_SendTKDebug(connection, commandBuffer);
            break;
        default:
            LogUnknown(command);
            break;
    }
}
