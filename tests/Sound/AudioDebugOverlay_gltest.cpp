// The two audio debug overlays drawn on a real OpenGL device and read back: the mixer's table of live sources (a row
// per playing, paused or stopped source with its columns and queue boxes) and the sync group's channel list.
#include "Graphics/DrawFixture.h"
#include "support/GLTestDevice.h"

#include "Files/Graphics/DebugText.h"
#include "Files/Graphics/Overlay.h"
#include "Files/IO/WindowRecord.h"
#include "Files/Sound/Audio_Ogg.h"
#include "Files/Sound/VUZoviVA/AL.h"
#include "tests/Sound/ALTestContext.h"
#include "tests/Sound/OggFixture.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

namespace
{
constexpr int kSize = 768;
constexpr uint32_t kBlack = 0xFF000000, kWhite = 0xFFFFFFFF;
constexpr uint32_t kRed = 0xFFFF0000;     // the queue box's buffer id and play marker
constexpr uint32_t kOutline = 0x0FF00000; // the faint outline of the source table's text
constexpr uint32_t kPaused = 0xFF00FFFF;  // a paused source's row
constexpr uint32_t kStopped = 0xFF0000FF; // a stopped source's row
// The sync group overlay's channel colours.
constexpr uint32_t kNotStarted = 0xFF00FFFF, kGroupPaused = 0xFFFF0000, kGroupStopped = 0xFFFF00FF;
constexpr uint32_t kAudible = 0xFF00FF00, kSilent = 0xFF0000FF;

// One device for the suite: the debug font made on it stays valid for every test.
class AudioDebugOverlay : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { s_bOpen = s_Device.Open(kSize); }
    static void TearDownTestSuite()
    {
        if (s_bOpen) s_Device.Close();
    }
    void SetUp() override
    {
        ASSERT_TRUE(s_bOpen);
        // The overlays are laid out in window pixels.
        m_savedWidth = g_WindowPixelWidth;
        m_savedHeight = g_WindowPixelHeight;
        g_WindowPixelWidth = g_WindowPixelHeight = kSize;
        GR_D3D_InitStates();
        GR_D3D_ReapplyStates();
        GR_D3D_SetInterpolation(false);
        GR_View_SetWindowMetrics(kSize, kSize, kSize, kSize);
        GR_D3D_SetViewport(0, 0, kSize, kSize);
        GR_D3D_SetView2D(0, 0, kSize, kSize, 0);
        float identity[16];
        Matrix_BuildIdentity(identity);
        GR_D3D_SetMatrix(MATRIX_WORLD, identity);
        ASSERT_TRUE(Start_Frame());
        DebugText_InitFont();
        m_line = DebugText_LineHeight();
    }
    void TearDown() override
    {
        End_Frame(false);
        g_WindowPixelWidth = m_savedWidth;
        g_WindowPixelHeight = m_savedHeight;
    }
    // Draws on a black window; every pixel afterwards, rows from the top.
    template <typename F> std::vector<uint32_t> Drawn(F draw)
    {
        GR_D3D_Clear(kBlack, 0, GR_CLEAR_COLOUR | GR_CLEAR_DEPTH, 1.0f);
        Overlay_Begin2D();
        draw();
        Overlay_End2D();
        GR_Batch_Flush();
        std::vector<uint32_t> rows(size_t(kSize) * kSize);
        glReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
        std::vector<uint32_t> out(rows.size());
        for (int y = 0; y < kSize; ++y)
            std::copy_n(rows.begin() + ptrdiff_t(kSize - 1 - y) * kSize, kSize, out.begin() + ptrdiff_t(y) * kSize);
        return out;
    }
    static uint32_t At(const std::vector<uint32_t>& image, float x, float y)
    {
        return image[size_t(y) * kSize + size_t(x)];
    }
    // How many pixels of the band of rows [y, y + height) have the colour.
    static int CountInBand(const std::vector<uint32_t>& image, float y, float height, uint32_t colour)
    {
        int n = 0;
        for (int row = int(y); row < int(y + height); ++row)
            for (int x = 0; x < kSize; ++x)
                n += image[size_t(row) * kSize + size_t(x)] == colour;
        return n;
    }
    // Where the two images differ: none, or the first pixel that does.
    static std::string Difference(const std::vector<uint32_t>& got, const std::vector<uint32_t>& want)
    {
        for (size_t i = 0; i < got.size(); ++i)
            if (got[i] != want[i])
            {
                char text[96];
                std::snprintf(text, sizeof text, "(%zu, %zu): %08x, expected %08x", i % kSize, i / kSize, got[i],
                              want[i]);
                return text;
            }
        return "";
    }

