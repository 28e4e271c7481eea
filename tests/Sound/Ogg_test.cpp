#include "Files/Sound/Audio_Ogg.h"
#include "tests/Sound/ALTestContext.h"
#include "tests/Sound/OggFixture.h"
#include "support/ConsoleCapture.h"

#include <chrono>
#include <cstring>
#include <thread>

namespace
{
template <typename F> bool WaitFor(F condition)
{
    for (int i = 0; i < 5000; ++i)
    {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return condition();
}

// The whole stream decoded in one go: the reference every streamed block is compared with.
std::vector<int16_t> Decoded(CAudioSound sound)
{
    const ALuint buffer = DecompressOgg(&sound);
    EXPECT_NE(buffer, 0u);
    alBufferSetOwned(buffer);
    const ALbuffer* b = AL_FindBuffer(AL_CurrentContext(), buffer);
    const int16_t* pcm = reinterpret_cast<const int16_t*>(b->data);
    return std::vector<int16_t>(pcm, pcm + b->size / 2);
}

const int16_t* BufferSamples(ALuint buffer, int* count)
{
    const ALbuffer* b = AL_FindBuffer(AL_CurrentContext(), buffer);
    *count = b->size / 2;
    return reinterpret_cast<const int16_t*>(b->data);
}

// A streaming engine of four workers with one channel each over sources of the test context.
struct CStreaming
{
    CStreaming()
    {
        alGenSources(4, sources);
        ogg.Init(4, 4, sources, 4);
    }
    ~CStreaming() { ogg.Unsuspend(); }
    // Lets the worker of the channel finish the pass that took its last command, then holds every worker so that
    // the test can read the channels (Resume lets them go on).
    void Settle(int channel)
    {
        COggThread* w = ogg.Worker(channel);
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(WaitFor(
            [w, channel]
            {
                CMutexHold hold(w->m_pLock);
                return w->m_pChannels[channel / 4].m_pending == 0;
            }));
        ogg.Suspend(); // returns once every live worker has begun a new pass
    }
    void Resume() { ogg.Unsuspend(); }
    ALint State(int channel)
    {
        ALint v = 0;
        alGetSourcei(sources[channel], AL_SOURCE_STATE, &v);
        return v;
    }

    ALuint sources[4] = {};
    COggAudio ogg;
};

TEST(OggStreaming, DecompressSizesByTheStreamsChannelsAndRefusesMoreThanTwo)
{
    CALTestContext al;
    for (int channels : {1, 2, 3})
    {
        std::vector<uint8_t> bytes = EncodeOgg("decompress" + std::to_string(channels), channels, 22050, 5000);
        CAudioSound sound = MemorySound(bytes);
        std::string name = "snd_d" + std::to_string(channels);
        sound.m_pName = name.data();
        Ogg_ReadInfo(&sound);
        EXPECT_EQ(sound.m_channels, channels);
        EXPECT_EQ(sound.m_sampleRate, 22050);
        EXPECT_EQ(sound.m_totalFrames, 5000);
        EXPECT_NEAR(sound.m_length, 5000.0 / 22050, 1e-6);
        CDebugConsoleCapture console;
        const ALuint buffer = DecompressOgg(&sound);
        const std::string told = "Decoding ogg " + name + " ...\n";
        if (channels > 2)
        {
            EXPECT_EQ(buffer, 0u);
            EXPECT_EQ(console.m_Text, told + "Ogg snd_d3 has 3 channels: only mono and stereo can be decoded\n");
            continue;
        }
        EXPECT_EQ(console.m_Text, told); // the whole stream, as long as its header says
        ASSERT_NE(buffer, 0u);
        alBufferSetOwned(buffer);
        ALint v = 0;
        alGetBufferi(buffer, AL_SIZE, &v);
        EXPECT_EQ(v, 5000 * 2 * channels);
        alGetBufferi(buffer, AL_CHANNELS, &v);
        EXPECT_EQ(v, channels);
    }
}

// A stop ends a playing stream at once: its source stops with nothing left queued, and the channel is free again.
// The stream's first page with the sample rate of its identification header replaced, its checksum made anew.
std::vector<uint8_t> WithRate(std::vector<uint8_t> bytes, uint32_t rate)
{
    // The identification packet is alone on the first page: 27 header bytes, one lacing value, then the packet.
    EXPECT_EQ(std::memcmp(bytes.data() + 29, "vorbis", 6), 0);
    const size_t pageSize = 27 + bytes[26] + bytes[27];
    std::memcpy(bytes.data() + 40, &rate, 4);
    std::memset(bytes.data() + 22, 0, 4);
    uint32_t crc = 0;
    for (size_t i = 0; i < pageSize; ++i)
    {
        crc ^= uint32_t(bytes[i]) << 24;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x80000000u) != 0 ? (crc << 1) ^ 0x04c11db7u : crc << 1;
    }
    std::memcpy(bytes.data() + 22, &crc, 4);
    return bytes;
}

// A stream's length is its frames over the rate its header gives, down to the lowest rate there is.
TEST(OggStreaming, LengthIsTheFramesOverTheRateOfTheHeader)
{
    const std::vector<uint8_t> encoded = EncodeOgg("rates", 1, 8000, 4000);
    for (uint32_t rate : {1u, 2u, 8000u})
    {
        std::vector<uint8_t> bytes = WithRate(encoded, rate);
        CAudioSound sound = MemorySound(bytes);
        Ogg_ReadInfo(&sound);
        EXPECT_EQ(sound.m_sampleRate, static_cast<int32_t>(rate));
        EXPECT_EQ(sound.m_totalFrames, 4000);
        EXPECT_FLOAT_EQ(sound.m_length, 4000.0f / static_cast<float>(rate)) << rate;
    }
}

TEST(OggStreaming, StopEndsAPlayingStreamWithItsQueueEmptied)
{
    CALTestContext al;
    std::vector<uint8_t> bytes = EncodeOgg("stopped", 1, 44100, 88200);
    CAudioSound sound = MemorySound(bytes);
    CStreaming s;
    s.ogg.PlaySound(2, &sound, true, 1, -1, 0.0f);
    ASSERT_TRUE(WaitFor([&s] { return s.State(2) == AL_PLAYING; }));
    ALint queued = 0;
    alGetSourcei(s.sources[2], AL_BUFFERS_QUEUED, &queued);
    EXPECT_EQ(queued, 2);
    s.ogg.StopSound(2);
    s.Settle(2);
    EXPECT_EQ(s.State(2), AL_STOPPED);
    alGetSourcei(s.sources[2], AL_BUFFERS_QUEUED, &queued);
    EXPECT_EQ(queued, 0);
    SOggChannel* c = s.ogg.FindChannel(2, -1);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->m_state, OGG_IDLE);
    s.Resume();
}

