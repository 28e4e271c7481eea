// The profiler on the test clock: the call tree, overhead taken out, the dump file line by line, the dump interval,
// pausing, the debugger stream and sections while profiling is off.
#include "Files/Code/Builtins.h"
#include "Files/Debug/Profiler.h"
#include "Files/Runner/CodeLink.h"
#include "Files/Support/Time.h"
#include "support/ConsoleCapture.h"
#include "support/TempSaveArea.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <vector>

namespace
{
// Drives the global profiler with a hand-moved clock so that durations come out exact, then checks
// the node tree, the text dump and the debugger bytes. A frame runs from BeginFrame to EndFrame;
// FrameStart and FrameEnd bracket the step inside it, so time spent after FrameEnd counts for the
// frame but not for the step. Push and Pop nest a section under the one currently open. The
// profiler, the built-in table and the code chunk are globals, so the fixture shuts the profiler
// down after each test and the chunk is put back by hand.
TK_BUILTIN(NoBuiltin) {}

class ProfilerTest : public testing::Test
{
protected:
    // A readStep of 0 keeps the clock still while it is read, so that just the explicit additions
    // to now count as elapsed time.
    void SetUp() override
    {
        m_clock.now = 1000000000;
        m_clock.readStep = 0;
        Time_SetTestClock(&m_clock);
        // The table outlives a single test, so names are added just when entries 0 and 1, which
        // the tests time, are not there yet.
        if (g_BuiltinCount < 2)
        {
            Builtin_Register("profiled_first", NoBuiltin, 0, false);
            Builtin_Register("profiled_second", NoBuiltin, 0, false);
        }
    }
    void TearDown() override
    {
        g_Profiler.Shutdown();
        // The clock is a member of the fixture, so it must be detached before the fixture is
        // destroyed, or the time code would be left with a dangling pointer.
        Time_SetTestClock(nullptr);
    }

    // A section of the given length (clock moved by hand).
    void Section(int type, int id, int64_t micros)
    {
        g_Profiler.Push(type, id);
        m_clock.now += micros;
        g_Profiler.Pop();
    }

    // Walks the sibling chain from the node's first child; a negative index ends it, so a leaf
    // gives 0.
    int ChildCount(int node) const
    {
        int n = 0;
        for (int c = g_Profiler.Node(node).firstChild; c >= 0; c = g_Profiler.Node(c).nextSibling)
            ++n;
        return n;
    }

    STimeTestClock m_clock = {};
};

// A file that cannot be opened gives an empty list, which is why the callers that index the result
// assert its size first.
std::vector<std::string> Lines(const std::string& path)
{
    std::ifstream file(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);)
        lines.push_back(line);
    return lines;
}

// Reads four bytes, lowest first, and moves at past them, so that successive calls walk the
// stream: 02 00 00 00 gives 2. At least four bytes must be left.
uint32_t U32At(const std::vector<uint8_t>& bytes, size_t& at)
{
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i)
        v |= uint32_t(bytes[at + size_t(i)]) << (8 * i);
    at += 4;
    return v;
}

float F32At(const std::vector<uint8_t>& bytes, size_t& at)
{
    const uint32_t bits = U32At(bytes, at);
    float f;
    memcpy(&f, &bits, sizeof f);
    return f;
}
} // namespace

// The same built-in timed twice under one stage adds to one node, while under another stage it
// gets a node of its own.
TEST_F(ProfilerTest, RepeatedSectionsShareOneNodePerParent)
{
    g_Profiler.Init("/tmp/unused-profile-dump", 0, false);
    g_Profiler.BeginFrame();
    ASSERT_TRUE(g_bProfile);
    g_Profiler.Push(PROFILE_STAGE, PROFILE_HANDLE_STEP);
    Section(PROFILE_BUILTIN, 1, 10);
    Section(PROFILE_BUILTIN, 1, 20);
    Section(PROFILE_BUILTIN, 0, 5);
    g_Profiler.Pop();
    g_Profiler.Push(PROFILE_STAGE, PROFILE_DRAW_ROOM);
    Section(PROFILE_BUILTIN, 1, 7);
    g_Profiler.Pop();
    g_Profiler.EndFrame();

    ASSERT_EQ(g_Profiler.NodeCount(), 6); // root, two stages, two built-ins under one, one under the other
    EXPECT_EQ(ChildCount(0), 2);
    const int step = g_Profiler.Node(0).firstChild;
    EXPECT_EQ(ChildCount(step), 2);
    const CProfiler::SNode& twice = g_Profiler.Node(g_Profiler.Node(step).firstChild);
    EXPECT_EQ(twice.key, 1u);
    EXPECT_EQ(twice.calls, 2);
    EXPECT_EQ(twice.total, 30);
    // 10 + 20 + 5: a parent's total includes the time of its children.
    EXPECT_EQ(g_Profiler.Node(step).total, 35);
    // The key holds the section type in its top four bits and the id below: type 6 with id 4 is
    // the HandleStep stage. Built-ins are type 0, so built-in 1 has the plain key 1.
    EXPECT_EQ(g_Profiler.Node(step).key, (6u << 28) | 4u);
    EXPECT_EQ(g_Profiler.FrameCount(), 1);
}

