#include "Files/Sound/Audio_Runtime.h"
#include "tests/Sound/AudioEngineFixture.h"
#include "tests/Sound/DiskAudio.h"
#include "tests/Sound/OggFixture.h"
#include "support/BuiltinCall.h"
#include "support/RefusedArguments.h"
#include "Files/Function/Function_Sound.h"
#include "support/ConsoleCapture.h"
#include "support/TempSaveArea.h"

#include "Files/Buffer/Buffer_Manager.h"
#include "Files/Code/Builtins.h"
#include "Files/Runner/CommandLine.h"
#include "Files/Support/Console.h"
#include "Files/Sound/Audio_Main.h"
#include "Files/Sound/Audio_Ogg.h"
#include "Files/Sound/Audio_Sound.h"
#include "Files/Sound/VUZoviVA/AL.h"
#include "Files/Code/ErrorStreamConsole.h"
#include "Code/ValueFixture.h"

#include <chrono>
#include <fstream>
#include <thread>

namespace
{
using AudioRuntime = CAudioEngineTest;

// A buffer holding the bytes as its used data.
int BufferOf(const std::vector<uint8_t>& bytes)
{
    const int id = Buffer_Create(static_cast<int>(bytes.size()), BUFFER_GROW, 1);
    IBuffer* buffer = Buffer_Get(id);
    std::memcpy(buffer->m_pData, bytes.data(), bytes.size());
    buffer->m_UsedSize = static_cast<int32_t>(bytes.size());
    return id;
}

// Mono 16-bit samples of one value.
std::vector<uint8_t> Samples16(int frames, int16_t value)
{
    std::vector<uint8_t> bytes;
    for (int i = 0; i < frames; ++i)
    {
        bytes.push_back(static_cast<uint8_t>(value & 0xFF));
        bytes.push_back(static_cast<uint8_t>((value >> 8) & 0xFF));
    }
    return bytes;
}

TEST_F(AudioRuntime, ABufferPlayedInPlaceCanBeNeitherResizedNorDeleted)
{
    int registered = -1;
    if (!Builtin_FindByName("buffer_resize", &registered)) Buffer_InitBuiltins();
    const int buffer = BufferOf(std::vector<uint8_t>(4000, 0x40));
    const int sound = Audio_CreateBufferSound(buffer, 1, 48000, 0, 0, 0);
    ASSERT_GE(sound, 0);
    const uint8_t* bytes = Buffer_Get(buffer)->m_pData;
    {
        ErrorCapture errors;
        Test_CallBuiltin("buffer_resize", {static_cast<double>(buffer), 100000});
        EXPECT_TRUE(errors.Contains("Cannot resize buffer, it's in use by 1 others"));
        errors.Clear();
        Test_CallBuiltin("buffer_delete", {static_cast<double>(buffer)});
        EXPECT_TRUE(errors.Contains("Cannot delete buffer, it's in use by 1 others"));
    }
    // Growing writes and copies cannot move the bytes either: the grow buffer refuses what does not fit.
    IBuffer* b = Buffer_Get(buffer);
    b->Seek(0, 3999);
    RValue value = MakeReal(1);
    EXPECT_EQ(b->Write(BUFFER_U32, &value), BUFFER_NO_ROOM);
    EXPECT_EQ(b->m_pData, bytes);
    EXPECT_EQ(b->m_Size, 4000);
    EXPECT_EQ(Audio_FreeBufferSound(sound), 1);
    Test_CallBuiltin("buffer_resize", {static_cast<double>(buffer), 8});
    EXPECT_EQ(Buffer_Get(buffer)->m_Size, 8);
}

TEST_F(AudioRuntime, BufferSoundLengthsRatesAndReferences)
{
    const int buffer = BufferOf(std::vector<uint8_t>(192000, 0x40));
    const int stereo16 = Audio_CreateBufferSound(buffer, 4, 48000, 0, 192000, 1);
    EXPECT_EQ(stereo16, AUDIO_BUFFER_SOUND_BASE);
    EXPECT_FLOAT_EQ(Audio_SoundLength(stereo16), 1.0f);
    const int mono8 = Audio_CreateBufferSound(buffer, 1, 48000, 0, 0, 0); // length 0: to the end
    EXPECT_FLOAT_EQ(Audio_SoundLength(mono8), 4.0f);
    EXPECT_EQ(Buffer_Get(buffer)->m_RefCount, 2u);
    const int slow = Audio_CreateBufferSound(buffer, 1, 500, 0, 1000, 0);
    EXPECT_FLOAT_EQ(Audio_SoundLength(slow), 1.0f); // 500 is taken as 1000
    const int fast = Audio_CreateBufferSound(buffer, 1, 96000, 0, 48000, 0);
    EXPECT_FLOAT_EQ(Audio_SoundLength(fast), 1.0f); // 96000 as 48000
    EXPECT_FALSE(Audio_Exists(mono8));              // buffer sounds are not reported as existing
    ASSERT_NE(Audio_GetSound(mono8), nullptr);
    const ALuint samples = static_cast<ALuint>(Audio_GetSound(mono8)->m_alBuffer);
    EXPECT_TRUE(alIsBuffer(samples));
    EXPECT_EQ(Audio_FreeBufferSound(mono8), 1);
    EXPECT_FALSE(alIsBuffer(samples)); // freeing the sound gives its samples back to the device
    EXPECT_EQ(Audio_FreeBufferSound(mono8), 0);
    EXPECT_EQ(Buffer_Get(buffer)->m_RefCount, 3u);
    EXPECT_EQ(Audio_CreateBufferSound(buffer, 4, 48000, 0, 100, 0), mono8); // the freed slot is reused
    // Refusals: a wrong format or channel count is an error shown to the player (the game goes on), the others are
    // told on the debug console.
    const int empty = Buffer_Create(64, BUFFER_GROW, 1);
    Buffer_Get(empty)->m_UsedSize = 0;
    {
        ErrorCapture errors;
        CDebugConsoleCapture console;
        EXPECT_EQ(Audio_CreateBufferSound(buffer, 2, 48000, 0, 100, 0), -1);
        EXPECT_TRUE(errors.Contains("audio_create_buffer_sound: unsupported format (use buffer_u8,buffer_s16)"));
        EXPECT_EQ(Audio_CreateBufferSound(buffer, 4, 48000, 0, 100, 3), -1);
        EXPECT_TRUE(
            errors.Contains("audio_create_buffer_sound: channels should be audio_mono, audio_stereo, or audio_3d"));
        EXPECT_FALSE(g_bErrorAbort);
        EXPECT_EQ(Audio_CreateBufferSound(buffer + 50, 4, 48000, 0, 100, 0), -1);
        EXPECT_EQ(Audio_CreateBufferSound(buffer, 4, 48000, 191990, 100, 0), -1);
        EXPECT_EQ(Audio_CreateBufferSound(empty, 4, 48000, 0, 0, 0), -1);
        EXPECT_EQ(console.m_Text,
                  "audio_create_buffer_sound: Invalid buffer id: " + std::to_string(buffer + 50) +
                      "\naudio_create_buffer_sound: not enough data in buffer to create sound with offset 191990 "
                      "length 100audio_create_buffer_sound: not queueing data, buffer " +
                      std::to_string(empty) + " is empty\n");
    }
    // A buffer sound plays the buffer's bytes as they are when it plays.
    Audio_StopAll(true);
    const int voice = Audio_PlaySimpleSound(stereo16, 0, 0);
    ASSERT_GE(voice, AUDIO_VOICE_BASE);
    std::memcpy(Buffer_Get(buffer)->m_pData, Samples16(4, 16384).data(), 8);
    const std::vector<float> out = m_al.Mix(2);
    EXPECT_NEAR(out[0], 0.5f * std::sqrt(0.5f), 1e-4);
    EXPECT_NEAR(out[1], 0.5f * std::sqrt(0.5f), 1e-4);
    Quit(); // shutdown gives the buffers back
    EXPECT_EQ(Buffer_Get(buffer)->m_RefCount, 0u);
    Buffer_Free(buffer);
    Buffer_Free(empty);
}

TEST_F(AudioRuntime, PlayQueueReportsEachBufferInPlayOrder)
{
    const int queue = Audio_CreatePlayQueue(4, 48000, 0);
    EXPECT_EQ(queue, AUDIO_QUEUE_BASE);
    std::vector<int> buffers;
    int voice = -1;
    for (int16_t value : {1000, 2000, 3000})
    {
        buffers.push_back(BufferOf(Samples16(480, value)));
        voice = Audio_QueueSound(queue, buffers.back(), 0, 960);
        ASSERT_GE(voice, AUDIO_VOICE_BASE);
    }
    EXPECT_FALSE(Audio_IsPlaying(queue)); // queuing does not start it
    const int played = Audio_PlaySimpleSound(queue, 0, 0);
    EXPECT_GT(played, voice);
    EXPECT_EQ(Audio_PlaySimpleSound(queue, 0, 0), -1); // already playing
    const std::vector<float> out = m_al.Mix(1440);
    EXPECT_NEAR(out[2 * 100], 1000.0f / 32768 * std::sqrt(0.5f), 1e-4);
    EXPECT_NEAR(out[2 * 1000], 3000.0f / 32768 * std::sqrt(0.5f), 1e-4);
    Audio_Tick();
    std::vector<SPostedAsync> events = TakePosted();
    ASSERT_EQ(events.size(), 3u);
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(events[i].subType, 74);
        EXPECT_EQ(events[i].numbers["queue_id"], queue);
        EXPECT_EQ(events[i].numbers["buffer_id"], buffers[i]) << i;
        EXPECT_EQ(events[i].numbers["queue_shutdown"], 0.0);
        EXPECT_EQ(Buffer_Get(buffers[i])->m_RefCount, 0u); // played buffer sounds are freed
    }
    // Two more queued, then the queue freed before they play.
    Audio_QueueSound(queue, buffers[0], 0, 960);
    Audio_QueueSound(queue, buffers[1], 0, 960);
    EXPECT_EQ(Audio_FreePlayQueue(queue), 1);
    events = TakePosted();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].numbers["buffer_id"], buffers[0]);
    EXPECT_EQ(events[1].numbers["buffer_id"], buffers[1]);
    EXPECT_EQ(events[0].numbers["queue_shutdown"], 1.0);
    EXPECT_EQ(events[1].numbers["queue_shutdown"], 1.0);
    EXPECT_EQ(Audio_FreePlayQueue(queue), 0);
    EXPECT_EQ(Audio_QueueSound(queue, buffers[2], 0, 960), -1);
    for (int b : buffers)
        Buffer_Free(b);
}

