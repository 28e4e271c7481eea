#pragma once
// The debugger link's state shared by the packet handling, the run control and the interpreter: the connection, the
// run state, the console text and tags collected for the next status reply.
#include <cstdint>
#include <vector>

class IBuffer;
class CValueArrayRef;
struct CValueArray;

// Where replies go: the debugger's connection.
class IDebugConnection
{
public:
    // Sends one reply; false when the send failed.
    virtual bool Send(const uint8_t* data, int length) = 0;

protected:
    ~IDebugConnection() = default;
};

// The debugger server: the framed server of the network layer, or a stand-in.
class IDebugLink
{
public:
    virtual ~IDebugLink() = default;
    // One service step: accepts, logs in and hands every whole debugger packet to ProcessDebugPacket.
    virtual void Process() = 0;
    // Waits up to the given time for data from the client.
    virtual void Wait(int milliseconds) = 0;
    // The bytes of the server's receive buffer (counted by the memory manager, not the game's).
    virtual int64_t ReceiveBufferBytes() const { return 0; }
};

// The debugger server; null when there is no debugger link.
extern IDebugLink* DebugServer;

struct SDebugRunState
{
    bool paused = false;
    bool waitForDebugger = false;
    bool connected = false;
    bool quitRequested = false;
    bool breakpointsReceived = false;
    int departures = 0; // debugger connections that ended
    int64_t lastServiceTime = 0;
    std::vector<float> fpsSamples; // new-format data: fps_real of every frame since the last status
    double fpsSum = 0.0;           // older data: their sum and count
    int fpsCount = 0;
};
extern SDebugRunState g_DebugRun;

constexpr int DEBUG_FPS_SAMPLES = 128;
constexpr int DEBUG_MAX_TAGS = 4096;
constexpr int DEBUG_OUTPUT_BYTES = 32768;

// The link is connected (login accepted) or gone; a disconnect resumes the game, clears the breakpoints and the step
// state, turns frame pacing back on and profiling off.
void Debug_SetConnected(bool connected);
bool Debug_IsConnected();
// Pauses or resumes the game (commands 3 and 4, disconnect): the run loop's pause flag, the profiler's pause, the step
// state cleared.
void Debug_SetPaused(bool paused);

// Console text collected for the next status while a debugger is connected (at most 32766 characters).
void Debug_AddConsoleOutput(const char* text);
// Records a formatted tag under a category for the next status (at most 4096).
void Debug_AddTag(int category, const char* format, ...) __attribute__((format(printf, 2, 3)));
// The error text shown to the debugger while the game is held at an error; null when none.
extern const char* Debug_ErrorText;

// The collected console text as a string (empty when none).
void Debug_WriteConsoleOutput(IBuffer* buffer);
// With include: u16 count, then {u16 category; string} per tag; without: u16 0.
void Debug_WriteTags(IBuffer* buffer, bool include);
// The error text the game is held at, or an empty string; it is sent once.
void Debug_WritePendingMessage(IBuffer* buffer);
// Forgets the console text and tags sent with a status.
void Debug_ClearCollected();
// Frees the console text's block (disconnect, shutdown).
void Debug_FreeConsoleOutput();
// The bytes the memory manager counts that are the debugger's own: the console text's block and the server's receive
// buffer.
int64_t Debug_OwnBytes();

// Array handles sent to the debugger since the last status: each is held by one reference until then.
void Debug_NoteArraySent(CValueArray* array);
bool Debug_IsArraySent(const CValueArray* array);
void Debug_ReleaseSentArrays();