TEST_F(ProfilerTest, ProfilersOwnTimeIsTakenOut)
{
    // Every reading moves the clock 5 µs: an empty section costs the profiler two readings inside Push.
    g_Profiler.Init("/tmp/unused-profile-dump", 0, false);
    g_Profiler.BeginFrame();
    m_clock.readStep = 5;
    g_Profiler.Push(PROFILE_STAGE, PROFILE_HANDLE_STEP);
    g_Profiler.Push(PROFILE_BUILTIN, 0);
    g_Profiler.Pop();
    g_Profiler.Pop();
    m_clock.readStep = 0;
    // Nodes are numbered as they are first opened: the root is 0, the outer section 1, the inner
    // one 2.
    const CProfiler::SNode& outer = g_Profiler.Node(1);
    const CProfiler::SNode& inner = g_Profiler.Node(2);
    EXPECT_EQ(inner.total, 5) << "only the reading after Push's own remains";
    EXPECT_EQ(outer.total, 15) << "25 µs on the clock less the inner Push's 10";
}

// Two equal frames, so the per-frame averages equal the figures of one frame. The step is 1000 +
// 3000 + 100 + 50 = 4150 µs, and the total is 2 x 6.15 = 12.3 ms, which the header prints as 12.
TEST_F(ProfilerTest, DumpFileLineByLine)
{
    CTempSaveArea area;
    const std::string path = area.Root() + "/profile.txt";
    g_Profiler.Init(path.c_str(), 0, false);
    for (int frame = 0; frame < 2; ++frame)
    {
        g_Profiler.BeginFrame();
        g_Profiler.FrameStart();
        g_Profiler.Push(PROFILE_STAGE, PROFILE_HANDLE_STEP);
        Section(PROFILE_BUILTIN, 1, 1000);
        g_Profiler.Pop();
        g_Profiler.Push(PROFILE_STAGE, PROFILE_DRAW_ROOM);
        Section(PROFILE_BUILTIN, 1, 3000);
        // Neither stage 99 nor section type 3 has a name. Both print as <?>, yet they keep
        // separate lines, because times are merged by section and not by printed name.
        Section(PROFILE_STAGE, 99, 100);
        Section(3, 7, 50);
        g_Profiler.Pop();
        g_Profiler.FrameEnd();
        m_clock.now += 2000;
        g_Profiler.EndFrame();
    }
    {
        CDebugConsoleCapture console;
        g_Profiler.DumpAtExit();
        EXPECT_EQ(console.m_Text, "Dumping profile data to " + path + "\n");
    }
    const std::vector<std::string> lines = Lines(path);
    char line[256];
    // The width must be at least the length of the text: the subtraction is unsigned and would
    // wrap.
    auto pad = [](const char* text, size_t width) { return text + std::string(width - strlen(text), ' '); };
    // Each frame: a 4.15 ms step (1 ms under HandleStep, 3.15 ms under DrawRoom) and 2 ms after it.
    const std::vector<std::string> head = {std::string(g_pszGamePath) + " (MacOSX)",
                                           "",
                                           pad("Frame Count:", 30) + " 2",
                                           pad("Frame total ms:", 30) + " 12",
                                           pad("Average frame time(ms):", 30) + " 6.15",
                                           pad("Average step time(ms):", 30) + " 4.15",
                                           "",
                                           pad("CALL", 50) + " " + pad("MS/FRAME", 12) + " " + pad("MS/CALL", 12) +
                                               " CALLS/FRAME"};
    ASSERT_GE(lines.size(), head.size() + 6);
    for (size_t i = 0; i < head.size(); ++i)
        EXPECT_EQ(lines[i], head[i]) << i;
    // Lines run from the largest time per frame down. Built-in 1 adds 1 ms from one stage and 3 ms
    // from the other: 4 ms a frame over two calls gives 2 ms a call.
    struct
    {
        std::string name;
        double perFrame, perCall, callsPerFrame;
    } const expected[] = {{"[DoAStep]", 4.15, 4.15, 1},  {g_pBuiltins[1].name, 4.0, 2.0, 2},
                          {"[DrawRoom]", 3.15, 3.15, 1}, {"[HandleStep]", 1.0, 1.0, 1},
                          {"<?>", 0.1, 0.1, 1},          {"<?>", 0.05, 0.05, 1}};
    for (size_t i = 0; i < std::size(expected); ++i)
    {
        snprintf(line, sizeof line, "%-50s %-12.3f %-12.3f %.3f", expected[i].name.c_str(), expected[i].perFrame,
                 expected[i].perCall, expected[i].callsPerFrame);
        EXPECT_EQ(lines[head.size() + i], line) << i;
    }
    EXPECT_EQ(lines.size(), head.size() + std::size(expected)) << "the built-in timed from two stages is one line";
}