// The run-time sound built-ins hand their arguments on in order: each one changes the answer as the back end's own
// call with it does, and each is read from its own place.
TEST_F(AudioRuntime, BuiltinsHandTheirArgumentsOnInOrder)
{
    int registered = -1;
    if (!Builtin_FindByName("audio_create_buffer_sound", &registered)) InitSoundFunctions();
    // Each argument read from its own place; the others name nothing that exists, so nothing is made.
    const std::pair<const char*, std::vector<TTestArg>> placed[] = {
        {"audio_create_buffer_sound", {-5.0, 99.0, 1.0, 1.0, 1.0, 1.0}},
        {"audio_create_play_queue", {99.0, 1.0, 3.0}},
        {"audio_queue_sound", {-5.0, -5.0, 1.0, 1.0}},
        {"audio_play_in_sync_group", {-5.0, -5.0}},
    };
    for (const auto& [name, base] : placed)
        EXPECT_EQ(Test_RefusedArguments(name, base), Test_EachInItsPlace(static_cast<int>(base.size()))) << name;
    for (const char* name :
         {"audio_free_buffer_sound", "audio_free_play_queue", "audio_get_recorder_info", "audio_sync_group_is_playing",
          "audio_sync_group_get_track_pos", "audio_destroy_stream", "audio_stop_recording", "audio_start_sync_group",
          "audio_stop_sync_group", "audio_pause_sync_group", "audio_resume_sync_group", "audio_destroy_sync_group"})
        EXPECT_EQ(Test_RefusedArguments(name, std::vector<TTestArg>{-5.0}), Test_EachInItsPlace(1)) << name;
    const double buffer = BufferOf(Samples16(48000, 0)); // 96000 bytes
    const auto length = [](double sound) { return Test_CallBuiltin("audio_sound_length", {sound}); };
    const double half = Test_CallBuiltin("audio_create_buffer_sound", {buffer, 4, 48000, 0, 48000, 0});
    ASSERT_GE(half, 0);
    EXPECT_DOUBLE_EQ(length(half), 0.5);
    const double stereo = Test_CallBuiltin("audio_create_buffer_sound", {buffer, 4, 48000, 0, 48000, 1});
    EXPECT_DOUBLE_EQ(length(stereo), 0.25);
    const double slow = Test_CallBuiltin("audio_create_buffer_sound", {buffer, 4, 24000, 0, 48000, 0});
    EXPECT_DOUBLE_EQ(length(slow), 1.0);
    EXPECT_EQ(Test_CallBuiltin("audio_create_buffer_sound", {buffer, 4, 48000, 95990, 100, 0}), -1); // past the end
    EXPECT_EQ(Test_CallBuiltin("audio_create_buffer_sound", {buffer, 2, 48000, 0, 100, 0}), -1);     // no such type
    EXPECT_EQ(Test_CallBuiltin("audio_create_buffer_sound", {buffer + 1, 4, 48000, 0, 100, 0}), -1);
    for (double sound : {half, stereo, slow})
        EXPECT_EQ(Test_CallBuiltin("audio_free_buffer_sound", {sound}), 1);
    EXPECT_EQ(Test_CallBuiltin("audio_free_buffer_sound", {half}), 0);

    EXPECT_EQ(Test_CallBuiltin("audio_create_play_queue", {4, 48000, 3}), -1);
    EXPECT_EQ(Test_CallBuiltin("audio_create_play_queue", {2, 48000, 0}), -1);
    const double queue = Test_CallBuiltin("audio_create_play_queue", {4, 48000, 0});
    ASSERT_GE(queue, 0);
    EXPECT_EQ(Test_CallBuiltin("audio_queue_sound", {queue, 99, 0, 10}), -1);         // no such buffer
    EXPECT_EQ(Test_CallBuiltin("audio_queue_sound", {queue + 1, buffer, 0, 10}), -1); // no such queue
    EXPECT_EQ(Test_CallBuiltin("audio_free_play_queue", {queue}), 1);
    EXPECT_EQ(Test_CallBuiltin("audio_free_play_queue", {queue}), 0);

    Test_CallBuiltin("buffer_delete", {buffer});
}

