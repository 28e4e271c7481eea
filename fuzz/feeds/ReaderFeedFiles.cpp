// Binary file readers: buffer files, zip archives, input playback files and Ogg Vorbis streams.
#include "fuzz/feeds/ReaderFeed.h"

#include "Files/Base/RValue.h"
#include "Files/Buffer/Buffer_Manager.h"
#include "Files/IO/InputRecording.h"
#include "Files/IO/InputState.h"
#include "Files/Runner/CommandLine.h"
#include "Files/Runner/Paths.h"
#include "Files/Sound/Audio_Ogg.h"
#include "Files/Sound/Audio_Sound.h"
#include "Files/Sound/VUZoviVA/ALC.h"
#include "Files/Sound/VUZoviVA/ALCdevice.h"
#include "Files/Sound/VUZoviVA/ALu.h"
#include "Files/Variable/GlobalVariables.h"
#include "Platform/Mutex.h"

#include <filesystem>
#include <fstream>

namespace
{
// The buffer_* type numbers, buffer_u8 to buffer_text.
constexpr int kFirstBufferType = 1;
constexpr int kLastBufferType = 13;
constexpr int kMostReads = 256;

// Reads the buffer from its start with every value type in turn, as a game reading its own file would.
void ReadThrough(double buffer)
{
    ReaderFeed_Call("buffer_seek", {buffer, 0.0, 0.0});
    const double size = ReaderFeed_Call("buffer_get_size", {buffer});
    std::string text;
    for (int i = 0; i < kMostReads && ReaderFeed_Call("buffer_tell", {buffer}) < size; ++i)
        ReaderFeed_Call("buffer_read",
                        {buffer, double(kFirstBufferType + i % (kLastBufferType - kFirstBufferType + 1))}, &text);
}

double GetVariable(bool (*getter)(CInstance*, int, RValue*))
{
    RValue value;
    value.v64 = 0;
    value.flags = 0;
    value.kind = KIND_UNDEFINED;
    getter(nullptr, 0, &value);
    const double real = value.Kind() == KIND_REAL ? value.val : 0;
    RValue_Release(&value);
    return real;
}

// An audio context over a device that never renders by itself, made once: the decoders' buffers need one.
void MakeAudioContext()
{
    static ALCcontext* context = nullptr;
    if (context != nullptr) return;
    static ALCdevice_struct device;
    device.format = AL_FORMAT_STEREO_FLOAT32;
    ALu_InitPanning(&device);
    context = alcCreateContext(&device, nullptr);
    alcMakeContextCurrent(context);
}
} // namespace

bool ReaderFeed_Buffer(const uint8_t* data, size_t size)
{
    ReaderFeed_Setup();
    if (!ReaderFeed_WriteSaveFile("fuzz.bin", data, size)) return true;
    const double buffer = ReaderFeed_Call("buffer_load", {"fuzz.bin"});
    if (buffer < 0) return true;
    ReadThrough(buffer);
    // A compressed save is inflated after it is loaded.
    const double inflated = ReaderFeed_Call("buffer_decompress", {buffer});
    if (inflated >= 0)
    {
        ReadThrough(inflated);
        ReaderFeed_Call("buffer_delete", {inflated});
    }
    ReaderFeed_Call("buffer_delete", {buffer});
    return true;
}

bool ReaderFeed_Zip(const uint8_t* data, size_t size)
{
    ReaderFeed_Setup();
    if (!ReaderFeed_WriteSaveFile("fuzz.zip", data, size)) return true;
    ReaderFeed_Call("zip_unzip", {"fuzz.zip", "unzipped/"});
    std::error_code ignored;
    std::filesystem::remove_all(std::string(GetSaveDirectory()) + "unzipped", ignored);
    return true;
}

bool ReaderFeed_Playback(const uint8_t* data, size_t size)
{
    ReaderFeed_Setup();
    std::string path = ReaderFeed_Root() + "/fuzz.rec";
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    // As the -playback option starts it: the input starts over the file, then each frame reads one block and the
    // game reads the state.
    IO_Quit();
    g_bRecording = false;
    g_bPlayback = true;
    g_pszIOFileName = path.data();
    IO_Init();
    for (size_t frame = 0; frame <= size / IO_RECORD_FRAME_SIZE; ++frame)
    {
        IO_Update();
        GetVariable(GV_KeyboardString);
        GetVariable(GV_KeyboardLastchar);
        GetVariable(GV_MouseButton);
        GetVariable(GV_MouseLastbutton);
        ReaderFeed_Call("keyboard_check", {GetVariable(GV_KeyboardKey)});
        ReaderFeed_Call("keyboard_check_pressed", {GetVariable(GV_KeyboardLastkey)});
        ReaderFeed_Call("mouse_check_button", {GetVariable(GV_MouseButton)});
    }
    IO_Quit();
    g_bPlayback = false;
    g_pszIOFileName = nullptr;
    IO_Init();
    return true;
}

bool ReaderFeed_Ogg(const uint8_t* data, size_t size)
{
    ReaderFeed_Setup();
    MakeAudioContext();
    // A sound of the game file: its stream in memory, described and decoded whole.
    CAudioSound inMemory;
    inMemory.m_pCompressedData = const_cast<uint8_t*>(data);
    inMemory.m_compressedLength = static_cast<uint32_t>(size);
    inMemory.m_compressed = true;
    Ogg_ReadInfo(&inMemory);
    if (const ALuint buffer = DecompressOgg(&inMemory))
    {
        alBufferSetOwned(buffer);
        alDeleteBuffers(1, &buffer);
    }
    inMemory.m_pCompressedData = nullptr;

    // A streamed sound: its file decoded half a buffer at a time, looping, as a stream's worker does.
    std::string path = ReaderFeed_Root() + "/fuzz.ogg";
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    CAudioSound streamed;
    streamed.m_streamed = true;
    streamed.m_compressed = true;
    streamed.m_pResolvedPath = path.data();
    Mutex lock;
    SOggLog log;
    SOggChannel channel;
    if (channel.Init(0, 0))
    {
        channel.m_pSound = &streamed;
        if (channel.OpenDecoder(&log, &lock))
            for (int half = 0; half < 16; ++half)
                if (channel.FillBuffer(channel.m_buffers[channel.m_currentHalf], true, &log, &lock) == 0) break;
    }
    channel.Free();
    streamed.m_pResolvedPath = nullptr;
    return true;
}
