// Recording: capture devices listed by name, one recorder per device in use, 16 kHz mono 16-bit samples handed to
// the game in buffers through event 73.
#include "Files/Base/StringValue.h"
#include "Files/Buffer/Buffer_Manager.h"
#include "Files/Buffer/IBuffer.h"
#include "Files/Support/Support_DS.h"
#include "Files/IO/AsyncRequestList.h"
#include "Files/Sound/Audio_Engine.h"
#include "Files/Sound/Audio_Runtime.h"
#include "Files/Sound/VUZoviVA/ALC.h"
#include "Files/Support/Console.h"
#include "Files/Support/MemoryManager.h"

#include <cstring>
#include <vector>

namespace
{
// One open capture device. Its place in s_Recorders is the recorder id the game gets, and
// sampleRate is used to turn a sample count into seconds.
struct CAudioRecorder
{
    int32_t sampleRate = 16000;
    int32_t format = AL_FORMAT_MONO16;
    char* deviceName = nullptr;
    bool recording = false;
    ALCdevice* device = nullptr;
};

// A null entry is a free slot. Stopping a recording does not erase its entry, because that would
// shift the ids of the recorders after it.
std::vector<CAudioRecorder*> s_Recorders;
// Copies owned here and filled by Audio_GetRecorderCount. Device numbers index this list, so none
// is valid until that has been called.
std::vector<char*> s_DeviceNames;

void FreeNames()
{
    for (char* name : s_DeviceNames)
        MemoryManager::Free(name);
    s_DeviceNames.clear();
}

// The listed device name of a device number: null with the message for a number out of range (first text) or one
// that is no longer listed (second text).
const char* ListedName(int device, const char* outOfRange, const char* missing)
{
    const int count = static_cast<int>(s_DeviceNames.size());
    // With two devices listed, -1 and 3 get the first text, while 2, the number just past the end,
    // gets the second.
    if (device < 0 || device > count)
    {
        DebugConsole->Output(outOfRange, device);
        return nullptr;
    }
    if (device == count || s_DeviceNames[device] == nullptr || s_DeviceNames[device][0] == '\0')
    {
        DebugConsole->Output(missing, device);
        return nullptr;
    }
    return s_DeviceNames[device];
}

void CloseRecorder(int slot)
{
    CAudioRecorder* r = s_Recorders[slot];
    alcCaptureStop(r->device);
    alcCaptureCloseDevice(r->device);
    MemoryManager::Free(r->deviceName);
    delete r;
    s_Recorders[slot] = nullptr;
}
} // namespace

// Rebuilds the name list, so a device number may mean another device afterwards. Open recorders
// are unaffected, as they keep their own copy of the name.
int Audio_GetRecorderCount()
{
    FreeNames();
    const char* list = alcGetString(nullptr, ALC_CAPTURE_DEVICE_SPECIFIER);
    // OpenAL gives the names back to back, each ended by a zero, with an empty name closing the
    // list; length plus one steps to the next.
    while (list != nullptr && *list != '\0')
    {
        s_DeviceNames.push_back(String_Dup(list));
        list += std::strlen(list) + 1;
    }
    return static_cast<int>(s_DeviceNames.size());
}

int Audio_GetRecorderInfo(int device)
{
    const char* name = ListedName(device, "audio_get_recorder_info: device %d not available\n",
                                  "audio_get_recorder_info: device %d no longer attached\n");
    if (name == nullptr) return -1;
    // Format 4 with channels 0 is what Audio_CreateBufferSound takes as 16-bit mono, matching the
    // capture format.
    return DS_MapCreateFromPairs(5, "name", 0.0, name, "index", double(device), nullptr, "data_format", 4.0, nullptr,
                                 "sample_rate", 16000.0, nullptr, "channels", 0.0, nullptr);
}