// A play queue's voice starts at full gain, whatever gain the voice it reuses was left with.
TEST_F(AudioRuntime, QueueVoiceStartsAtFullGain)
{
    for (int i = 0; i < Audio_SourceCount(); ++i)
    {
        const int voice = Audio_PlaySimpleSound(0, 1, 0);
        ASSERT_GE(voice, AUDIO_VOICE_BASE);
        Audio_SoundGain(voice, 0.25f, 0);
    }
    Audio_StopAll(true);
    const int queue = Audio_CreatePlayQueue(4, 48000, 0);
    const int buffer = BufferOf(Samples16(480, 1000));
    const int voice = Audio_QueueSound(queue, buffer, 0, 960);
    ASSERT_GE(voice, AUDIO_VOICE_BASE);
    const CAudioVoice* taken = nullptr;
    for (int i = 0; i < Audio_VoiceCount(); ++i)
        if (Audio_VoiceAt(i)->m_voiceId == voice) taken = Audio_VoiceAt(i);
    ASSERT_NE(taken, nullptr);
    EXPECT_FLOAT_EQ(taken->m_gain, 1.0f);
    EXPECT_EQ(Audio_FreePlayQueue(queue), 1);
    TakePosted();
    Buffer_Free(buffer);
}

// Each refusal says why: a wrong channel count or format as an error shown to the player (the game goes on), the
// others on the debug console, which also tells each queue made.
TEST_F(AudioRuntime, QueueAndStreamRefusals)
{
    ErrorCapture errors;
    CDebugConsoleCapture console;
    EXPECT_EQ(Audio_CreatePlayQueue(4, 48000, 3), -1);
    EXPECT_TRUE(errors.Contains("audio_create_play_queue: channels should be audio_mono, audio_stereo, or audio_3d"));
    EXPECT_EQ(Audio_CreatePlayQueue(2, 48000, 0), -1);
    EXPECT_TRUE(errors.Contains("audio_create_play_queue: unsupported format (use buffer_u8,buffer_s16)"));
    EXPECT_FALSE(g_bErrorAbort);
    EXPECT_EQ(console.m_Text, "");
    const int queue = Audio_CreatePlayQueue(1, 500, 1);
    EXPECT_EQ(Audio_GetSound(queue)->m_sampleRate, 1000);
    EXPECT_EQ(console.m_Text, "create queue " + std::to_string(queue) + "\n");
    console.Clear();
    EXPECT_EQ(Audio_QueueSound(queue, 99, 0, 10), -1); // no such buffer
    EXPECT_EQ(console.m_Text, "audio_create_buffer_sound: Invalid buffer id: 99\n"
                              "audio_queue_buffer_sound : Invalid buffer sound id: -1\n");
    console.Clear();
    EXPECT_EQ(Audio_QueueSound(queue + 1, 0, 0, 10), -1);
    EXPECT_EQ(console.m_Text, "audio_queue_buffer_sound : Invalid queue id: " + std::to_string(queue + 1) + "\n");
    console.Clear();
    EXPECT_EQ(Audio_CreateStream("no_such_music.ogg"), -1);
    EXPECT_EQ(console.m_Text, "audio_create_stream : could not file file 'no_such_music.ogg'\n");
    console.Clear();
    EXPECT_EQ(Audio_DestroyStream(AUDIO_STREAM_BASE), -1); // in range, but no stream there
    EXPECT_EQ(console.m_Text, "");
    for (int id : {5, AUDIO_STREAM_BASE - 1, AUDIO_VOICE_BASE})
    {
        console.Clear();
        EXPECT_EQ(Audio_DestroyStream(id), -1) << id;
        EXPECT_EQ(console.m_Text, "audio_destroy_stream : Invalid stream id: " + std::to_string(id) + "\n");
    }
    // Sync groups take only stream-like sounds.
    const int group = Audio_CreateSyncGroup(true);
    EXPECT_GE(group, 0);
    EXPECT_EQ(Audio_PlayInSyncGroup(group, 0), -1);
    EXPECT_EQ(Audio_PlayInSyncGroup(group, 77), -1);
    EXPECT_FALSE(Audio_SyncGroupIsPlaying(group));
    Audio_DestroySyncGroup(group);
}