// A dump before the first frame shows zeros, not the result of dividing by no frames.
TEST_F(ProfilerTest, ADumpBeforeTheFirstFrameShowsZeros)
{
    CTempSaveArea area;
    const std::string path = area.Root() + "/profile.txt";
    g_Profiler.Init(path.c_str(), 0, false);
    {
        CDebugConsoleCapture console;
        g_Profiler.DumpAtExit();
    }
    const std::vector<std::string> lines = Lines(path);
    ASSERT_GE(lines.size(), 6u);
    auto pad = [](const char* text) { return text + std::string(30 - strlen(text), ' '); };
    EXPECT_EQ(lines[2], pad("Frame Count:") + " 0");
    EXPECT_EQ(lines[4], pad("Average frame time(ms):") + " 0.00");
    EXPECT_EQ(lines[5], pad("Average step time(ms):") + " 0.00");
}

// A code section is named as the code chunk names that code: each entry of the chunk's table gives the offset of a
// record whose first word is the offset of the name.
TEST_F(ProfilerTest, CodeSectionsAreNamedFromTheCodeChunk)
{
    // A miniature file image whose offsets count from its first byte. Entry 0 at 20 leads to the
    // record at 40, whose first word, 64, is where code_first begins; entry 1 goes from 24 to 48
    // to 80.
    std::vector<uint8_t> image(128, 0);
    auto put = [&](size_t at, uint32_t v) { std::memcpy(&image[at], &v, 4); };
    put(16, 2);  // the chunk's data: two entries
    put(20, 40); // entry 0's record
    put(24, 48); // entry 1's record
    put(40, 64);
    put(48, 80);
    std::strcpy(reinterpret_cast<char*>(&image[64]), "code_first");
    std::strcpy(reinterpret_cast<char*>(&image[80]), "code_second");
    const SCodeChunk saved = g_CodeChunk;
    g_CodeChunk.present = true;
    g_CodeChunk.count = 2;
    g_CodeChunk.entries = image.data() + 20;
    g_CodeChunk.start = 16;

    CTempSaveArea area;
    const std::string path = area.Root() + "/profile.txt";
    g_Profiler.Init(path.c_str(), 0, false);
    g_Profiler.BeginFrame();
    g_Profiler.FrameStart();
    Section(PROFILE_CODE, 1, 2000);
    Section(PROFILE_CODE, 0, 1000);
    g_Profiler.FrameEnd();
    g_Profiler.EndFrame();
    g_Profiler.DumpAtExit();
    // Put back once the dump is written, since the chunk's entries point into image, which ends
    // with this test.
    g_CodeChunk = saved;
    std::string text;
    for (const std::string& line : Lines(path))
        text += line + "\n";
    // The leading newline and the trailing space make this match a whole name at the start of a
    // line.
    EXPECT_NE(text.find("\ncode_second "), std::string::npos) << text;
    EXPECT_NE(text.find("\ncode_first "), std::string::npos) << text;
}

