#include "Files/Sound/Audio_Ogg.h"
#include "tests/Sound/ALTestContext.h"
#include "tests/Sound/OggFixture.h"
#include "support/ConsoleCapture.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>

namespace
{
// A streaming engine of eight channels over the test context, with one sync group of its own.
class OggSyncGroupStates : public ::testing::Test
{
protected:
    void SetUp() override
    {
        alGenSources(8, m_sources);
        m_ogg.Init(4, 8, m_sources, 8);
        m_group = m_ogg.CreateSyncGroup(true);
        ASSERT_GE(m_group, 0);
        m_pGroup = m_ogg.SyncGroup(m_group);
        ASSERT_NE(m_pGroup, nullptr);
    }
    ALint State() const { return Ogg_SourceInt(m_pGroup->m_source, AL_SOURCE_STATE); }
    int32_t Fails()
    {
        CMutexHold hold(m_pGroup->m_pLock);
        return m_pGroup->m_fails;
    }
    // What the engine's update tells of the group's log.
    std::string UpdateText()
    {
        CDebugConsoleCapture console;
        m_ogg.Update(SOggEngineView{});
        return console.m_Text;
    }

    // The context and the sound outlive the engine, whose destruction ends the group's thread.
    CALTestContext m_al;
    std::vector<uint8_t> m_bytes = EncodeOgg("syncstates", 1, 44100, 88200);
    CAudioSound m_sound = MemorySound(m_bytes, 0.5f);
    ALuint m_sources[8] = {};
    COggAudio m_ogg;
    int m_group = -1;
    OggSyncThread* m_pGroup = nullptr;
};

// A group whose source ran dry while it plays is refilled and started again; a second start while it plays is
// refused with a line in its log; a stopped group stays stopped.
TEST_F(OggSyncGroupStates, StarvedGroupRestartsAndAStoppedOneStaysStopped)
{
    m_ogg.PlaySound(-1, &m_sound, false, 1, m_group, 0.0f);
    m_ogg.PlaySyncGroup(m_group);
    ASSERT_TRUE(Test_WaitUntil([this] { return State() == AL_PLAYING; }));
    EXPECT_EQ(Fails(), 0);

    m_ogg.PlaySyncGroup(m_group);
    ASSERT_TRUE(Test_WaitUntil([this] { return m_pGroup->m_log.has; }));
    EXPECT_EQ(UpdateText(), "(0): OggSyncThread already playing, ignoring new play request\n");
    EXPECT_EQ(State(), AL_PLAYING);

    // Both halves mixed at once: the source has nothing left and stops until the group's next pass.
    m_al.Mix(4 * OGG_HALF_BYTES);
    ASSERT_TRUE(Test_WaitUntil([this] { return Fails() == 1; }));
    EXPECT_TRUE(Test_WaitUntil([this] { return State() == AL_PLAYING; }));
    ALint queued = 0;
    alGetSourcei(m_pGroup->m_source, AL_BUFFERS_QUEUED, &queued);
    EXPECT_EQ(queued, 2);

    m_ogg.StopSyncGroup(m_group);
    ASSERT_TRUE(Test_WaitUntil([this] { return State() == AL_STOPPED; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(60)); // a few of the group's passes
    EXPECT_EQ(State(), AL_STOPPED);
    EXPECT_EQ(Fails(), 1);
    alGetSourcei(m_pGroup->m_source, AL_BUFFERS_QUEUED, &queued);
    EXPECT_EQ(queued, 0);
}

// A sound whose stream cannot be opened ends the group: its thread stops, and the engine's next update tells why
// and destroys the group. A missing file, bytes in memory that are no stream and a file that is none each say so.
TEST_F(OggSyncGroupStates, AStreamThatCannotBeOpenedEndsTheGroup)
{
    const std::string dir = std::string(std::getenv("TK_BUILD_DIR")) + "/";
    std::string missing = dir + "no_such_stream.ogg", junkFile = dir + "OggSyncGroupStates_junk.ogg";
    std::ofstream(junkFile, std::ios::binary) << "this is no stream at all";
    std::vector<uint8_t> junk(64, 'x');
    CAudioSound absent, memoryJunk = MemorySound(junk), fileJunk;
    absent.m_streamed = fileJunk.m_streamed = true;
    absent.m_pResolvedPath = missing.data();
    fileJunk.m_pResolvedPath = junkFile.data();
    const std::string notVorbis = std::to_string(OV_ENOTVORBIS);
    const struct
    {
        CAudioSound* sound;
        std::string told;
    } cases[] = {
        {&absent, "Could not open Ogg file " + missing + "\n"},
        {&memoryJunk, "ov_open_callbacks error " + notVorbis + "\n"},
        {&fileJunk, "ov_open error " + notVorbis + "\n"},
    };
    for (const auto& c : cases)
    {
        const int group = m_group;
        OggSyncThread* g = m_ogg.SyncGroup(group);
        ASSERT_NE(g, nullptr);
        m_ogg.PlaySound(-1, &m_sound, false, 1, group, 0.0f);
        m_ogg.PlaySound(-1, c.sound, false, 1, group, 0.0f);
        m_ogg.PlaySyncGroup(group);
        ASSERT_TRUE(Test_WaitUntil([g] { return !g->m_alive.load(); })) << c.told;
        EXPECT_NE(Ogg_SourceInt(g->m_source, AL_SOURCE_STATE), AL_PLAYING) << c.told;
        {
            // The thread let every channel go as it ended, the good stream's too.
            CMutexHold hold(g->m_pLock);
            for (int i = 0; i < g->m_capacity; ++i)
            {
                EXPECT_EQ(g->m_pChannels[i].m_state, OGG_IDLE) << c.told << " channel " << i;
                EXPECT_FALSE(g->m_pChannels[i].m_decoderOpen) << c.told << " channel " << i;
            }
        }
        EXPECT_EQ(UpdateText(), "(" + std::to_string(group) + "): " + c.told + "failed to open stream file!");
        EXPECT_EQ(m_ogg.SyncGroup(group), nullptr) << c.told;
        EXPECT_FALSE(m_ogg.IsSyncGroupPlaying(group)) << c.told;
        m_group = m_ogg.CreateSyncGroup(true); // the freed slot again
        EXPECT_EQ(m_group, group);
    }
    // The file that holds no stream was closed again.
    const std::filesystem::path junkPath = std::filesystem::canonical(junkFile);
    int open = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
    {
        std::error_code error;
        if (std::filesystem::read_symlink(entry.path(), error) == junkPath) ++open;
    }
    EXPECT_EQ(open, 0);
    std::remove(junkFile.c_str());
}

// A sound whose stream cannot be read on lets its channel go: the decoder is closed and the channel is idle and free
// again, and the group's log tells of the read error.
TEST_F(OggSyncGroupStates, AStreamThatCannotBeReadOnLetsItsChannelGo)
{
    std::vector<uint8_t> bytes = EncodeOgg("syncbroken", 1, 44100, 4 * 44100);
    // Pages well past the first blocks the group mixes at its start are broken.
    for (size_t i = bytes.size() / 2; i < bytes.size() * 3 / 4; ++i)
        bytes[i] = static_cast<uint8_t>(i * 131);
    CAudioSound broken = MemorySound(bytes);
    m_ogg.PlaySound(-1, &broken, false, 1, m_group, 0.0f);
    m_ogg.PlaySyncGroup(m_group);
    const SOggChannel& c = m_pGroup->m_pChannels[0];
    auto busy = [this, &c]
    {
        CMutexHold hold(m_pGroup->m_pLock);
        return c.m_busy != 0;
    };
    ASSERT_TRUE(Test_WaitUntil([this] { return State() == AL_PLAYING; }));
    for (int i = 0; i < 100 && busy(); ++i)
    {
        m_al.Mix(OGG_HALF_BYTES / 2); // one half of mono samples
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_FALSE(busy());
    {
        CMutexHold hold(m_pGroup->m_pLock);
        EXPECT_FALSE(c.m_decoderOpen);
        EXPECT_EQ(c.m_state, OGG_IDLE);
        EXPECT_EQ(c.m_buffersPlayed, 0);
    }
    EXPECT_NE(UpdateText().find("ov_read error: "), std::string::npos);
}

// Groups take the lowest free index: a destroyed group's index is taken again before the table grows, and groups
// made later keep their own.
TEST_F(OggSyncGroupStates, GroupsTakeTheLowestFreeIndex)
{
    EXPECT_EQ(m_group, 0);
    EXPECT_EQ(m_ogg.CreateSyncGroup(false), 1);
    EXPECT_EQ(m_ogg.CreateSyncGroup(false), 2);
    OggSyncThread* second = m_ogg.SyncGroup(1);
    m_ogg.DestroySyncGroup(0);
    EXPECT_EQ(m_ogg.SyncGroup(0), nullptr);
    EXPECT_EQ(m_ogg.CreateSyncGroup(true), 0);
    EXPECT_EQ(m_ogg.CreateSyncGroup(true), 3);
    EXPECT_EQ(m_ogg.SyncGroup(1), second);
    for (int i = 0; i < 4; ++i)
    {
        ASSERT_NE(m_ogg.SyncGroup(i), nullptr) << i;
        EXPECT_EQ(m_ogg.SyncGroup(i)->m_groupIndex, i);
        EXPECT_EQ(m_ogg.SyncGroup(i)->m_loop, i != 1 && i != 2) << i;
    }
    EXPECT_EQ(m_ogg.SyncGroup(4), nullptr);
}
} // namespace