TEST_F(AudioRuntime, SyncGroupRefusalsPrintTheirTexts)
{
    TErrStreamConsole console;
    tagIConsole* saved = DebugConsole;
    DebugConsole = &console;
    const int group = Audio_CreateSyncGroup(false);
    ASSERT_GE(group, 0);
    EXPECT_EQ(Audio_PlayInSyncGroup(group, 9999), -1);
    EXPECT_EQ(Audio_PlayInSyncGroup(group, 0), -1); // a decoded WAVE sound
    // A compressed sound of a group that is not loaded.
    CAudioSound* sound = Audio_GetSound(1);
    ASSERT_NE(sound, nullptr);
    sound->m_compressed = true;
    sound->m_group = 1;
    EXPECT_EQ(Audio_PlayInSyncGroup(group, 1), -1);
    sound->m_compressed = false;
    sound->m_group = 0;
    DebugConsole = saved;
    const std::string text = console.Text();
    EXPECT_NE(text.find("Error: no sound exists for soundid 9999\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Error: cannot play uncompressed sounds in a sync group\n"), std::string::npos) << text;
    EXPECT_NE(text.find("snd_b: Audio Group 1 is not loaded\n"), std::string::npos) << text;
    // Nothing plays yet; with the engine switched off the query answers false without asking the engine.
    EXPECT_FALSE(Audio_SyncGroupIsPlaying(group));
    g_bNoAudio = true;
    EXPECT_EQ(Audio_PlayInSyncGroup(group, 9999), -1);
    EXPECT_FALSE(Audio_SyncGroupIsPlaying(group));
    g_bNoAudio = false;
    Audio_DestroySyncGroup(group);
}

