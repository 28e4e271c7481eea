// The wire constants shared by the runner's sockets, servers and clients: frame headers, the connection handshake,
// the refusal text and the result codes of network operations. Every word is little-endian 32-bit (the host order).
#pragma once

#include <cstdint>

// Network frame: magic, header size 12, payload size, payload.
constexpr uint32_t NET_FRAME_MAGIC = 0xDEADC0DEu;
constexpr uint32_t NET_FRAME_HEADER_SIZE = 12;
// Debugger request packet: magic, the word 44, total size (header included), command, arguments.
constexpr uint32_t NET_DEBUG_MAGIC = 0xBE11C0DEu;
constexpr uint32_t NET_DEBUG_HEADER_WORD = 44;
constexpr int32_t NET_DEBUG_MIN_PACKET = 16;
// Largest frame a peer may announce; a larger one ends the connection.
constexpr int64_t NET_MAX_FRAME_SIZE = 16 * 1024 * 1024;
// Most bytes a socket keeps waiting for a peer that does not read; a send beyond it fails.
constexpr int32_t NET_MAX_QUEUE_SIZE = 16 * 1024 * 1024;
// Most unframed stream bytes held before they are delivered as one chunk.
constexpr int32_t NET_MAX_UNFRAMED_SIZE = 16 * 1024 * 1024;

// The handshake between a framed server and a client socket. The greeting and the words are protocol markers: they
// keep other programs' streams from passing as logins and prove nothing more.
constexpr int NET_GREETING_SIZE = 18;
inline constexpr char NET_GREETING[NET_GREETING_SIZE] = "TKG-NET-HELLO-001";
constexpr int NET_LOGIN_SIZE = 16;
constexpr uint32_t NET_LOGIN_WORD_A = 0x4E474B54u; // "TKGN"
constexpr uint32_t NET_LOGIN_WORD_B = 0x4E49474Cu; // "LGIN"
constexpr int NET_ACCEPT_SIZE = 12;
constexpr uint32_t NET_ACCEPT_WORD_A = 0x4E474B54u; // "TKGN"
constexpr uint32_t NET_ACCEPT_WORD_B = 0x54504341u; // "ACPT"
// What a server sends a client it cannot take (no terminator).
inline constexpr char NET_REFUSAL[] = "OV:BYE";
constexpr int NET_REFUSAL_SIZE = 6;

// Results of network operations.
constexpr int NET_ERR_NO_SOCKET = -1;
constexpr int NET_ERR_SEND = -2;
constexpr int NET_ERR_SHORT_SEND = -3;
constexpr int NET_ERR_RELIABLE = -4;
constexpr int NET_ERR_TIMEOUT = -5;
constexpr int NET_ERR_SELECT = -6;

// Socket kinds of the create built-ins.
constexpr int NET_KIND_TCP = 0;
constexpr int NET_KIND_UDP = 1;
constexpr int NET_KIND_BLUETOOTH = 2;

// Server states of an accepted connection.
constexpr int NET_SERVER_NONE = 0;
constexpr int NET_SERVER_LOGIN = 1;
constexpr int NET_SERVER_CONNECTED = 2;
constexpr int NET_SERVER_GONE = 3;

// Little-endian word access to byte buffers.
inline uint32_t Net_ReadWord(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

inline void Net_WriteWord(uint8_t* p, uint32_t value)
{
    p[0] = static_cast<uint8_t>(value);
    p[1] = static_cast<uint8_t>(value >> 8);
    p[2] = static_cast<uint8_t>(value >> 16);
    p[3] = static_cast<uint8_t>(value >> 24);
}
