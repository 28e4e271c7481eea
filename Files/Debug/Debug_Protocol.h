#pragma once
// The debugger protocol: request packets {magic, 44, total size, command, arguments} in, reply packets {magic, total
// size, command, data} out, one send per reply.
#include <cstdint>
#include <string>

class IBuffer;
class IDebugConnection;
class CDebugReader;

constexpr uint32_t DEBUG_MAGIC = 0xBE11C0DEu;
constexpr uint32_t DEBUG_REQUEST_WORD = 44;
constexpr int DEBUG_HEADER_BYTES = 16;

enum EDebugCommand : int
{
    DEBUG_CMD_STATUS = 1,
    DEBUG_CMD_GAME_STRUCTURE = 2,
    DEBUG_CMD_PAUSE = 3,
    DEBUG_CMD_RESUME = 4,
    DEBUG_CMD_STEP = 6,
    DEBUG_CMD_INSTANCES = 7,
    DEBUG_CMD_OBJECTS = 8,
    DEBUG_CMD_BREAKPOINTS = 9,
    DEBUG_CMD_WATCHES = 10,
    DEBUG_CMD_GAME_STATE = 11,
    DEBUG_CMD_ARRAYS = 12,
    DEBUG_CMD_DATA_STRUCTURES = 13,
    DEBUG_CMD_RESTART = 14,
    DEBUG_CMD_PING = 15,
    DEBUG_CMD_BUFFERS = 16,
    DEBUG_CMD_SET_VALUE = 17,
    DEBUG_CMD_TEXTURES = 18,
    DEBUG_CMD_BATCH = 19,
    DEBUG_CMD_QUIT = 20,
    DEBUG_CMD_DEBUG_FILE = 21,
};

// Handles one whole packet that begins with the debugger header; the command buffer is the connection's reply buffer.
void ProcessDebugPacket(IDebugConnection* connection, IBuffer* commandBuffer, const uint8_t* packet, int length);

// Rewinds the buffer and writes the reply header with a placeholder size.
void Debug_BeginReply(IBuffer* buffer, uint32_t command);
// Patches the total size at offset 4.
void Debug_EndReply(IBuffer* buffer);
// Sends the buffer's bytes up to its position.
void Debug_SendReply(IDebugConnection* connection, IBuffer* buffer);
// A request's string: a u32 length and that many characters.
std::string Debug_ReadString(CDebugReader& request);