TEST_F(AudioRuntime, SyncGroupDebugReplacesTheDebugWord)
{
    g_DebugDisplayFlags = DEBUG_DISPLAY_AUDIO;
    Audio_SyncGroupDebug(0);
    EXPECT_EQ(g_DebugDisplayFlags, 0x20u);
    Audio_SyncGroupDebug(-1);
    EXPECT_EQ(g_DebugDisplayFlags, 0u);
}

TEST_F(AudioRuntime, RecorderDeliversSamplesThroughEvent73)
{
    CDiskAudio disk("AudioRuntime_Recorder.raw");
    const std::string input = disk.Path() + ".in";
    std::vector<int16_t> recorded(16000);
    for (size_t i = 0; i < recorded.size(); ++i)
        recorded[i] = static_cast<int16_t>(5 * i - 30000);
    std::ofstream(input, std::ios::binary)
        .write(reinterpret_cast<const char*>(recorded.data()), std::streamsize(recorded.size() * 2));
    setenv("SDL_DISKAUDIOFILEIN", input.c_str(), 1);
    CDebugConsoleCapture console;
    EXPECT_EQ(Audio_StartRecording(0), -1); // no device listed yet
    EXPECT_EQ(console.m_Text, "audio_start_recording: device 0 not available\n");
    console.Clear();
    EXPECT_EQ(Audio_StartRecording(1), -1);
    EXPECT_EQ(console.m_Text, "audio_start_recording: device 1 out of range\n");
    ASSERT_EQ(Audio_GetRecorderCount(), 1);
    console.Clear();
    EXPECT_EQ(Audio_GetRecorderInfo(1), -1); // one past the list
    EXPECT_EQ(console.m_Text, "audio_get_recorder_info: device 1 no longer attached\n");
    console.Clear();
    EXPECT_EQ(Audio_GetRecorderInfo(-1), -1);
    EXPECT_EQ(console.m_Text, "audio_get_recorder_info: device -1 not available\n");
    console.Clear();
    const int recorder = Audio_StartRecording(0);
    ASSERT_EQ(recorder, 0);
    EXPECT_EQ(console.m_Text, "");
    EXPECT_EQ(Audio_StartRecording(0), -1); // already recording
    EXPECT_EQ(console.m_Text, "audio_start_recording: device 0 already recording\n");
    console.Clear();
    std::vector<uint8_t> got;
    size_t firstEvent = 0;
    for (int i = 0; i < 5000 && got.size() < 8000 * 2; ++i)
    {
        Audio_Tick();
        for (const SPostedAsync& e : TakePosted())
        {
            EXPECT_EQ(e.subType, 73);
            EXPECT_EQ(e.numbers.at("channel_index"), recorder);
            EXPECT_GT(e.numbers.at("data_len"), 3200.0); // more than 0.1 s
            EXPECT_EQ(e.numbers.at("data_len"), static_cast<double>(e.bytes.size()));
            got.insert(got.end(), e.bytes.begin(), e.bytes.end());
            if (firstEvent == 0) firstEvent = got.size() / 2;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_GE(got.size(), 8000u * 2);
    std::vector<int16_t> samples(got.size() / 2);
    std::memcpy(samples.data(), got.data(), samples.size() * 2);
    // The first delivery is the recording from its start; the later ones go on from there.
    EXPECT_EQ(samples[0], recorded[0]);
    for (size_t i = 1; i < std::min<size_t>(firstEvent, 8000); ++i)
        ASSERT_EQ(samples[i], recorded[i - 1]) << i;
    for (size_t i = firstEvent; i < 8000; ++i)
        ASSERT_GE(samples[i], samples[i - 1]) << i;
    console.Clear();
    EXPECT_EQ(Audio_StopRecording(recorder), 0);
    EXPECT_EQ(console.m_Text, "");
    for (int stopped : {recorder, recorder + 1, -1})
    {
        console.Clear();
        EXPECT_EQ(Audio_StopRecording(stopped), -1) << stopped;
        EXPECT_EQ(console.m_Text,
                  "audio_stop_recording : recorder " + std::to_string(stopped) + " is not currently recording\n");
    }
    unsetenv("SDL_DISKAUDIOFILEIN");
    std::remove(input.c_str());
}
} // namespace

namespace
{
// A queue whose drained voice went to another sound queues on a voice of its own again.
// A queue's voice that still holds queued buffers, even before it starts playing, is never given to another sound.
TEST_F(AudioRuntime, QueueVoiceWithBuffersIsNotTakenByAnotherSound)
{
    Audio_SetChannelCount(2); // four voices
    const int queue = Audio_CreatePlayQueue(4, 48000, 0);
    const int buffer = BufferOf(Samples16(480, 1000));
    const int queued = Audio_QueueSound(queue, buffer, 0, 960);
    ASSERT_GE(queued, AUDIO_VOICE_BASE);
    const CAudioVoice* queueVoice = nullptr;
    for (int i = 0; i < Audio_VoiceCount(); ++i)
        if (Audio_VoiceAt(i)->m_voiceId == queued) queueVoice = Audio_VoiceAt(i);
    ASSERT_NE(queueVoice, nullptr);
    const int other = Audio_PlaySimpleSound(2, 1, 0);
    ASSERT_GE(other, AUDIO_VOICE_BASE);
    EXPECT_NE(other, queued);
    EXPECT_EQ(queueVoice->m_voiceId, queued);
    EXPECT_EQ(queueVoice->m_soundId, queue);
    ALint count = 0;
    alGetSourcei(Audio_VoiceSource(queueVoice), AL_BUFFERS_QUEUED, &count);
    EXPECT_EQ(count, 1);
    Audio_FreePlayQueue(queue);
    TakePosted();
    Quit();
    Buffer_Free(buffer);
}

TEST_F(AudioRuntime, DrainedQueueVoiceTakenByAnotherSound)
{
    Audio_SetChannelCount(2); // four voices
    const int queue = Audio_CreatePlayQueue(4, 48000, 0);
    const int buffer = BufferOf(Samples16(480, 1000));
    ASSERT_GE(Audio_QueueSound(queue, buffer, 0, 960), AUDIO_VOICE_BASE);
    Audio_PlaySimpleSound(queue, 0, 0);
    m_al.Mix(1000);
    Audio_Tick();
    TakePosted();
    for (int i = 0; i < 4; ++i)
        Audio_PlaySimpleSound(2, 1, 20); // the drained voice goes to sound 2
    const int again = Audio_QueueSound(queue, buffer, 0, 960);
    EXPECT_EQ(again, -1); // every voice busy at a higher priority: no voice for the queue
    for (int i = 0; i < Audio_VoiceCount(); ++i)
    {
        ALint queued = 0;
        alGetSourcei(Audio_VoiceSource(Audio_VoiceAt(i)), AL_BUFFERS_QUEUED, &queued);
        EXPECT_EQ(queued, 0) << i; // nothing was queued on another sound's voice
    }
    Audio_FreePlayQueue(queue);
    TakePosted();
    Quit();
    Buffer_Free(buffer);
}
} // namespace

namespace
{
// A stream plays its file through the streaming engine; destroying it stops it, and its slot is taken again only
// once the streaming engine has let the record go.
TEST_F(AudioRuntime, StreamPlaysFromItsFileAndIsDestroyed)
{
    CTempSaveArea area;
    const std::vector<uint8_t> ogg = EncodeOgg("AudioRuntime_stream", 1, 48000, 48000);
    CTempSaveArea::Write(area.InGame("music.ogg"), std::string(ogg.begin(), ogg.end()));
    CDebugConsoleCapture console;
    const int stream = Audio_CreateStream("music.ogg");
    ASSERT_EQ(stream, AUDIO_STREAM_BASE);
    EXPECT_EQ(console.m_Text, "create stream " + std::to_string(AUDIO_STREAM_BASE) + "\n");
    EXPECT_EQ(Audio_GetType(stream), 1);
    EXPECT_TRUE(Audio_Exists(stream));
    const int voice = Audio_PlaySimpleSound(stream, 1, 0);
    ASSERT_GE(voice, AUDIO_VOICE_BASE);
    EXPECT_TRUE(Audio_IsPlaying(voice));
    EXPECT_EQ(Audio_DestroyStream(stream), 1);
    EXPECT_EQ(Audio_GetSound(stream), nullptr);
    EXPECT_EQ(Audio_DestroyStream(stream), -1);
    for (int i = 0; i < 2000 && Audio_CreateStream("music.ogg") != stream; ++i)
    {
        Audio_Tick();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_NE(Audio_GetSound(stream), nullptr); // the slot was reused
}

// A stream's file deep in the game folder keeps its whole path, however long, and the stream reads it.
TEST_F(AudioRuntime, StreamKeepsALongPathWhole)
{
    CTempSaveArea area;
    std::string name;
    for (int i = 0; i < 5; ++i)
        name += std::string(230, char('a' + i)) + "/";
    name += "music.ogg";
    const std::vector<uint8_t> ogg = EncodeOgg("AudioRuntime_deep", 1, 48000, 4800);
    CTempSaveArea::Write(area.InGame(name), std::string(ogg.begin(), ogg.end()));
    ASSERT_GT(area.InGame(name).size(), 1100u);
    const int stream = Audio_CreateStream(area.InGame(name).c_str());
    ASSERT_EQ(stream, AUDIO_STREAM_BASE);
    CAudioSound* sound = Audio_GetSound(stream);
    EXPECT_STREQ(sound->m_pFileName, area.InGame(name).c_str());
    Ogg_ReadInfo(sound);
    EXPECT_EQ(sound->m_sampleRate, 48000);
    EXPECT_EQ(sound->m_totalFrames, 4800);
    EXPECT_EQ(Audio_DestroyStream(stream), 1);
}

// A streamed sound of the game file finds its file in the game folder when it is first played, and keeps that path.
TEST_F(AudioRuntime, StreamedSoundResolvesItsFileAtItsFirstPlay)
{
    Quit();
    CTempSaveArea area;
    const std::vector<uint8_t> ogg = EncodeOgg("AudioRuntime_streamed", 1, 48000, 4800);
    CTempSaveArea::Write(area.InGame("theme.ogg"), std::string(ogg.begin(), ogg.end()));
    std::string deep;
    for (int i = 0; i < 5; ++i)
        deep += std::string(230, char('a' + i)) + "/";
    deep += "theme.ogg";
    CTempSaveArea::Write(area.InGame(deep), std::string(ogg.begin(), ogg.end()));
    SGDSound theme = WaveSound("snd_theme", 0, 0, 1), far = WaveSound("snd_far", 0, 0, 1);
    theme.fileName = "theme.ogg";
    far.fileName = deep; // a path past a thousand characters
    Load({theme, far}, {{}});
    const std::string paths[] = {area.InGame("theme.ogg"), area.InGame(deep)};
    for (int i = 0; i < 2; ++i)
    {
        CAudioSound* sound = Audio_Asset(i);
        ASSERT_NE(sound, nullptr);
        ASSERT_TRUE(sound->m_streamed);
        EXPECT_EQ(sound->m_pResolvedPath, nullptr);
        EXPECT_GE(Audio_PlaySimpleSound(i, 0, 0), AUDIO_VOICE_BASE);
        ASSERT_NE(sound->m_pResolvedPath, nullptr) << i;
        EXPECT_EQ(std::string(sound->m_pResolvedPath), paths[i]);
    }
    Audio_StopAll(true);
}

} // namespace
