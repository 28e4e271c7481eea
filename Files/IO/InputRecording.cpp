/*
 * Saves frame input to a file and reads it back as blocks of one fixed size. IORecord_Open picks
 * the mode from the command-line settings and sets the on flags, which decide whether
 * IORecord_WriteFrame and IORecord_ReadFrame do anything. Encode and Decode go through the same
 * fields in the same order, with no tags in the block to tell them apart. A change to one, or to
 * the array sizes in SFrameInput, therefore has to be matched in the other and in
 * IO_RECORD_FRAME_SIZE.
 */
#include "Files/IO/InputRecording.h"

#include "Files/Runner/CommandLine.h"

#include <cstdio>
#include <cstring>

namespace
{

FILE* g_IORecordFile = nullptr;
bool g_IORecordOn = false;
bool g_IOPlaybackOn = false;

// Little-endian field writer and reader over one block.
struct SBlockCursor
{
    // The next byte to write. The Put methods move it on without knowing where the block ends, so
    // the caller must provide the room.
    uint8_t* p;
    void Put16(uint16_t v)
    {
        p[0] = static_cast<uint8_t>(v);
        p[1] = static_cast<uint8_t>(v >> 8);
        p += 2;
    }
    void Put32(int32_t value)
    {
        // Shifting the unsigned form keeps negative values exact: -2 is written as FE FF FF FF.
        auto v = static_cast<uint32_t>(value);
        for (int i = 0; i < 4; ++i)
            p[i] = static_cast<uint8_t>(v >> (8 * i));
        p += 4;
    }
    void PutBytes(const void* bytes, size_t n)
    {
        std::memcpy(p, bytes, n);
        p += n;
    }
};

struct SBlockReader
{
    const uint8_t* p;
    uint16_t Get16()
    {
        uint16_t v = static_cast<uint16_t>(p[0] | (p[1] << 8));
        p += 2;
        return v;
    }
    int32_t Get32()
    {
        uint32_t v = 0;
        // The byte is widened to unsigned first, because shifting a value of 0x80 or more by 24
        // would run into the sign bit of an int.
        for (int i = 0; i < 4; ++i)
            v |= static_cast<uint32_t>(p[i]) << (8 * i);
        p += 4;
        return static_cast<int32_t>(v);
    }
    void GetBytes(void* bytes, size_t n)
    {
        std::memcpy(bytes, p, n);
        p += n;
    }
};

constexpr int IO_RECORD_RESERVED = 8;

} // namespace

void IORecord_Encode(const SFrameInput& frame, int32_t rawMouseX, int32_t rawMouseY, uint8_t out[IO_RECORD_FRAME_SIZE])
{
    SBlockCursor c{out};
    c.Put16(frame.lastChar);
    for (uint16_t unit : frame.keyboardString)
        c.Put16(unit);
    c.Put32(frame.lastKey);
    c.Put32(frame.currentKey);
    c.PutBytes(frame.keysDown, IO_KEY_COUNT);
    c.PutBytes(frame.keysReleased, IO_KEY_COUNT);
    c.PutBytes(frame.keysPressed, IO_KEY_COUNT);
    for (int32_t v : frame.mouseLastButton)
        c.Put32(v);
    for (int32_t v : frame.mouseButton)
        c.Put32(v);
    c.PutBytes(frame.buttonsDown, sizeof frame.buttonsDown);
    c.PutBytes(frame.buttonsReleased, sizeof frame.buttonsReleased);
    c.PutBytes(frame.buttonsPressed, sizeof frame.buttonsPressed);
    c.PutBytes(frame.wheelUp, IO_DEVICE_COUNT);
    c.PutBytes(frame.wheelDown, IO_DEVICE_COUNT);
    // The gap is zeroed so the block holds no leftover stack bytes; Decode steps over it without
    // looking.
    std::memset(c.p, 0, IO_RECORD_RESERVED);
    c.p += IO_RECORD_RESERVED;
    c.Put32(rawMouseX);
    c.Put32(rawMouseY);
}

