#include "tests/Sound/AudioEngineFixture.h"
#include "tests/Sound/OggFixture.h"
#include "support/TempSaveArea.h"

#include "Files/Sound/Audio_Main.h"
#include "Files/Sound/Audio_Ogg.h"
#include "Files/Sound/Audio_Runtime.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace
{
using AudioStreamVoices = CAudioEngineTest;

ALint VoiceState(int voice)
{
    ALint state = 0;
    alGetSourcei(Audio_VoiceSource(Audio_FindVoice(voice)), AL_SOURCE_STATE, &state);
    return state;
}

// A voice of a stream pauses and resumes through the streaming engine, by its voice id or by its sound's.
TEST_F(AudioStreamVoices, AStreamsVoicePausesAndResumesThroughTheStreamingEngine)
{
    CTempSaveArea area;
    const std::vector<uint8_t> ogg = EncodeOgg("AudioStreamVoices_pause", 1, 48000, 96000);
    CTempSaveArea::Write(area.InGame("loop.ogg"), std::string(ogg.begin(), ogg.end()));
    const int stream = Audio_CreateStream("loop.ogg");
    ASSERT_EQ(stream, AUDIO_STREAM_BASE);
    const int voice = Audio_PlaySimpleSound(stream, 1, 0);
    ASSERT_GE(voice, AUDIO_VOICE_BASE);
    ASSERT_TRUE(Test_WaitUntil([voice] { return VoiceState(voice) == AL_PLAYING; }));
    Audio_PauseSound(voice);
    EXPECT_TRUE(Test_WaitUntil([voice] { return Audio_IsPaused(voice); }));
    Audio_ResumeSound(voice);
    EXPECT_TRUE(Test_WaitUntil([voice] { return VoiceState(voice) == AL_PLAYING; }));
    Audio_PauseSound(stream);
    EXPECT_TRUE(Test_WaitUntil([stream] { return Audio_IsPaused(stream); }));
    Audio_ResumeAll();
    EXPECT_TRUE(Test_WaitUntil([voice] { return VoiceState(voice) == AL_PLAYING; }));
    EXPECT_FALSE(Audio_IsPaused(stream));
    Audio_StopAll(true);
    EXPECT_EQ(Audio_DestroyStream(stream), 1);
}

// A play queue whose voices were remade by a new channel count gets a voice of the new ones at its next buffer.
TEST_F(AudioStreamVoices, PlayQueueGoesOnAfterTheChannelsAreRemade)
{
    const int queue = Audio_CreatePlayQueue(4, 48000, 0);
    const int buffer = Buffer_Create(960, BUFFER_FIXED, 1);
    Buffer_Get(buffer)->m_UsedSize = 960;
    ASSERT_GE(Audio_QueueSound(queue, buffer, 0, 960), AUDIO_VOICE_BASE);
    Audio_SetChannelCount(Audio_SourceCount() == 16 ? 8 : 16);
    EXPECT_EQ(Audio_GetSound(queue)->m_pQueueVoice, nullptr);
    const int voice = Audio_QueueSound(queue, buffer, 0, 960);
    ASSERT_GE(voice, AUDIO_VOICE_BASE);
    ALint queued = 0;
    alGetSourcei(Audio_VoiceSource(Audio_GetSound(queue)->m_pQueueVoice), AL_BUFFERS_QUEUED, &queued);
    EXPECT_EQ(queued, 1);
    EXPECT_EQ(Audio_FreePlayQueue(queue), 1);
    TakePosted();
    Quit();
    Buffer_Free(buffer);
}

// A stream's voice whose stop was asked for may be taken at once by the next stream, which plays it free of the
// emitter the stopped one played on.
TEST_F(AudioStreamVoices, AStoppedStreamsVoiceGoesToTheNextStreamFreeOfItsEmitter)
{
    CTempSaveArea area;
    const std::vector<uint8_t> ogg = EncodeOgg("AudioStreamVoices_taken", 1, 48000, 48000);
    CTempSaveArea::Write(area.InGame("taken.ogg"), std::string(ogg.begin(), ogg.end()));
    const int first = Audio_CreateStream("taken.ogg");
    const int second = Audio_CreateStream("taken.ogg");
    ASSERT_GE(first, AUDIO_STREAM_BASE);
    ASSERT_GE(second, AUDIO_STREAM_BASE);
    const int emitter = Audio_CreateEmitter();
    const int placed = Audio_PlaySound(emitter, first, 1, 0);
    ASSERT_GE(placed, AUDIO_VOICE_BASE);
    CAudioVoice* v = Audio_FindVoice(placed);
    ASSERT_NE(v, nullptr);
    Audio_StopVoice(v, true); // the streaming engine lets it go later
    const int next = Audio_PlaySimpleSound(second, 1, 0);
    ASSERT_GE(next, AUDIO_VOICE_BASE);
    EXPECT_EQ(Audio_FindVoice(next), v);
    EXPECT_EQ(v->m_pEmitter, nullptr);
    const CAudioEmitter* em = Audio_GetEmitter(emitter);
    EXPECT_EQ(std::count(em->voices.begin(), em->voices.end(), v), 0);
    Audio_StopAll(true);
}
} // namespace
