/*
 * Runs a table of engine calls, each with a fresh OpenAL error pending, and compares the console
 * text with the expected line. The steps share one engine, so sounds, voices and the sync group
 * made by earlier rows last until the cleanup after the loop.
 */
#include "support/ConsoleCapture.h"
#include "tests/Sound/AudioEngineFixture.h"

#include "Files/Sound/Audio_Emitter.h"
#include "Files/Sound/Audio_Engine.h"
#include "Files/Sound/Audio_Runtime.h"

#include <functional>

namespace
{
using AudioErrorSteps = CAudioEngineTest;

// A device error left pending by earlier calls is told by the first step of the engine that looks, in that step's
// words, and only once.
TEST_F(AudioErrorSteps, APendingDeviceErrorIsToldByTheStepThatFindsIt)
{
    const int bytes = Buffer_Create(960, BUFFER_FIXED, 1);
    // Nothing is written into the new buffer, so its used size is set by hand to the full 960
    // bytes.
    Buffer_Get(bytes)->m_UsedSize = 960;
    const int emitter = Audio_CreateEmitter();
    const std::string code = std::to_string(AL_INVALID_NAME);
    const struct
    {
        const char* step;
        std::function<void()> run;
        std::string told;
    } steps[] = {
        {"buffer sound", [bytes] { Audio_CreateBufferSound(bytes, 4, 48000, 0, 0, 0); },
         "OpenAL error: " + code + " (Audio_CreateBufferSound(1))\n"},
        {"sync group", [] { Audio_CreateSyncGroup(false); },
         "OpenAL error: " + code + " (SOggChannel before alGenBuffers)\n"},
        {"simple play", [] { Audio_PlaySimpleSound(0, 0, 0); }, "Error before playing sample " + code + "\n"},
        {"emitter play", [emitter] { Audio_PlaySound(emitter, 0, 0, 0); },
         "Error prior to playing sample 2 " + code + "\n"},
        {"listener", [] { Audio_UpdateListener(); }, "Error setting listener position " + code + "\n"},
        {"tick", [] { Audio_Tick(); }, "Error setting listener position " + code + "\n"}, // the listener goes first
    };
    for (const auto& s : steps)
    {
        ALint state = 0;
        // Raises AL_INVALID_NAME, which stays pending until alGetError reads it; hence the same
        // code in the texts above.
        alGetSourcei(999, AL_SOURCE_STATE, &state); // no such source
        CDebugConsoleCapture console;
        s.run();
        EXPECT_EQ(console.m_Text, s.told) << s.step;
        // The step must have consumed the error; this read also clears any leftover before the
        // next row.
        EXPECT_EQ(alGetError(), AL_NO_ERROR) << s.step;
    }
    Audio_StopAll(true);
    Audio_DestroySyncGroup(0);
    // The first row's sound got the first buffer sound index.
    EXPECT_EQ(Audio_FreeBufferSound(AUDIO_BUFFER_SOUND_BASE), 1);
    Buffer_Free(bytes);
}
} // namespace
