/*
 * Opens and closes the sound devices and forwards the device calls to their virtual operations. An
 * output device is brought up by opening, panning set-up, reset and start; when the hardware
 * device fails at one of these steps, the null device takes its place. OpenALDevice_Open and
 * OpenALDevice_Close pair an output device with its context and remember both in plain globals
 * that no lock guards. The capture device is separate: it is created on first request and reused
 * afterwards.
 */
#include "Files/Sound/VUZoviVA/ALCdevice.h"

#include "Files/Sound/VUZoviVA/ALInternal.h"
#include "Files/Sound/VUZoviVA/ALu.h"
#include "Files/Support/Console.h"
#include "Files/Support/Time.h"

namespace
{
ALCdevice_capture_coreaudio* s_CaptureDevice = nullptr; // one for the process, never freed
bool s_DeviceOpen = false;
ALCdevice* s_OpenDevice = nullptr;
ALCcontext* s_OpenContext = nullptr;

// Stops at the first step that fails and leaves the clean-up to the caller, which deletes the
// device.
bool BringUp(ALCdevice_struct* device)
{
    if (!device->openPlayback("null")) return false;
    ALu_InitPanning(device);
    return device->resetPlayback() && device->startPlayback();
}
} // namespace

// The base operations report success, so a device overrides only the steps it has work for; the
// null device, for example, overrides just start and stop.
bool ALCdevice_struct::openPlayback(const char*)
{
    return true;
}
bool ALCdevice_struct::resetPlayback()
{
    return true;
}
bool ALCdevice_struct::startPlayback()
{
    return true;
}
bool ALCdevice_struct::openRecording(uint32_t, int32_t)
{
    return true;
}
void ALCdevice_struct::captureSamples(void*, int32_t) {}

ALCdevice* alcOpenDevice(const ALCchar*)
{
    // With a test clock the null device runs, so that audio follows the test's time rather than the hardware's.
    if (!Time_HasTestClock())
    {
        ALCdevice_coreaudio* device = new ALCdevice_coreaudio;
        if (BringUp(device)) return device;
        delete device;
        ErrorConsole->Output("Could not initialize audio output device.  Falling back to use dummy output.\n");
    }
    ALCdevice_null* device = new ALCdevice_null;
    BringUp(device);
    return device;
}

// For output devices only: deleting the capture device here would leave s_CaptureDevice pointing
// at freed memory.
ALCboolean alcCloseDevice(ALCdevice* device)
{
    if (device == nullptr) return ALC_TRUE;
    device->stopPlayback();
    device->closePlayback();
    delete device;
    return ALC_TRUE;
}

const ALCchar* alcGetString(ALCdevice* device, ALCenum param)
{
    if (param == ALC_DEVICE_SPECIFIER) return device != nullptr ? "VUZoviVA Device" : nullptr;
    if (param == ALC_CAPTURE_DEVICE_SPECIFIER)
    {
        if (device == nullptr) return "default\0"; // the list ends with an empty name
        DebugConsole->Output("VUZoviVa alcGetString currently does not support getting the name of a device\n");
        return nullptr;
    }
    DebugConsole->Output("VUZoviVa alcGetIntegerv currently does not support parameter %d\n", param);
    return nullptr;
}

void alcGetIntegerv(ALCdevice* device, ALCenum param, ALCsizei size, ALCint* values)
{
    if (param != ALC_CAPTURE_SAMPLES)
    {
        DebugConsole->Output("VUZoviVa alcGetIntegerv currently does not support parameter %d\n", param);
        return;
    }
    // Devices that do not record answer 0 through the base class. With a null device, null values
    // or a size below 1 nothing is written.
    if (device != nullptr && size > 0 && values != nullptr) values[0] = device->availableSamples();
}

// Acts on the device of the current context. The null device has no pause of its own, so it keeps
// mixing.
void alcPauseCurrentDevice()
{
    ALCcontext_struct* c = AL_CurrentContext();
    if (c != nullptr && c->device != nullptr) c->device->pausePlayback();
}

void alcResumeCurrentDevice()
{
    ALCcontext_struct* c = AL_CurrentContext();
    if (c != nullptr && c->device != nullptr) c->device->resumePlayback();
}

ALCdevice* alcCaptureOpenDevice(const ALCchar*, ALCuint, ALCenum, ALCsizei)
{
    if (s_CaptureDevice == nullptr) s_CaptureDevice = new ALCdevice_capture_coreaudio;
    return s_CaptureDevice;
}

// Stops recording and releases the unit and its memory, but keeps the object, which the next
// alcCaptureOpenDevice hands out again.
ALCboolean alcCaptureCloseDevice(ALCdevice* device)
{
    if (device == nullptr) return ALC_FALSE;
    device->stopRecording();
    device->closeRecording();
    return ALC_TRUE;
}

void alcCaptureStart(ALCdevice* device)
{
    if (device != nullptr) device->startRecording();
}

void alcCaptureStop(ALCdevice* device)
{
    if (device != nullptr) device->stopRecording();
}

void alcCaptureSamples(ALCdevice* device, ALvoid* buffer, ALCsizei samples)
{
    if (device != nullptr) device->captureSamples(buffer, samples);
}

bool OpenALDevice_Open(void* first, void* second)
{
    // The arguments are only compared for presence: both or neither must be given, and their
    // values go unused.
    if (s_DeviceOpen || ((first == nullptr) != (second == nullptr))) return false;
    // Both always succeed: a device that cannot reach the hardware falls back to the null device.
    s_OpenDevice = alcOpenDevice(nullptr);
    // The device is already running at this point, so blocks may be requested before a context is
    // current.
    s_OpenContext = alcCreateContext(s_OpenDevice, nullptr);
    alcMakeContextCurrent(s_OpenContext);
    s_DeviceOpen = true;
    return true;
}

bool OpenALDevice_Close()
{
    if (!s_DeviceOpen) return false;
    // With no current context, new AL calls find nothing to lock or change while the device is
    // shut down.
    alcMakeContextCurrent(nullptr);
    // The device's thread or callback may be mixing right now: stop it before the context goes.
    alcCloseDevice(s_OpenDevice);
    alcDestroyContext(s_OpenContext);
    s_OpenDevice = nullptr;
    s_OpenContext = nullptr;
    s_DeviceOpen = false;
    return true;
}