int Audio_StartRecording(int device)
{
    const char* name = ListedName(device, "audio_start_recording: device %d out of range\n",
                                  "audio_start_recording: device %d not available\n");
    if (name == nullptr) return -1;
    int slot = -1;
    // Matched by name rather than number, since the list may have been rebuilt after the recording
    // began.
    for (size_t i = 0; i < s_Recorders.size(); ++i)
        if (s_Recorders[i] != nullptr && std::strcmp(s_Recorders[i]->deviceName, name) == 0)
        {
            if (s_Recorders[i]->recording)
            {
                DebugConsole->Output("audio_start_recording: device %d already recording\n", device);
                return -1;
            }
            slot = static_cast<int>(i);
        }
    if (slot < 0)
    {
        for (size_t i = 0; i < s_Recorders.size() && slot < 0; ++i)
            if (s_Recorders[i] == nullptr) slot = static_cast<int>(i);
        if (slot < 0)
        {
            s_Recorders.push_back(nullptr);
            slot = static_cast<int>(s_Recorders.size()) - 1;
        }
        // The device is asked to hold 32000 samples, 2 seconds at 16000 Hz, which is how far the
        // ticks may fall behind. If opening fails, the slot stays null for a later start to use.
        ALCdevice* capture = alcCaptureOpenDevice(name, 16000, AL_FORMAT_MONO16, 32000);
        Audio_CheckError("alcCaptureOpenDevice");
        if (capture == nullptr)
        {
            DebugConsole->Output("audio_start_recording : Unable to open recording device '%s'\n", name);
            return -1;
        }
        CAudioRecorder* r = new CAudioRecorder();
        r->device = capture;
        r->deviceName = String_Dup(name);
        s_Recorders[slot] = r;
    }
    alcCaptureStart(s_Recorders[slot]->device);
    Audio_CheckError("alcCaptureStart");
    s_Recorders[slot]->recording = true;
    return slot;
}

// Samples not yet handed over by Audio_TickRecorders are dropped with the device, and the id may
// be given to a later recording.
int Audio_StopRecording(int recorder)
{
    if (recorder < 0 || recorder >= static_cast<int>(s_Recorders.size()) || s_Recorders[recorder] == nullptr ||
        !s_Recorders[recorder]->recording)
    {
        DebugConsole->Output("audio_stop_recording : recorder %d is not currently recording\n", recorder);
        return -1;
    }
    CloseRecorder(recorder);
    return 0;
}

void Audio_TickRecorders()
{
    for (size_t i = 0; i < s_Recorders.size(); ++i)
    {
        CAudioRecorder* r = s_Recorders[i];
        if (r == nullptr || !r->recording) continue;
        // Stays negative if the query writes nothing, and the test below then skips the recorder.
        ALCint samples = -1;
        alcGetIntegerv(r->device, ALC_CAPTURE_SAMPLES, 1, &samples);
        // 1600 samples are exactly 0.1 s and still wait; 1601 go out as 3202 bytes.
        if (static_cast<double>(samples) / r->sampleRate <= 0.1) continue;
        const int bytes = 2 * samples;
        const int id = Buffer_Create(bytes, BUFFER_FAST, 1);
        IBuffer* buffer = Buffer_Get(id);
        // The samples have not been read yet, so they stay in the device for the next tick.
        if (buffer == nullptr) continue;
        alcCaptureSamples(r->device, buffer->m_pData, samples);
        // The samples were written straight into m_pData, so the used size has to be set by hand.
        buffer->m_UsedSize = std::min(buffer->m_Size, bytes);
        const int map = DS_MapCreateFromPairs(3, "buffer_id", double(id), nullptr, "channel_index", double(i), nullptr,
                                              "data_len", double(bytes), nullptr);
        LoadSave_PostAsyncEventBuffer(map, id, 73);
    }
}

void Audio_FreeRecorders()
{
    for (size_t i = 0; i < s_Recorders.size(); ++i)
    {
        if (s_Recorders[i] != nullptr && s_Recorders[i]->recording)
            CloseRecorder(static_cast<int>(i));
        else if (s_Recorders[i] == nullptr)
            DebugConsole->Output("audio_stop_recording : recorder %d is not currently recording\n",
                                 static_cast<int>(i));
        else
        {
            MemoryManager::Free(s_Recorders[i]->deviceName);
            delete s_Recorders[i];
        }
    }
    s_Recorders.clear();
    FreeNames();
}