    static inline CGLTestDevice s_Device;
    static inline bool s_bOpen = false;
    float m_line = 0;
    int32_t m_savedWidth = 0, m_savedHeight = 0;
};

// Each source that is playing, paused or stopped has a row under the two title lines, in its state's colour: source
// id, buffer id (-1 without one), buffers processed and queued, applied gain in 1/65536ths, buffer name ("none"
// without a buffer, "test" for a buffer never named), play position in hex, then a white box 105 pixels apart for
// each queued buffer with its id in red and a red mark at the play position in the buffer being played. A source
// never started has no row.
TEST_F(AudioDebugOverlay, SourceTableRowsAndColumns)
{
    CALTestContext al;
    const std::vector<int16_t> samples(1000, 800);
    const int bytes = int(samples.size() * sizeof(int16_t));
    const ALuint first = al.Buffer(AL_FORMAT_MONO16, samples.data(), bytes);
    const ALuint second = al.Buffer(AL_FORMAT_MONO16, samples.data(), bytes);
    const ALuint still = al.Buffer(AL_FORMAT_MONO16, samples.data(), bytes);
    alBufferName(first, "snd_probe");
    const ALuint queued = al.Source(0, true);
    const ALuint initial = al.Source(still, true);
    const ALuint paused = al.Source(still, true);
    const ALuint stopped = al.Source(0, true);
    const ALuint queue[2] = {first, second};
    alSourceQueueBuffers(queued, 2, queue);
    alSourcef(queued, AL_GAIN, 0.5f);
    alSourcePlay(queued);
    alSourcePlay(paused);
    al.Mix(250);
    alSourcePause(paused);
    alSourceStop(stopped);
    ASSERT_EQ(al.State(queued), AL_PLAYING);
    ASSERT_EQ(al.State(initial), AL_INITIAL);
    ASSERT_EQ(al.State(paused), AL_PAUSED);
    ASSERT_EQ(al.State(stopped), AL_STOPPED);

    const float w3 = DebugText_GetWidth("MMM", 3), w5 = DebugText_GetWidth("MMMMM", 5);
    const float w8 = DebugText_GetWidth("MMMMMMMM", 8);
    const float line = m_line;
    const float boxes = 10 + 4 * w3 + w5 + 3 * w8;
    struct SRow
    {
        uint32_t colour;
        int source, buffer, processed, queued, gain;
        const char* name;
        unsigned position;
    };
    const SRow rows[] = {
        {kWhite, int(queued), int(first), 0, 2, 32768, "snd_probe", 250},
        {kPaused, int(paused), int(still), 0, 0, 65536, "test", 250},
        {kStopped, int(stopped), -1, 0, 0, 65536, "none", 0},
    };
    const std::vector<uint32_t> want = Drawn(
        [&]
        {
            DebugText_Printf(kOutline, kWhite, 10, 100, "Audio Debug!");
            DebugText_Printf(kOutline, kWhite, 10, 100 + line, "Active Sources");
            float y = 100 + 2 * line;
            for (const SRow& r : rows)
            {
                const int columns[] = {r.source, r.buffer, r.processed, r.queued, r.gain};
                for (int k = 0; k < 5; ++k)
                    DebugText_Printf(kOutline, r.colour, 10 + k * w3, y, "%d", columns[k]);
                DebugText_Printf(kOutline, r.colour, 10 + 4 * w3 + w5, y, "%-10s", r.name);
                DebugText_Printf(kOutline, r.colour, 10 + 4 * w3 + w5 + 2 * w8, y, "%08x", r.position);
                y += line;
            }
            const float y0 = 100 + 2 * line;
            DebugText_DrawRect(kWhite, boxes, y0, 100, line);
            DebugText_Printf(0, kRed, boxes + 40, y0, "%d", int(first));
            DebugText_DrawRect(kRed, boxes + 25, y0, 1, line); // 250 of 1000 frames
            DebugText_DrawRect(kWhite, boxes + 105, y0, 100, line);
            DebugText_Printf(0, kRed, boxes + 145, y0, "%d", int(second));
        });
    const std::vector<uint32_t> got = Drawn(&AL_DrawDebugOverlay);
    EXPECT_EQ(Difference(got, want), "");

    // The queue boxes on their own: inside, the mark, the gap between them and the end of the second.
    const float middle = 100 + 2.5f * line;
    EXPECT_EQ(At(got, boxes + 5, middle), kWhite);
    EXPECT_EQ(At(got, boxes + 25, middle), kRed);
    EXPECT_EQ(At(got, boxes + 102, middle), kBlack);
    EXPECT_EQ(At(got, boxes + 110, middle), kWhite);
    EXPECT_EQ(At(got, boxes + 207, middle), kBlack);
    // Three rows in their colours, none for the source never started.
    EXPECT_GT(CountInBand(got, 100 + 3 * line, line, kPaused), 0);
    EXPECT_GT(CountInBand(got, 100 + 4 * line, line, kStopped), 0);
    EXPECT_EQ(CountInBand(got, 100 + 5 * line, 2 * line, kWhite) + CountInBand(got, 100 + 5 * line, 2 * line, kPaused),
              0);

    // Without a current context nothing is drawn.
    alcMakeContextCurrent(nullptr);
    const std::vector<uint32_t> none = Drawn(&AL_DrawDebugOverlay);
    EXPECT_EQ(CountInBand(none, 0, float(kSize), kBlack), kSize * kSize);
    alcMakeContextCurrent(al.Context());
}