// A streamed sound whose file was never found is refused with its name on the debug console, in or out of a group.
TEST(OggStreaming, StreamedSoundWithoutItsFileIsRefused)
{
    CALTestContext al;
    CStreaming s;
    CAudioSound sound;
    char name[] = "snd_far";
    sound.m_pName = name;
    sound.m_streamed = true;
    for (int group : {-1, 0})
    {
        CDebugConsoleCapture console;
        EXPECT_EQ(s.ogg.PlaySound(1, &sound, false, 1, group, 0.0f), -1) << group;
        EXPECT_EQ(console.m_Text, "COggAudio::PlaySound- could not find audio file for sound snd_far\n");
    }
    EXPECT_EQ(s.ogg.Worker(1), nullptr); // no worker started for it
}

// Bytes that are no Ogg stream decode to no buffer and say so under the sound's name (none shows as empty).
TEST(OggStreaming, DecompressOfNoStreamIsReported)
{
    CALTestContext al;
    std::vector<uint8_t> bytes(4096, 0x5A);
    CAudioSound sound = MemorySound(bytes);
    char name[] = "snd_bad";
    for (char* given : {name, static_cast<char*>(nullptr)})
    {
        sound.m_pName = given;
        CDebugConsoleCapture console;
        EXPECT_EQ(DecompressOgg(&sound), 0u);
        const std::string shown = given != nullptr ? given : "";
        EXPECT_EQ(console.m_Text.rfind("Decoding ogg " + shown + " ...\nError ", 0), 0u) << console.m_Text;
        EXPECT_TRUE(console.Contains(" opening ogg stream for " + shown + "\n")) << console.m_Text;
    }
    sound.m_compressedLength = 0;
    CDebugConsoleCapture console;
    EXPECT_EQ(DecompressOgg(&sound), 0u);
    EXPECT_EQ(console.m_Text, ""); // nothing to decode: not even tried
}
} // namespace

