/*
 * Drives the playback and capture devices through the AL calls a program makes and checks what
 * comes out at the far end. A playback test opens the device, starts a source with PlayBuffer,
 * lets the device's own thread mix it, polls with WaitFor until the source has stopped, and closes
 * the device before looking at the result. Sound goes to a null device timed by a test clock, or
 * through SDL's disk driver into a file. The open device, the test clock and the SDL environment
 * variables belong to the whole process, so a test that changes one affects those that run after
 * it.
 */
#include "Files/Sound/VUZoviVA/ALCdevice.h"
#include "Files/Sound/VUZoviVA/ALInternal.h"
#include "Files/Support/Time.h"
#include "tests/Sound/DiskAudio.h"
#include "support/ConsoleCapture.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <thread>
#include <vector>

namespace
{
// The initial 0 is no AL source state, so a query that writes nothing matches neither AL_PLAYING
// nor AL_STOPPED.
ALint State(ALuint source)
{
    ALint v = 0;
    alGetSourcei(source, AL_SOURCE_STATE, &v);
    return v;
}

// The offset counts frames, not bytes: after 29 blocks of 1600 frames it reads 46400.
ALint SampleOffset(ALuint source)
{
    ALint v = 0;
    alGetSourcei(source, AL_SAMPLE_OFFSET, &v);
    return v;
}

// Polls until the condition holds (the device works on its own thread), for at most five seconds.
template <typename F> bool WaitFor(F condition)
{
    for (int i = 0; i < 5000; ++i)
    {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // One more look after the last sleep, so a condition that came true during that sleep still
    // counts.
    return condition();
}

// The size is in bytes. The rate is fixed at 48000, the same as the output device's, so one frame
// of data becomes one frame of output. A direct source goes to the speakers at full gain without
// panning, which the bit-exact comparison needs. The buffer and the source are not deleted here.
ALuint PlayBuffer(const void* data, int size, ALenum format, bool direct)
{
    ALuint buffer = 0, source = 0;
    alGenBuffers(1, &buffer);
    alBufferData(buffer, format, data, size, 48000);
    alGenSources(1, &source);
    alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
    alSourcei(source, AL_SOURCE_DIRECT, direct ? 1 : 0);
    alSourcePlay(source);
    return source;
}

TEST(ALDevices, NullDeviceEndsAOneSecondSoundAfterOneSecondOfTheTestClock)
{
    // The clock counts microseconds and moves only when the test advances it.
    STimeTestClock clock = {5000000000LL, 0, 0, 0, 0};
    Time_SetTestClock(&clock);
    ASSERT_TRUE(OpenALDevice_Open());
    EXPECT_FALSE(OpenALDevice_Open()); // once only
    auto* device = dynamic_cast<ALCdevice_null*>(alcGetContextsDevice(alcGetCurrentContext()));
    ASSERT_NE(device, nullptr);
    // The device thread has to take its starting time before the clock moves; an advance made
    // earlier would become part of the start and no block would fall due for it.
    ASSERT_TRUE(WaitFor([device] { return device->m_clockStarted.load(); }));

    std::vector<int16_t> second(48000, 1000);
    ALuint source = PlayBuffer(second.data(), 96000, AL_FORMAT_MONO16, false);
    // The device thread reads the clock while the test changes it, hence the atomic access.
    auto advance = [&clock](int64_t us) { std::atomic_ref<int64_t>(clock.now).fetch_add(us); };

    // 29 * 1600 = 46400 frames last 966666.67 microseconds at 48000 Hz. The value is rounded up,
    // since 966666 would fall just short of the 29th block.
    advance(966667); // 29 blocks of 1600 frames are due
    EXPECT_TRUE(WaitFor([source] { return SampleOffset(source) == 29 * 1600; }));
    // Real time passes while the test clock stands still, which gives the device a chance to run
    // ahead; the offset must not move.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(SampleOffset(source), 29 * 1600);
    EXPECT_EQ(State(source), AL_PLAYING);

    // The remaining 33333 microseconds make the 30th block due, and 30 * 1600 = 48000 frames is
    // the whole sound.
    advance(1000000 - 966667);
    EXPECT_TRUE(WaitFor([source] { return State(source) == AL_STOPPED; }));
    // The device is closed while the clock is still installed, because its thread reads this local
    // variable until then.
    EXPECT_TRUE(OpenALDevice_Close());
    EXPECT_FALSE(OpenALDevice_Close());
    Time_SetTestClock(nullptr);
}

TEST(ALDevices, OutputDeviceWritesTheMixBitExactToTheDiskDriver)
{
    CDiskAudio disk("ALDevices_Output.raw");
    ASSERT_TRUE(OpenALDevice_Open());
    ALCdevice_struct* device = alcGetContextsDevice(alcGetCurrentContext());
    ASSERT_NE(dynamic_cast<ALCdevice_coreaudio*>(device), nullptr);
    EXPECT_EQ(device->format, static_cast<uint32_t>(AL_FORMAT_STEREO_FLOAT32));
    EXPECT_EQ(device->frequency, 48000u);

    // The values run from 1 to 23996, which fits 16 bits. None is zero, so the first sample can be
    // told from the silence before it, and no two are equal, so a lost or repeated frame shows up.
    std::vector<int16_t> ramp(4800);
    for (size_t i = 0; i < ramp.size(); ++i)
        ramp[i] = static_cast<int16_t>(1 + 5 * i);
    ALuint source = PlayBuffer(ramp.data(), int(ramp.size() * 2), AL_FORMAT_MONO16, true);
    EXPECT_TRUE(WaitFor([source] { return State(source) == AL_STOPPED; }));
    EXPECT_TRUE(OpenALDevice_Close());

    std::vector<float> out = disk.Read();
    size_t first = 0;
    // The device may write silent blocks before the source starts; the sound begins at the first
    // value that is not zero.
    while (first < out.size() && out[first] == 0.0f)
        ++first;
    ASSERT_LE(first + 2 * ramp.size(), out.size());
    for (size_t k = 0; k < ramp.size(); ++k)
    {
        // The factor is 1/32768 as a float. Scaling a 16-bit value by a power of two loses
        // nothing, so exact equality is right here.
        ASSERT_EQ(out[first + 2 * k], float(ramp[k]) * 3.0517578e-05f) << k;
        ASSERT_EQ(out[first + 2 * k + 1], float(ramp[k]) * 3.0517578e-05f) << k;
    }
    EXPECT_EQ(out[first + 2 * ramp.size()], 0.0f);
}

TEST(ALDevices, OutputFallsBackToTheNullDeviceWhenTheAudioSystemFails)
{
    const std::string saved = std::getenv("SDL_AUDIODRIVER");
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    CDebugConsoleCapture errors(ErrorConsole);
    ALCdevice* device = alcOpenDevice(nullptr);
    // Restored ahead of the first ASSERT, which leaves the test when it fails and would hand the
    // unusable driver to later tests.
    setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    ASSERT_NE(dynamic_cast<ALCdevice_null*>(device), nullptr);
    EXPECT_TRUE(errors.Contains("Could not initialize audio output device.  Falling back to use dummy output.\n"))
        << errors.m_Text;
    EXPECT_STREQ(alcGetString(device, ALC_DEVICE_SPECIFIER), "VUZoviVA Device");
    EXPECT_TRUE(alcCloseDevice(device));
}

// The device queries answer the names and the capture count; what they do not know is told and answers nothing.
TEST(ALDevices, QueriesAnswerWhatTheyKnow)
{
    ALCdevice_null device;
    CDebugConsoleCapture console;
    EXPECT_STREQ(alcGetString(&device, ALC_DEVICE_SPECIFIER), "VUZoviVA Device");
    EXPECT_EQ(alcGetString(nullptr, ALC_DEVICE_SPECIFIER), nullptr);
    const ALCchar* list = alcGetString(nullptr, ALC_CAPTURE_DEVICE_SPECIFIER);
    ASSERT_NE(list, nullptr);
    EXPECT_STREQ(list, "default");
    // "default" takes seven characters and its terminator is list[7], so list[8] is the second
    // zero that closes the list.
    EXPECT_EQ(list[8], '\0'); // the list ends with an empty name
    EXPECT_EQ(console.m_Text, "");
    EXPECT_EQ(alcGetString(&device, ALC_CAPTURE_DEVICE_SPECIFIER), nullptr);
    EXPECT_EQ(console.m_Text, "VUZoviVa alcGetString currently does not support getting the name of a device\n");
    console.Clear();
    // 0x1234 is 4660 in decimal, the form in which the message prints it.
    EXPECT_EQ(alcGetString(&device, 0x1234), nullptr);
    EXPECT_EQ(console.m_Text, "VUZoviVa alcGetIntegerv currently does not support parameter 4660\n");
    console.Clear();
    // The marker -7 shows whether a query wrote its answer: an unknown parameter must leave it
    // alone.
    ALCint value = -7;
    alcGetIntegerv(&device, 0x1235, 1, &value);
    EXPECT_EQ(value, -7);
    EXPECT_EQ(console.m_Text, "VUZoviVa alcGetIntegerv currently does not support parameter 4661\n");
    console.Clear();
    alcGetIntegerv(&device, ALC_CAPTURE_SAMPLES, 1, &value);
    EXPECT_EQ(value, 0); // a playback device has nothing captured
    // With room for no values, or with no device, nothing is written and nothing is reported.
    value = -7;
    alcGetIntegerv(&device, ALC_CAPTURE_SAMPLES, 0, &value);
    alcGetIntegerv(nullptr, ALC_CAPTURE_SAMPLES, 1, &value);
    EXPECT_EQ(value, -7);
    EXPECT_EQ(console.m_Text, "");
}

// A capture device that finds no audio system says so on the error console and records nothing.
TEST(ALDevices, CaptureWithoutAnAudioSystemIsReported)
{
    const std::string saved = std::getenv("SDL_AUDIODRIVER");
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    CDebugConsoleCapture errors(ErrorConsole);
    ALCdevice_capture_coreaudio device;
    EXPECT_FALSE(device.openRecording(16000, 32000));
    EXPECT_EQ(errors.m_Text, "Error: AudioComponentFindNext unable to find a default audio output device\n");
    errors.Clear();
    // Starting after the failed open looks for the audio system again and reports the same
    // failure, so the unusable driver stays set until this call is done.
    device.startRecording();
    setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    EXPECT_EQ(errors.m_Text, "Error: AudioComponentFindNext unable to find a default audio output device\n");
    EXPECT_EQ(device.availableSamples(), 0);
    device.closeRecording();
}

// A paused output device mixes nothing (a short sound stays playing however long it waits); resumed, it opens its
// unit again and plays the sound to its end.
TEST(ALDevices, PausedOutputMixesNothingUntilResumed)
{
    CDiskAudio disk("ALDevices_Pause.raw");
    ASSERT_TRUE(OpenALDevice_Open());
    ASSERT_NE(dynamic_cast<ALCdevice_coreaudio*>(alcGetContextsDevice(alcGetCurrentContext())), nullptr);
    // Paused before the source starts, so that no block can use up part of the short sound.
    alcPauseCurrentDevice();
    std::vector<int16_t> tone(480, 1000); // 10 ms
    const ALuint source = PlayBuffer(tone.data(), int(tone.size() * 2), AL_FORMAT_MONO16, true);
    // Ten times the length of the sound: a device that went on mixing would have finished it.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(State(source), AL_PLAYING);
    alcResumeCurrentDevice();
    EXPECT_TRUE(WaitFor([source] { return State(source) == AL_STOPPED; }));
    EXPECT_TRUE(OpenALDevice_Close());
}

// The output device says which step failed: no audio system, a unit that was never opened or configured.
TEST(ALDevices, OutputDeviceReportsEachStepThatFails)
{
    CDebugConsoleCapture console;
    ALCdevice_coreaudio device;
    const std::string saved = std::getenv("SDL_AUDIODRIVER");
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    EXPECT_FALSE(device.openPlayback("null"));
    setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    EXPECT_NE(console.m_Text.find("Error: AudioComponentFindNext unable to find a default audio output device\n"),
              std::string::npos)
        << console.m_Text;

    console.Clear();
    // The usable driver is back by now, so these three failures come from the unit that was never
    // opened. The console is cleared between the steps to tie each message to its own call;
    // ffffffff is -1 printed as 32-bit hexadecimal.
    EXPECT_FALSE(device.resetPlayback());
    EXPECT_EQ(console.m_Text, "Error: resetPlayback : AudioUnitSetProperty (set callback) failed err=ffffffff\n");
    console.Clear();
    EXPECT_FALSE(device.startPlayback());
    EXPECT_EQ(console.m_Text, "Error: startPlayback : AudioOutputUnitStart failed err=ffffffff\n");
    console.Clear();
    device.stopPlayback();
    EXPECT_EQ(console.m_Text, "Error: stopPlayback : AudioOutputUnitStop failed err=ffffffff\n");

    // An opened unit goes through every step without a word.
    console.Clear();
    // The working order is open, reset, start, stop, close, on the same object whose earlier steps
    // failed.
    ASSERT_TRUE(device.openPlayback("null"));
    EXPECT_TRUE(device.resetPlayback());
    EXPECT_EQ(device.format, static_cast<uint32_t>(AL_FORMAT_STEREO_FLOAT32));
    EXPECT_TRUE(device.startPlayback());
    device.stopPlayback();
    device.closePlayback();
    EXPECT_EQ(console.m_Text, "");
}

TEST(ALDevices, CaptureAveragesThreeHardwareSamplesBySuccessiveHalving)
{
    // The runs of extreme values check the width of the sum: 32767 + 32767 = 65534 does not fit 16
    // bits and must be halved before it is narrowed.
    const int16_t in[9] = {10, 20, 40, 32767, 32767, 32767, -32768, -32768, -32768};
    int16_t out[4] = {};
    ALC_DownsampleCapture(in, 9, 3.0f, out, 4);
    EXPECT_EQ(out[0], 10);                       // the first hardware sample
    // Traced in whole numbers: (10 + 20) / 2 = 15, then (15 + 40) / 2 = 27.
    EXPECT_EQ(out[1], ((10 + 20) / 2 + 40) / 2); // samples 0..2, the last weighing one half
    EXPECT_EQ(out[2], 32767);
    EXPECT_EQ(out[3], -32768);
}

// Asked for more than was recorded, the capture gives what there is and silence after it.
TEST(ALDevices, CaptureAskedForMoreThanWasRecordedEndsInSilence)
{
    const int16_t in[4] = {100, 300, 500, 700};
    // Filled with 77 so that the zeros at the end are known to be written and not left over.
    int16_t out[6] = {77, 77, 77, 77, 77, 77};
    ALC_DownsampleCapture(in, 4, 2.0f, out, 6);
    const int16_t expected[6] = {100, (100 + 300) / 2, (500 + 700) / 2, 0, 0, 0};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(out[i], expected[i]) << i;
}
} // namespace

namespace
{
TEST(ALDevices, CaptureRecordsMono16ThroughTheDiskDriver)
{
    CDiskAudio disk("ALDevices_Capture.raw");
    const std::string input = disk.Path() + ".in";
    std::vector<int16_t> recorded(16000);
    // The values climb in steps of 3 from -20000 to 27997, within 16 bits and without a repeat, so
    // each one identifies its position.
    for (size_t i = 0; i < recorded.size(); ++i)
        recorded[i] = static_cast<int16_t>(3 * i - 20000);
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // before the device opens it.
    std::ofstream(input, std::ios::binary)
        .write(reinterpret_cast<const char*>(recorded.data()), std::streamsize(recorded.size() * 2));
    setenv("SDL_DISKAUDIOFILEIN", input.c_str(), 1);

    CDebugConsoleCapture errors(ErrorConsole);
    ALCdevice* device = alcCaptureOpenDevice(nullptr, 16000, AL_FORMAT_MONO16, 32000);
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(device, alcCaptureOpenDevice(nullptr, 16000, AL_FORMAT_MONO16, 32000)); // one for the process
    alcCaptureStart(device);
    ALCint available = 0;
    EXPECT_TRUE(WaitFor(
        [&]
        {
            alcGetIntegerv(device, ALC_CAPTURE_SAMPLES, 1, &available);
            // Samples arrive in blocks, so the count may pass 8000 without ever equalling it. At
            // 16000 Hz this is half a second of the one second in the file.
            return available >= 8000;
        }));
    std::vector<int16_t> out(8000);
    alcCaptureSamples(device, out.data(), 8000);
    alcCaptureStop(device);
    EXPECT_TRUE(alcCaptureCloseDevice(device));
    EXPECT_EQ(errors.m_Text, "");               // every step of a working capture goes without a word
    EXPECT_TRUE(alcCaptureCloseDevice(device)); // a second close finds nothing left to close
    EXPECT_FALSE(alcCaptureCloseDevice(nullptr));
    // At the requested rate each sample stands for the hardware sample before it; the first is the first.
    EXPECT_EQ(out[0], recorded[0]);
    // The first sample therefore appears twice, in out[0] and out[1], and out[7999] is
    // recorded[7998].
    for (int i = 1; i < 8000; ++i)
        ASSERT_EQ(out[size_t(i)], recorded[size_t(i - 1)]) << i;
    // The pointer still answers after the close, and whatever was recorded beyond the 8000 samples
    // taken is gone.
    alcGetIntegerv(device, ALC_CAPTURE_SAMPLES, 1, &available);
    EXPECT_EQ(available, 0);
    std::remove(input.c_str());
}
} // namespace