template <typename F> bool WaitFor(F condition)
{
    for (int i = 0; i < 5000; ++i)
    {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return condition();
}

// The sync group overlay: a title with the group count, the group shown, its channels and its failures; a white box
// 105 pixels apart for each buffer queued on the group's source, the first with a mark at the play position, and the
// count after them; then a line per channel of the group (not one more) in a colour for the source's state: not
// started, paused, stopped, or playing (green for a sound above a hundredth of full gain, blue for a quieter sound
// or none). Nothing is drawn while no group is shown; a group shown that is gone leaves only the count.
TEST_F(AudioDebugOverlay, SyncGroupChannelsAndQueue)
{
    CALTestContext al;
    std::vector<uint8_t> bytes = EncodeOgg("overlay", 1, 44100, 44100);
    char nameLoud[] = "snd_loud", nameQuiet[] = "snd_quiet";
    // A gain up to 0.01 shows as silent: the quiet sound sits on that edge.
    CAudioSound loud = MemorySound(bytes, 0.5f), quiet = MemorySound(bytes, 0.01f);
    loud.m_pName = nameLoud;
    quiet.m_pName = nameQuiet;
    ALuint sources[8];
    alGenSources(8, sources);
    COggAudio ogg;
    ogg.Init(4, 8, sources, 8); // a group has two channels
    const std::vector<uint32_t> off = Drawn([&] { ogg.DrawDebug(); });
    EXPECT_EQ(CountInBand(off, 0, float(kSize), kBlack), kSize * kSize);
    const int group = ogg.CreateSyncGroup(true);
    ASSERT_EQ(group, 0);
    OggSyncThread* g = ogg.SyncGroup(group);
    ASSERT_EQ(g->m_capacity, 2);
    ASSERT_EQ(ogg.PlaySound(-1, &loud, false, 1, group, 0.0f), 0);
    ASSERT_EQ(ogg.PlaySound(-1, &quiet, false, 1, group, 0.0f), 1);
    ogg.SetDebugGroup(group);
    const float line = m_line, channels = 100 + 4 * line;

    const std::vector<uint32_t> before = Drawn([&] { ogg.DrawDebug(); });
    const std::vector<uint32_t> title = Drawn(
        [&]
        {
            DebugText_Printf(kBlack, kWhite, 10, 100, "Audio Sync Count 1 Debug 0, 2 channels, 0 fails");
            DebugText_Printf(kBlack, kWhite, 10, 100 + 2 * line, "0 buffers queued");
        });
    for (float y : {100.0f, 100 + 2 * line})
        for (int x = 0; x < kSize; ++x)
            EXPECT_EQ(At(before, float(x), y + 7), At(title, float(x), y + 7)) << x << ", " << y;
    EXPECT_GT(CountInBand(before, channels, line, kNotStarted), 0);
    EXPECT_GT(CountInBand(before, channels + line, line, kNotStarted), 0);
    EXPECT_EQ(CountInBand(before, channels + 2 * line, 2 * line, kBlack), 2 * int(line) * kSize);

    ogg.PlaySyncGroup(group);
    ASSERT_TRUE(WaitFor(
        [&]
        {
            ALint queued = 0, state = 0;
            alGetSourcei(g->m_source, AL_BUFFERS_QUEUED, &queued);
            alGetSourcei(g->m_source, AL_SOURCE_STATE, &state);
            return queued == 2 && state == AL_PLAYING;
        }));
    const std::vector<uint32_t> playing = Drawn([&] { ogg.DrawDebug(); });
    const float middle = 100 + 2.5f * line;
    EXPECT_EQ(At(playing, 10, middle), kSilent); // the mark at the start of the first buffer
    EXPECT_EQ(At(playing, 15, middle), kWhite);
    EXPECT_EQ(At(playing, 112, middle), kBlack);
    EXPECT_EQ(At(playing, 120, middle), kWhite);
    EXPECT_EQ(At(playing, 217, middle), kBlack);
    const std::vector<uint32_t> count =
        Drawn([&] { DebugText_Printf(kBlack, kWhite, 220, 100 + 2 * line, "2 buffers queued"); });
    for (int x = 220; x < kSize; ++x)
        EXPECT_EQ(At(playing, float(x), middle), At(count, float(x), middle)) << x;
    EXPECT_GT(CountInBand(playing, channels, line, kAudible), 0);
    EXPECT_EQ(CountInBand(playing, channels, line, kSilent), 0);
    EXPECT_GT(CountInBand(playing, channels + line, line, kSilent), 0);
    EXPECT_EQ(CountInBand(playing, channels + line, line, kAudible), 0);

    // Played on inside its first buffer, the group's mark stands at its place in that buffer.
    al.Mix(4096);
    ALint offset = 0;
    alGetSourcei(g->m_source, AL_SAMPLE_OFFSET, &offset);
    ASSERT_GT(offset, 1000);
    ASSERT_LT(offset, OGG_HALF_BYTES / 2);
    const std::vector<uint32_t> moved = Drawn([&] { ogg.DrawDebug(); });
    int mark = -1;
    for (int x = 10; x < 110 && mark < 0; ++x)
        if (At(moved, float(x), middle) == kSilent) mark = x;
    EXPECT_NEAR(mark, 10 + 0.012207031f * float(offset), 1.5f);
    EXPECT_EQ(At(moved, 10, middle), kWhite);

    ogg.PauseSyncGroup(group);
    ASSERT_TRUE(WaitFor(
        [&]
        {
            ALint state = 0;
            alGetSourcei(g->m_source, AL_SOURCE_STATE, &state);
            return state == AL_PAUSED;
        }));
    const std::vector<uint32_t> paused = Drawn([&] { ogg.DrawDebug(); });
    for (int i = 0; i < 2; ++i)
        EXPECT_GT(CountInBand(paused, channels + i * line, line, kGroupPaused), 0) << i;

    alSourceStop(g->m_source);
    const std::vector<uint32_t> stopped = Drawn([&] { ogg.DrawDebug(); });
    for (int i = 0; i < 2; ++i)
        EXPECT_GT(CountInBand(stopped, channels + i * line, line, kGroupStopped), 0) << i;

    ogg.StopSyncGroup(group);
    ogg.DestroySyncGroup(group);
    const std::vector<uint32_t> gone = Drawn([&] { ogg.DrawDebug(); });
    const std::vector<uint32_t> countOnly =
        Drawn([&] { DebugText_Printf(kBlack, kWhite, 10, 100, "Audio Sync Count 1"); });
    EXPECT_EQ(Difference(gone, countOnly), "");
}
} // namespace
