// The profiler: timed sections (built-in calls, bytecode code objects, the frame's stages) opened and closed as a
// stack, each one a node of a call tree keyed by (type, id) under the section that encloses it, summing calls and
// microseconds with the profiler's own time taken out. Results go to a dump file (-profiledump) or to a debugger.
// Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Section types.
constexpr int PROFILE_BUILTIN = 0;
constexpr int PROFILE_CODE = 1;
constexpr int PROFILE_STAGE = 6;

// Stages (type 6).
enum EProfileStage
{
    PROFILE_HANDLE_COLLISION = 0,
    PROFILE_COLLISION_INSTANCE = 1,
    PROFILE_COMPUTE_BOUNDING_BOX = 2,
    PROFILE_PRECISE_COLLISION = 3,
    PROFILE_HANDLE_STEP = 4,
    PROFILE_HANDLE_INSTANCE_MOVEMENT = 5,
    PROFILE_PHYSICS_WORLD_UPDATE = 6,
    PROFILE_UPDATE_ACTIVE_LISTS = 7,
    PROFILE_HANDLE_ALARM = 8,
    PROFILE_HANDLE_MOUSE = 9,
    PROFILE_HANDLE_OTHER = 10,
    PROFILE_PARTICLE_UPDATE_ALL = 11,
    PROFILE_DRAW_ROOM = 12,
    PROFILE_DRAW_THE_ROOM = 13,
    PROFILE_GRAPHICS_FLUSH = 14,
    PROFILE_SPRITE_DRAW = 15,
    PROFILE_SPRITE_DRAW_SIMPLE = 16,
    PROFILE_SOUND_TICK = 17,
    PROFILE_PROCESS_MESSAGES = 18,
    PROFILE_MAINLOOP_PROCESS = 19,
    PROFILE_ROOM_SPEED_SYNC = 20,
    PROFILE_DO_A_STEP = 21,
    PROFILE_ROUND_TRIP = 22,
    PROFILE_PROFILE_CODE = 23,
    PROFILE_TICK_DEBUGGER = 24,
    PROFILE_START_FRAME = 25,
    PROFILE_END_FRAME = 26,
    PROFILE_STAGE_COUNT = 27,
};

// The stage's name, or null out of range; the platform name of a platform type code ("?" for an unknown code).
const char* Profiler_StageName(int stage);
const char* Profiler_PlatformName(int platform);

// True while the profiler measures the current frame; every caller opens and closes sections only while it is set.
extern bool g_bProfile;

class CProfiler
{
public:
    struct SNode
    {
        uint32_t key; // type << 28 | id
        int64_t calls;
        int64_t total; // microseconds
        int32_t firstChild;
        int32_t nextSibling;
        int32_t frame; // this frame's microseconds
    };

    // Builds the tables. With a dump path dumping and measuring are on (a bare file name is taken into the save
    // area); the file is rewritten every interval seconds (never with 0) and at exit. History is kept for the
    // debugger when there is no dump path and history is asked for.
    void Init(const char* dumpPath, int interval, bool history);
    // At the start of every frame: decides whether this frame is measured; answers the profiler's own time in the
    // previous frame.
    int64_t BeginFrame();
    // Around the frame's step: the stage 21 section, also measuring the step.
    void FrameStart();
    void FrameEnd();
    void Push(int type, int id);
    void Pop();
    // At the end of every frame: counts it, records its history and dumps on the interval.
    void EndFrame();
    void SetEnabled(bool enabled);
    void SetPaused(bool paused);
    // Appends the stream the debugger reads (little-endian words) and resets the tree and the totals.
    void WriteToDebugger(std::vector<uint8_t>& out);
    // Writes the dump file when dumping.
    void DumpAtExit();
    void Shutdown();

    // Inspection.
    int NodeCount() const { return static_cast<int>(m_Nodes.size()); }
    const SNode& Node(int index) const { return m_Nodes[static_cast<size_t>(index)]; }
    int FrameCount() const { return m_FrameCount; }
    const std::string& DumpPath() const { return m_DumpPath; }
    bool IsEnabled() const { return m_bEnabled; }

private:
    int FindOrAddChild(uint32_t key);
    void ResetTree();
    void WriteDump();
    std::string SectionName(uint32_t key);

    struct SOpen
    {
        int32_t type;
        int32_t id;
        int32_t node;
        int64_t start;
    };

    int64_t m_Overhead = 0;
    std::vector<SOpen> m_Stack;
    std::vector<SNode> m_Nodes;
    bool m_bCreated = false;
    bool m_bEnabled = false;
    bool m_bPaused = false;
    bool m_bInFrame = false;
    bool m_bHistory = false;
    bool m_bDumping = false;
    std::string m_DumpPath;
    int64_t m_LastDump = 0;
    std::vector<std::string> m_CodeNames;
    int32_t m_Interval = 0;
    int32_t m_FrameCount = 0;
    int64_t m_FrameStart = 0;
    int64_t m_TotalFrame = 0;
    int64_t m_TotalElapsed = 0;
    int64_t m_StepStart = 0;
    int64_t m_TotalStep = 0;
    int64_t m_LastStep = 0;
    int32_t m_Current = 0;
    std::vector<uint32_t> m_History;
};

// The one profiler.
extern CProfiler g_Profiler;

// Opens a section for the lifetime of the object while the profiler is active.
class CProfileSection
{
public:
    CProfileSection(int type, int id) : m_bOpen(g_bProfile)
    {
        if (m_bOpen) g_Profiler.Push(type, id);
    }
    explicit CProfileSection(EProfileStage stage) : CProfileSection(PROFILE_STAGE, stage) {}
    ~CProfileSection()
    {
        if (m_bOpen) g_Profiler.Pop();
    }
    CProfileSection(const CProfileSection&) = delete;
    CProfileSection& operator=(const CProfileSection&) = delete;

private:
    bool m_bOpen;
};
