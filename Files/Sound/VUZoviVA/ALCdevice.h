// The devices of the own OpenAL subset: the base with its virtual operations, the output device over the platform's
// default output unit, the null device that mixes on a thread of its own paced by the clock, and the capture device.
#pragma once

#include "Files/Sound/VUZoviVA/ALC.h"
#include "Platform/Thread.h"

#include <atomic>

struct MCAudioUnit;
struct MCAudioInputUnit;

inline constexpr int AL_PANNING_ROWS = 512;

struct ALCdevice_struct
{
    virtual ~ALCdevice_struct() = default;

    virtual bool openPlayback(const char* name);
    virtual void closePlayback() {}
    virtual bool resetPlayback();
    virtual bool startPlayback();
    virtual void stopPlayback() {}
    virtual void pausePlayback() {}
    virtual void resumePlayback() {}
    virtual bool openRecording(uint32_t frequency, int32_t frames);
    virtual void closeRecording() {}
    virtual void startRecording() {}
    virtual void stopRecording() {}
    virtual void captureSamples(void* buffer, int32_t count);
    virtual int32_t availableSamples() { return 0; }

    uint32_t format = AL_FORMAT_STEREO16;
    uint32_t frequency = 48000;
    uint32_t updateSize = 1600;
    uint32_t listenerMask = 1;
    uint32_t panningChannels = 2;
    uint32_t speakerOrder[9] = {};
    float panningTable[AL_PANNING_ROWS][9] = {};
};

// Renders through the platform's default output unit; its render callback runs the mixer.
struct ALCdevice_coreaudio : ALCdevice_struct
{
    ~ALCdevice_coreaudio() override { closePlayback(); }
    bool openPlayback(const char* name) override;
    void closePlayback() override;
    bool resetPlayback() override;
    bool startPlayback() override;
    void stopPlayback() override;
    void pausePlayback() override;
    void resumePlayback() override;

    MCAudioUnit* m_pUnit = nullptr;
};

// No hardware: a thread mixes blocks of updateSize frames as the clock (or a test clock) says they are due.
struct ALCdevice_null : ALCdevice_struct
{
    ~ALCdevice_null() override;
    bool startPlayback() override;
    void stopPlayback() override;

    static void* ThreadProc(CThread* thread);

    CThread* m_pThread = nullptr;
    uint8_t* m_pMixBuffer = nullptr;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_clockStarted{false}; // the thread has taken its start time
};

// Records mono 16-bit sound from the default input into a ring buffer and hands it out at the requested rate.
struct ALCdevice_capture_coreaudio : ALCdevice_struct
{
    ~ALCdevice_capture_coreaudio() override { closeRecording(); }
    bool openRecording(uint32_t frequency, int32_t frames) override;
    void closeRecording() override;
    void startRecording() override;
    void stopRecording() override;
    void captureSamples(void* buffer, int32_t count) override;
    int32_t availableSamples() override;

    // The input callback: appends recorded bytes to the ring buffer while recording.
    void OnInput(const void* bytes, int32_t size);

    MCAudioInputUnit* m_pUnit = nullptr;
    std::atomic<bool> m_recording{false};
    class RingBuffer* m_pRing = nullptr;
    float m_ratio = 1.0f;
    int32_t m_framesPerRead = 0;
    uint32_t m_hardwareRate = 0;
    int16_t* m_pConversion = nullptr;
    int32_t m_conversionBytes = 0;
};

// Down-sampling of recorded mono 16-bit samples by ratio with successive halving (exposed for the capture device
// and its tests): out[0] is in[0], out[i] averages the input samples of step i - 1.
void ALC_DownsampleCapture(const int16_t* in, int32_t inCount, float ratio, int16_t* out, int32_t count);
