// The reliable-datagram layer over UDP sockets of the network built-ins: numbered datagrams protected by a CRC-32,
// resent every 3 seconds until acknowledged; receivers drop damaged and duplicate datagrams and acknowledge what
// they got about once a second (acknowledgements are numbered and acknowledged too).
#pragma once

#include <cstdint>

// Datagram types (the lowest byte of the word at offset 4).
constexpr int RELY_PLAIN = 0;
constexpr int RELY_DATA = 1;
constexpr int RELY_ACK = 2;
constexpr int RELY_HEADER_SIZE = 12;
// Ids remembered per peer for the duplicate check.
constexpr int RELY_RING_SIZE = 255;
constexpr int64_t RELY_RESEND_US = 3000000;
constexpr float RELY_ACK_PERIOD_S = 1.0f;
// A datagram resent this many times without an acknowledgement is given up.
constexpr int RELY_MAX_RESENDS = 10;
// Peers remembered at most; the one heard from least recently is forgotten first.
constexpr int RELY_MAX_PEERS = 256;

// Sends the first length bytes of the buffer reliably; the payload bytes sent, or -4.
int RELY_Send(int socketId, const char* host, int port, int buffer, int length);
// One datagram a reliable socket received: the payload to deliver (inside the datagram, its length in
// payloadLength) or null.
const uint8_t* RELY_Receive(int socketId, const uint8_t* datagram, int length, const char* host, int port,
                            int* payloadLength);
// False for an id already received from that peer, true for a new one.
bool RELY_RecordReceived(int socketId, const char* host, int port, uint32_t id);
// The acknowledgement and resend timers (after every network poll).
void RELY_Tick();
// Forgets every record (shutdown).
void RELY_FreeAll();

// Counts for tests and diagnostics.
int RELY_PeerCount();
int RELY_ResendCount();