void IORecord_Decode(const uint8_t in[IO_RECORD_FRAME_SIZE], SFrameInput& frame, int32_t& rawMouseX, int32_t& rawMouseY)
{
    SBlockReader r{in};
    frame.lastChar = r.Get16();
    for (uint16_t& unit : frame.keyboardString)
        unit = r.Get16();
    frame.lastKey = r.Get32();
    frame.currentKey = r.Get32();
    r.GetBytes(frame.keysDown, IO_KEY_COUNT);
    r.GetBytes(frame.keysReleased, IO_KEY_COUNT);
    r.GetBytes(frame.keysPressed, IO_KEY_COUNT);
    for (int32_t& v : frame.mouseLastButton)
        v = r.Get32();
    for (int32_t& v : frame.mouseButton)
        v = r.Get32();
    r.GetBytes(frame.buttonsDown, sizeof frame.buttonsDown);
    r.GetBytes(frame.buttonsReleased, sizeof frame.buttonsReleased);
    r.GetBytes(frame.buttonsPressed, sizeof frame.buttonsPressed);
    r.GetBytes(frame.wheelUp, IO_DEVICE_COUNT);
    r.GetBytes(frame.wheelDown, IO_DEVICE_COUNT);
    r.p += IO_RECORD_RESERVED;
    rawMouseX = r.Get32();
    rawMouseY = r.Get32();
}

// May be called with nothing open. Clearing both flags turns later reads and writes into no-ops.
void IORecord_Close()
{
    if (g_IORecordFile != nullptr) std::fclose(g_IORecordFile);
    g_IORecordFile = nullptr;
    g_IORecordOn = false;
    g_IOPlaybackOn = false;
}

void IORecord_Open()
{
    IORecord_Close();
    const char* path = g_pszIOFileName;
    if (path == nullptr || path[0] == '\0') return;
    const char* mode = nullptr;
    if (g_bRecording)
    {
        // "w+b" empties an existing file, so a new recording replaces the old one. When both
        // options are set the file is opened for reading only and g_bRecording is switched off for
        // the rest of the program as well.
        mode = g_bPlayback ? "rb" : "w+b";
        if (g_bPlayback) g_bRecording = false;
    }
    else if (g_bPlayback)
    {
        mode = "rb";
    }
    if (mode == nullptr) return;
    g_IORecordFile = std::fopen(path, mode);
    if (g_IORecordFile == nullptr) return;
    // Must come before the first read or write on the stream.
    std::setvbuf(g_IORecordFile, nullptr, _IONBF, 0);
    // The flags are set only once the file is open, so a set flag means g_IORecordFile is not
    // null.
    g_IOPlaybackOn = g_bPlayback;
    g_IORecordOn = !g_bPlayback && g_bRecording;
}

bool IORecord_IsRecording()
{
    return g_IORecordOn;
}

bool IORecord_IsPlayingBack()
{
    return g_IOPlaybackOn;
}

bool IORecord_ReadFrame(SFrameInput& frame, int32_t& rawMouseX, int32_t& rawMouseY)
{
    if (!g_IOPlaybackOn) return false;
    uint8_t block[IO_RECORD_FRAME_SIZE];
    // A short read leaves frame and mouse position as they were. Playback stays on, so later calls
    // try again and return false too.
    if (std::fread(block, 1, sizeof block, g_IORecordFile) != sizeof block) return false;
    IORecord_Decode(block, frame, rawMouseX, rawMouseY);
    return true;
}

void IORecord_WriteFrame(const SFrameInput& frame, int32_t rawMouseX, int32_t rawMouseY)
{
    if (!g_IORecordOn) return;
    uint8_t block[IO_RECORD_FRAME_SIZE];
    IORecord_Encode(frame, rawMouseX, rawMouseY, block);
    std::fwrite(block, 1, sizeof block, g_IORecordFile);
    std::fflush(g_IORecordFile);
}