TEST_F(ProfilerTest, IntervalZeroWritesOnlyAtExitAndABareNameGoesToTheSaveArea)
{
    CTempSaveArea area;
    for (int interval : {0, 1})
    {
        // Each pass has its own file; with one shared name the check for interval 1 would pass on
        // the file left by interval 0.
        const std::string name = "dump" + std::to_string(interval) + ".txt";
        g_Profiler.Init(name.c_str(), interval, false);
        EXPECT_EQ(g_Profiler.DumpPath(), area.SaveFolder() + name);
        for (int frame = 0; frame < 5; ++frame)
        {
            g_Profiler.BeginFrame();
            // Five frames of 600 ms make 3 s on the clock, by which time interval 1 must have
            // written its file and interval 0 must not.
            m_clock.now += 600000;
            g_Profiler.EndFrame();
        }
        EXPECT_EQ(std::filesystem::exists(g_Profiler.DumpPath()), interval == 1) << interval;
        g_Profiler.DumpAtExit();
        EXPECT_TRUE(std::filesystem::exists(g_Profiler.DumpPath()));
    }
}

// A dump that cannot be written says so and leaves nothing behind.
TEST_F(ProfilerTest, ADumpThatCannotBeOpenedIsReported)
{
    CTempSaveArea area;
    const std::string path = area.Root() + "/no such folder/profile.txt";
    g_Profiler.Init(path.c_str(), 0, false);
    g_Profiler.BeginFrame();
    m_clock.now += 1000;
    g_Profiler.EndFrame();
    CDebugConsoleCapture console;
    g_Profiler.DumpAtExit();
    EXPECT_EQ(console.m_Text, "Dumping profile data to " + path + "\n...FAILED to open file\n");
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(ProfilerTest, PausingStopsTheFrameCountAndOffOpensNoSection)
{
    g_Profiler.Init("/tmp/unused-profile-dump", 0, false);
    g_Profiler.BeginFrame();
    g_Profiler.EndFrame();
    // Pausing takes effect at once, without waiting for the next BeginFrame.
    g_Profiler.SetPaused(true);
    EXPECT_FALSE(g_bProfile);
    for (int i = 0; i < 3; ++i)
    {
        g_Profiler.BeginFrame();
        {
            // The section opens in the constructor and closes at the end of the braces, which has
            // to come before EndFrame.
            CProfileSection section(PROFILE_HANDLE_ALARM);
        }
        g_Profiler.EndFrame();
    }
    EXPECT_EQ(g_Profiler.FrameCount(), 1);
    EXPECT_EQ(g_Profiler.NodeCount(), 1) << "no section opened while paused";
    g_Profiler.SetPaused(false);
    g_Profiler.BeginFrame();
    {
        CProfileSection section(PROFILE_HANDLE_ALARM);
    }
    g_Profiler.EndFrame();
    EXPECT_EQ(g_Profiler.FrameCount(), 2);
    EXPECT_EQ(g_Profiler.NodeCount(), 2);
    g_Profiler.SetEnabled(false);
    g_Profiler.BeginFrame();
    // Checked after a BeginFrame, to show that starting a frame does not switch profiling back on.
    EXPECT_FALSE(g_bProfile);
}

// The stream is a frame count, three floats, a node count, five words for each node, a flag and
// then the history. A profiler that has counted nothing sends just a zero count.
TEST_F(ProfilerTest, DebuggerStream)
{
    g_Profiler.Init(nullptr, 0, true);
    g_Profiler.SetEnabled(true);
    std::vector<uint8_t> bytes;
    g_Profiler.WriteToDebugger(bytes);
    EXPECT_EQ(bytes, std::vector<uint8_t>(4, 0)) << "nothing counted yet";
    for (int frame = 0; frame < 2; ++frame)
    {
        g_Profiler.BeginFrame();
        g_Profiler.FrameStart();
        Section(PROFILE_CODE, 3, 250);
        g_Profiler.FrameEnd();
        m_clock.now += 750;
        g_Profiler.EndFrame();
    }
    // WriteToDebugger appends to the buffer, as the size check further down relies on, so the zero
    // count from the first call must go.
    bytes.clear();
    g_Profiler.WriteToDebugger(bytes);
    size_t at = 0;
    EXPECT_EQ(U32At(bytes, at), 2u);
    // The first two floats are sums over both frames: 2 x 1000 µs for the frames and 2 x 250 µs
    // for the steps.
    EXPECT_FLOAT_EQ(F32At(bytes, at), 2.0f); // frame ms
    EXPECT_FLOAT_EQ(F32At(bytes, at), 0.5f); // step ms
    EXPECT_FLOAT_EQ(F32At(bytes, at), 1.0f); // elapsed ms, frame start to frame start
    ASSERT_EQ(U32At(bytes, at), 3u);
    // Each row is id, calls, total µs, first child and next sibling, with 0xFFFFFFFF for none. The
    // id is type x 100000 + number: DoAStep is stage 21 of type 6, giving 600021, and code 3 is
    // type 1, giving 100003.
    const uint32_t nodes[3][5] = {{0, 0, 0, 1, 0xFFFFFFFFu},
                                  {21 + 600000, 2, 500, 2, 0xFFFFFFFFu},
                                  {3 + 100000, 2, 500, 0xFFFFFFFFu, 0xFFFFFFFFu}};
    for (const auto& node : nodes)
        for (uint32_t word : node)
            EXPECT_EQ(U32At(bytes, at), word);
    EXPECT_EQ(U32At(bytes, at), 1u) << "history follows";
    // Per frame: frame µs, step µs, node count, then per node its key, this frame's µs and sibling << 16 | child.
    const uint32_t history[] = {1000, 250, 3, 0, 0, 0xFFFF0001u, 600021, 250, 0xFFFF0002u, 100003, 250, 0xFFFFFFFFu};
    for (int frame = 0; frame < 2; ++frame)
        for (uint32_t word : history)
            EXPECT_EQ(U32At(bytes, at), word) << frame;
    EXPECT_EQ(at, bytes.size());
    EXPECT_EQ(g_Profiler.FrameCount(), 0);
    EXPECT_EQ(g_Profiler.NodeCount(), 1) << "the tree is reset";

    // The history sent goes with the send: the next one carries only the frames after it.
    g_Profiler.BeginFrame();
    g_Profiler.FrameStart();
    Section(PROFILE_CODE, 3, 250);
    g_Profiler.FrameEnd();
    m_clock.now += 750;
    g_Profiler.EndFrame();
    const size_t first = bytes.size();
    g_Profiler.WriteToDebugger(bytes);
    // The part before the history is 84 bytes in both sends: 84 + 96 = 180 for two frames, then 84
    // + 48 = 132 for one.
    EXPECT_EQ(bytes.size() - first, first - sizeof(history)) << "one frame of history, not three";

    // While a frame is under way nothing is sent and nothing is reset: the counted frames go once it has ended.
    for (int frame = 0; frame < 2; ++frame)
    {
        g_Profiler.BeginFrame();
        g_Profiler.FrameStart();
        // Asked inside the second frame, when one finished frame is already waiting.
        if (frame == 1)
        {
            std::vector<uint8_t> during;
            g_Profiler.WriteToDebugger(during);
            EXPECT_EQ(during, std::vector<uint8_t>(4, 0));
        }
        g_Profiler.FrameEnd();
        m_clock.now += 750;
        g_Profiler.EndFrame();
    }
    std::vector<uint8_t> ended;
    g_Profiler.WriteToDebugger(ended);
    size_t endedAt = 0;
    EXPECT_EQ(U32At(ended, endedAt), 2u);
}

// Stage and platform names are looked up by number: the first and last of each table, and nothing outside them.
// A history longer than its first block keeps every frame, in order.
TEST_F(ProfilerTest, HistoryGrowsPastItsFirstBlock)
{
    g_Profiler.Init(nullptr, 0, true);
    g_Profiler.SetEnabled(true);
    constexpr int kFrames = 3000; // 12 words a frame: past the first 32768 words
    for (int frame = 0; frame < kFrames; ++frame)
    {
        g_Profiler.BeginFrame();
        g_Profiler.FrameStart();
        Section(PROFILE_CODE, 3, 250);
        g_Profiler.FrameEnd();
        m_clock.now += 750;
        g_Profiler.EndFrame();
    }
    std::vector<uint8_t> bytes;
    g_Profiler.WriteToDebugger(bytes);
    size_t at = 0;
    EXPECT_EQ(U32At(bytes, at), static_cast<uint32_t>(kFrames));
    at += 3 * 4;
    ASSERT_EQ(U32At(bytes, at), 3u);
    at += 3 * 5 * 4;
    ASSERT_EQ(U32At(bytes, at), 1u);
    const uint32_t history[] = {1000, 250, 3, 0, 0, 0xFFFF0001u, 600021, 250, 0xFFFF0002u, 100003, 250, 0xFFFFFFFFu};
    // Asserted before the jumps below, so that the sampled frames lie inside the buffer: 3000 x 48
    // = 144000 bytes of history.
    ASSERT_EQ(bytes.size() - at, sizeof history * kFrames);
    // The last frame starts at word 2999 x 12 = 35988, past the first block, while frame 0 shows
    // that growing kept the old content.
    for (int frame : {0, kFrames / 2, kFrames - 1})
    {
        size_t word = at + sizeof history * static_cast<size_t>(frame);
        for (uint32_t expected : history)
            EXPECT_EQ(U32At(bytes, word), expected) << frame;
    }
}

// Each stage constant the frame's stages open a section with carries its own label.
TEST(ProfilerNames, EachStageConstantNamesItsStage)
{
    const struct
    {
        int stage;
        const char* name;
    } stages[] = {
        {PROFILE_HANDLE_COLLISION, "HandleCollision"},
        {PROFILE_COLLISION_INSTANCE, "Collision_Instance"},
        {PROFILE_COMPUTE_BOUNDING_BOX, "Compute_BoundingBox"},
        {PROFILE_PRECISE_COLLISION, "PreciseCollision"},
        {PROFILE_HANDLE_STEP, "HandleStep"},
        {PROFILE_HANDLE_INSTANCE_MOVEMENT, "HandleInstanceMovement"},
        {PROFILE_PHYSICS_WORLD_UPDATE, "PhysicsWorldUpdate"},
        {PROFILE_UPDATE_ACTIVE_LISTS, "UpdateActiveLists"},
        {PROFILE_HANDLE_ALARM, "HandleAlarm"},
        {PROFILE_HANDLE_MOUSE, "HandleMouse"},
        {PROFILE_HANDLE_OTHER, "HandleOther"},
        {PROFILE_PARTICLE_UPDATE_ALL, "ParticleSystem_UpdateAll"},
        {PROFILE_DRAW_ROOM, "DrawRoom"},
        {PROFILE_DRAW_THE_ROOM, "DrawTheRoom"},
        {PROFILE_GRAPHICS_FLUSH, "GraphicsFlush"},
        {PROFILE_SPRITE_DRAW, "SpriteDraw"},
        {PROFILE_SPRITE_DRAW_SIMPLE, "SpriteDrawSimple"},
        {PROFILE_SOUND_TICK, "SoundTick"},
        {PROFILE_PROCESS_MESSAGES, "ProcessMessages"},
        {PROFILE_MAINLOOP_PROCESS, "Mainloop_Process"},
        {PROFILE_ROOM_SPEED_SYNC, "RoomSpeedSync"},
        {PROFILE_DO_A_STEP, "DoAStep"},
        {PROFILE_ROUND_TRIP, "RoundTrip"},
        {PROFILE_PROFILE_CODE, "ProfileCode"},
        {PROFILE_TICK_DEBUGGER, "TickDebugger"},
        {PROFILE_START_FRAME, "Start_Frame"},
        {PROFILE_END_FRAME, "End_Frame"},
    };
    // A stage constant added without a row here fails at this line, before names are compared.
    ASSERT_EQ(std::size(stages), static_cast<size_t>(PROFILE_STAGE_COUNT));
    for (const auto& s : stages)
        EXPECT_STREQ(Profiler_StageName(s.stage), s.name) << s.stage;
}

TEST(ProfilerNames, StageAndPlatformNamesByNumber)
{
    EXPECT_STREQ(Profiler_StageName(0), "HandleCollision");
    EXPECT_STREQ(Profiler_StageName(4), "HandleStep");
    EXPECT_STREQ(Profiler_StageName(PROFILE_STAGE_COUNT - 1), "End_Frame");
    // Out of range, a stage gives null while a platform gives the text "?", so a caller of the
    // first has to test the result before printing it.
    EXPECT_EQ(Profiler_StageName(-1), nullptr);
    EXPECT_EQ(Profiler_StageName(PROFILE_STAGE_COUNT), nullptr);

    EXPECT_STRNE(Profiler_PlatformName(0), "?");
    EXPECT_STREQ(Profiler_PlatformName(6), "Linux");
    EXPECT_STRNE(Profiler_PlatformName(18), "?");
    EXPECT_STREQ(Profiler_PlatformName(19), "?");
    EXPECT_STREQ(Profiler_PlatformName(-1), "?");
}