namespace
{
// Mixes one block and waits until the worker has put back every buffer the block finished.
// One block mixed, then the worker given time to take back the finished buffer and queue it again refilled (both
// buffers queued), so a loaded machine never lets the source run dry.
void MixAndRefill(CALTestContext& al, ALuint source)
{
    al.Mix(1024);
    EXPECT_TRUE(WaitFor(
        [source]
        {
            ALint processed = 1, queued = 0;
            alGetSourcei(source, AL_BUFFERS_PROCESSED, &processed);
            alGetSourcei(source, AL_BUFFERS_QUEUED, &queued);
            return processed == 0 && queued == 2;
        }));
}

TEST(OggStreaming, LoopingStreamShorterThanABufferWrapsInsideItAndKeepsPlaying)
{
    CALTestContext al;
    std::vector<uint8_t> bytes = EncodeOgg("short_loop", 1, 44100, 3000); // 6000 bytes, under 16 KB
    CAudioSound sound = MemorySound(bytes);
    const std::vector<int16_t> pcm = Decoded(sound);
    ASSERT_EQ(pcm.size(), 3000u);
    {
        CStreaming s;
        EXPECT_EQ(s.ogg.PlaySound(0, &sound, true, 1, -1, 0.0f), 0);
        ASSERT_TRUE(WaitFor([&s] { return s.State(0) == AL_PLAYING; }));
        s.Settle(0);
        SOggChannel* c = s.ogg.FindChannel(0, -1);
        int count = 0;
        const int16_t* block = BufferSamples(c->m_buffers[0], &count);
        ASSERT_EQ(count, 8192);
        for (int i = 0; i < count; ++i)
            ASSERT_EQ(block[i], pcm[i % 3000]) << i;

        s.Resume();
        for (int i = 0; i < 30; ++i)
            MixAndRefill(al, s.sources[0]);
        s.ogg.Suspend();
        EXPECT_EQ(s.State(0), AL_PLAYING);
        EXPECT_EQ(c->m_state, OGG_LOOPING);
        EXPECT_GE(c->m_buffersPlayed, 3);
    }
}

TEST(OggStreaming, SeekOnAPausedStreamLeavesItPausedAtTheNewPosition)
{
    CALTestContext al;
    std::vector<uint8_t> bytes = EncodeOgg("seek", 1, 44100, 88200);
    CAudioSound sound = MemorySound(bytes);
    const std::vector<int16_t> pcm = Decoded(sound);
    CStreaming s;
    s.ogg.PlaySound(1, &sound, false, 1, -1, 0.0f);
    ASSERT_TRUE(WaitFor([&s] { return s.State(1) == AL_PLAYING; }));
    s.ogg.PauseSound(1);
    EXPECT_EQ(s.State(1), AL_PAUSED);
    s.ogg.SetPosition(1, 1.0f);
    s.Settle(1);
    EXPECT_EQ(s.State(1), AL_PAUSED);
    SOggChannel* c = s.ogg.FindChannel(1, -1);
    int count = 0;
    const int16_t* block = BufferSamples(c->m_buffers[0], &count);
    ASSERT_EQ(count, 8192);
    for (int i = 0; i < count; ++i)
        ASSERT_EQ(block[i], pcm[44100 + i]) << i;
    s.ogg.ResumeSound(1);
    EXPECT_EQ(s.State(1), AL_PLAYING);
}

TEST(OggStreaming, StreamPausedBeforeItsStartBeginsPaused)
{
    CALTestContext al;
    std::vector<uint8_t> bytes = EncodeOgg("start_paused", 1, 44100, 20000);
    CAudioSound sound = MemorySound(bytes);
    CStreaming s;
    s.ogg.Suspend(); // hold the workers so the start stays pending
    s.ogg.PlaySound(2, &sound, false, 1, -1, 0.0f);
    s.ogg.PauseSound(2);
    s.ogg.Unsuspend();
    s.Settle(2);
    EXPECT_EQ(s.State(2), AL_PAUSED);
}

// A source that a looping plain voice left looping streams once through: the stream's queue does not loop.
TEST(OggStreaming, StreamOnASourceLeftLoopingDoesNotLoopItsQueue)
{
    CALTestContext al;
    std::vector<uint8_t> bytes = EncodeOgg("left_looping", 1, 44100, 20000);
    CAudioSound sound = MemorySound(bytes);
    CStreaming s;
    alSourcei(s.sources[3], AL_LOOPING, AL_TRUE);
    s.ogg.PlaySound(3, &sound, false, 1, -1, 0.0f);
    ASSERT_TRUE(WaitFor([&s] { return s.State(3) == AL_PLAYING; }));
    s.Settle(3);
    ALint looping = -1;
    alGetSourcei(s.sources[3], AL_LOOPING, &looping);
    EXPECT_EQ(looping, AL_FALSE);
    s.Resume();
}

TEST(OggStreaming, EndedStreamReleasesItsVoiceAtTheNextUpdate)
{
    CALTestContext al;
    std::vector<uint8_t> bytes = EncodeOgg("one_shot", 2, 44100, 6000);
    CAudioSound sound = MemorySound(bytes);
    CStreaming s;
    s.ogg.PlaySound(3, &sound, false, 1, -1, 0.0f);
    ASSERT_TRUE(WaitFor([&s] { return s.State(3) == AL_PLAYING; }));
    SOggChannel* c = s.ogg.FindChannel(3, -1);
    for (int i = 0; i < 10; ++i)
        al.Mix(1024);
    COggThread* w = s.ogg.Worker(3);
    ASSERT_TRUE(WaitFor(
        [w, c]
        {
            CMutexHold hold(w->m_pLock);
            return c->m_busy == 0;
        }));
    EXPECT_EQ(c->m_state, OGG_IDLE);

    static std::vector<int> released;
    released.clear();
    SOggEngineView view;
    view.voiceCount = 4;
    view.voiceIsActiveStream = [](int voice) { return voice == 3; };
    view.releaseVoice = [](int voice) { released.push_back(voice); };
    s.ogg.Update(view);
    EXPECT_EQ(released, std::vector<int>{3});
    // A stop for a channel whose stream already ended changes nothing.
    s.ogg.StopSound(3);
    s.Settle(3);
    EXPECT_EQ(c->m_state, OGG_IDLE);
}

TEST(OggStreaming, SuspendWaitsOnlyForLiveWorkers)
{
    CALTestContext al;
    std::vector<uint8_t> bytes = EncodeOgg("suspend", 1, 44100, 4000);
    CAudioSound sound = MemorySound(bytes);
    CStreaming s;
    s.ogg.PlaySound(0, &sound, true, 1, -1, 0.0f);
    s.ogg.PlaySound(1, &sound, true, 1, -1, 0.0f);
    COggThread* ended = s.ogg.Worker(1);
    {
        CMutexHold hold(ended->m_pLock);
        ended->m_quit = true;
    }
    ASSERT_TRUE(WaitFor([ended] { return !ended->m_alive; }));
    CDebugConsoleCapture console;
    s.ogg.Suspend(); // would spin for ever on the ended worker
    EXPECT_TRUE(s.ogg.Worker(0)->m_suspended);
    // Each started worker is told as held, by its first channel; workers never started are not.
    EXPECT_EQ(console.m_Text, "Ogg thread 0 suspended\nOgg thread 1 suspended\n");
    s.ogg.Unsuspend();
}

TEST(OggSyncGroups, TwoStreamsStaySampleLocked)
{
    CALTestContext al;
    std::vector<uint8_t> bytes = EncodeOgg("sync", 1, 44100, 88200);
    CAudioSound first = MemorySound(bytes, 0.5f), second = MemorySound(bytes, 0.5f);
    const std::vector<int16_t> pcm = Decoded(first);
    ALuint sources[8];
    alGenSources(8, sources);
    COggAudio ogg;
    ogg.Init(4, 8, sources, 8); // groups get a channel per engine channel of a worker: two
    const int group = ogg.CreateSyncGroup(true);
    ASSERT_EQ(group, 0);
    OggSyncThread* g = ogg.SyncGroup(group);
    EXPECT_EQ(ogg.PlaySound(-1, &first, false, 1, group, 0.0f), 0);
    EXPECT_EQ(ogg.PlaySound(-1, &second, false, 1, group, 0.0f), 1);
    {
        CDebugConsoleCapture console;
        EXPECT_EQ(ogg.PlaySound(-1, &second, false, 1, group, 0.0f), 2); // refused: the group is full
        EXPECT_EQ(console.m_Text, "Too many sounds added to sync group, not adding this one.\n");
    }
    ogg.PlaySyncGroup(group);
    EXPECT_TRUE(ogg.IsSyncGroupPlaying(group));
    auto queuedBack = [g](int64_t frames)
    {
        ALint queued = 0;
        alGetSourcei(g->m_source, AL_BUFFERS_QUEUED, &queued);
        return g->m_framesReported == frames && queued == 2;
    };
    // Each block is both halves of the one stream at half gain: the stream itself, give or take one.
    auto lockedAt = [&pcm](const int16_t* block, int64_t frame)
    {
        for (int i = 0; i < 8192; ++i)
            if (std::abs(block[i] - pcm[size_t(frame + i)]) > 1) return false;
        return true;
    };
    ASSERT_TRUE(WaitFor([&] { return queuedBack(16384); }));
    int count = 0;
    EXPECT_TRUE(lockedAt(BufferSamples(g->m_buffers[0], &count), 0));
    EXPECT_TRUE(lockedAt(BufferSamples(g->m_buffers[1], &count), 8192));

    for (int i = 0; i < 10 && !queuedBack(3 * 8192); ++i)
        al.Mix(1024);
    ASSERT_TRUE(WaitFor([&] { return queuedBack(3 * 8192); }));
    EXPECT_TRUE(lockedAt(BufferSamples(g->m_buffers[0], &count), 2 * 8192));
    EXPECT_GT(ogg.GetSyncGroupPosition(group), 0.0);
    ogg.StopSyncGroup(group);
    EXPECT_FALSE(ogg.IsSyncGroupPlaying(group));
    ogg.DestroySyncGroup(group);
    EXPECT_EQ(ogg.SyncGroup(group), nullptr);
}
// A silent stream of a group is not decoded while it stays silent; heard again, it goes on from the group's position,
// not from where its decoding stopped.
TEST(OggSyncGroups, AStreamHeardAgainCatchesUpWithTheGroup)
{
    CALTestContext al;
    std::vector<uint8_t> bytes = EncodeOgg("sync", 1, 44100, 88200);
    CAudioSound first = MemorySound(bytes, 0.5f), second = MemorySound(bytes, 0.0f);
    const std::vector<int16_t> pcm = Decoded(first);
    ALuint sources[8];
    alGenSources(8, sources);
    COggAudio ogg;
    ogg.Init(4, 8, sources, 8);
    const int group = ogg.CreateSyncGroup(true);
    OggSyncThread* g = ogg.SyncGroup(group);
    ASSERT_NE(g, nullptr);
    ogg.PlaySound(-1, &first, false, 1, group, 0.0f);
    ogg.PlaySound(-1, &second, false, 1, group, 0.0f);
    ogg.PlaySyncGroup(group);
    auto queuedBack = [g](int64_t frames)
    {
        ALint queued = 0;
        alGetSourcei(g->m_source, AL_BUFFERS_QUEUED, &queued);
        return g->m_framesReported == frames && queued == 2;
    };
    ASSERT_TRUE(WaitFor([&] { return queuedBack(16384); }));
    second.m_gain = 0.5f; // fades in over the next block, from the group's frame 16384
    for (int i = 0; i < 10 && !queuedBack(3 * 8192); ++i)
        al.Mix(1024);
    ASSERT_TRUE(WaitFor([&] { return queuedBack(3 * 8192); }));
    int count = 0;
    const int16_t* block = BufferSamples(g->m_buffers[0], &count);
    ASSERT_EQ(count, 8192);
    for (int i = 0; i < count; ++i)
    {
        const float expected = static_cast<float>(pcm[size_t(16384 + i)]) * (0.5f + 0.5f * float(i) / float(count));
        ASSERT_LE(std::abs(block[i] - expected), 2.0f) << i;
    }
    ogg.StopSyncGroup(group);
    ogg.DestroySyncGroup(group);
}

// A sync group pauses and resumes as a whole on its own source, and a second pause or resume changes nothing.
TEST(OggSyncGroups, PauseAndResumeActOnTheGroupsSource)
{
    CALTestContext al;
    std::vector<uint8_t> bytes = EncodeOgg("sync", 1, 44100, 88200);
    CAudioSound first = MemorySound(bytes, 0.5f);
    ALuint sources[8];
    alGenSources(8, sources);
    COggAudio ogg;
    ogg.Init(4, 8, sources, 8);
    const int group = ogg.CreateSyncGroup(true);
    OggSyncThread* g = ogg.SyncGroup(group);
    ASSERT_NE(g, nullptr);
    ogg.PlaySound(-1, &first, false, 1, group, 0.0f);
    ogg.PlaySyncGroup(group);
    auto stateIs = [g](ALint wanted)
    { return WaitFor([g, wanted] { return Ogg_SourceInt(g->m_source, AL_SOURCE_STATE) == wanted; }); };
    ASSERT_TRUE(stateIs(AL_PLAYING));
    for (int twice = 0; twice < 2; ++twice)
    {
        ogg.PauseSyncGroup(group);
        EXPECT_TRUE(stateIs(AL_PAUSED)) << twice;
    }
    for (int twice = 0; twice < 2; ++twice)
    {
        ogg.ResumeSyncGroup(group);
        EXPECT_TRUE(stateIs(AL_PLAYING)) << twice;
    }
    ogg.StopSyncGroup(group);
    ogg.DestroySyncGroup(group);
}

// Sounds added to a group wait for its start, however many of its passes go by first: a group started on a later
// frame plays them.
TEST(OggSyncGroups, SoundsAddedBeforeALaterStartPlay)
{
    CALTestContext al;
    std::vector<uint8_t> bytes = EncodeOgg("sync", 1, 44100, 88200);
    CAudioSound first = MemorySound(bytes, 0.5f), second = MemorySound(bytes, 0.5f);
    const std::vector<int16_t> pcm = Decoded(first);
    ALuint sources[8];
    alGenSources(8, sources);
    COggAudio ogg;
    ogg.Init(4, 8, sources, 8);
    const int group = ogg.CreateSyncGroup(true);
    OggSyncThread* g = ogg.SyncGroup(group);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(ogg.PlaySound(-1, &first, false, 1, group, 0.0f), 0);
    EXPECT_EQ(ogg.PlaySound(-1, &second, false, 1, group, 0.0f), 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(100)); // several passes of the group's thread
    ogg.PlaySyncGroup(group);
    ASSERT_TRUE(WaitFor(
        [g]
        {
            ALint queued = 0;
            alGetSourcei(g->m_source, AL_BUFFERS_QUEUED, &queued);
            return g->m_framesReported == 16384 && queued == 2;
        }));
    EXPECT_EQ(g->m_pChannels[0].m_pSound, &first);
    EXPECT_EQ(g->m_pChannels[1].m_pSound, &second);
    int count = 0;
    const int16_t* block = BufferSamples(g->m_buffers[0], &count);
    ASSERT_EQ(count, 8192);
    for (int i = 0; i < count; ++i)
        ASSERT_LE(std::abs(block[i] - pcm[size_t(i)]), 1) << i; // both halves at half gain: the stream itself
    ogg.StopSyncGroup(group);
    ogg.DestroySyncGroup(group);
}

// An error some other call left on the context before a stream starts is not reported as the stream's.
TEST(OggStreaming, AnErrorLeftBeforeAStreamStartsIsNotBlamedOnIt)
{
    CALTestContext al;
    std::vector<uint8_t> bytes = EncodeOgg("stale_error", 1, 44100, 20000);
    CAudioSound sound = MemorySound(bytes);
    CStreaming s;
    s.ogg.Suspend(); // hold the workers so the error is there when the start comes through
    s.ogg.PlaySound(0, &sound, false, 1, -1, 0.0f);
    alSourcef(s.sources[1], AL_PITCH, -1.0f); // refused: the error waits on the context
    s.ogg.Unsuspend();
    s.Settle(0);
    EXPECT_EQ(s.State(0), AL_PLAYING);
    COggThread* w = s.ogg.Worker(0);
    {
        CMutexHold hold(w->m_pLock);
        EXPECT_FALSE(w->m_log.has) << w->m_log.text;
    }
    s.Resume();
}
} // namespace
