/*
 * Measures where each frame's time goes, using a stack of open sections over a call tree whose
 * nodes sit in one vector and link by index. Init must run first, since it creates the root that
 * Push needs. BeginFrame decides whether the frame is measured, Push and Pop move m_Current down
 * and up the tree, and EndFrame adds the frame to the totals. Tree and totals grow until
 * WriteToDebugger sends and clears them, while WriteDump only reads them. The time Push itself
 * takes gathers in m_Overhead and is subtracted from section, step and frame times.
 */
#include "Files/Debug/Profiler.h"

#include "Files/Code/Builtins.h"
#include "Files/IO/Mac/LoadSave.h"
#include "Files/IO/PlatformTestSeams.h"
#include "Files/Runner/CodeLink.h"
#include "Files/Runner/CommandLine.h"
#include "Files/Support/Console.h"
#include "Files/Support/Time.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <map>

// Switching off clears this at once, but only BeginFrame sets it here, so measuring starts on a
// frame boundary.
bool g_bProfile = false;
CProfiler g_Profiler;

namespace
{
constexpr size_t kInitialNodes = 128;
constexpr size_t kStackGrowth = 10;
constexpr size_t kInitialHistoryWords = 32768;
constexpr int kDumpLineChars = 1022;

// Indexed by EProfileStage, so the order must follow the enum. A surplus name fails to compile,
// but a missing one would leave a null at the end.
const char* const kStageNames[PROFILE_STAGE_COUNT] = {"HandleCollision",
                                                      "Collision_Instance",
                                                      "Compute_BoundingBox",
                                                      "PreciseCollision",
                                                      "HandleStep",
                                                      "HandleInstanceMovement",
                                                      "PhysicsWorldUpdate",
                                                      "UpdateActiveLists",
                                                      "HandleAlarm",
                                                      "HandleMouse",
                                                      "HandleOther",
                                                      "ParticleSystem_UpdateAll",
                                                      "DrawRoom",
                                                      "DrawTheRoom",
                                                      "GraphicsFlush",
                                                      "SpriteDraw",
                                                      "SpriteDrawSimple",
                                                      "SoundTick",
                                                      "ProcessMessages",
                                                      "Mainloop_Process",
                                                      "RoomSpeedSync",
                                                      "DoAStep",
                                                      "RoundTrip",
                                                      "ProfileCode",
                                                      "TickDebugger",
                                                      "Start_Frame",
                                                      "End_Frame"};

// The position is the platform type code, so inserting a name in the middle would shift the codes
// after it.
const char* const kPlatformNames[] = {
    "Win32", "MacOSX", "PSP",    "iOS",  "Android", "Symbian", "Linux", "WindowsPhone", "Tizen",      "Windows8Native",
    "WiiU",  "3DS",    "PSVita", "BB10", "PS4",     "XboxOne", "PS3",   "Xbox360",      "Windows UWP"};

// Packs the type into the top 4 bits and the id into the low 28, so one comparison matches both:
// stage 21 of type 6 becomes 0x60000015.
uint32_t Key(int type, int id)
{
    return static_cast<uint32_t>(type) << 28 | (static_cast<uint32_t>(id) & 0x0FFFFFFFu);
}

// The key as the debugger reads it: id + type * 100000.
uint32_t DebuggerKey(uint32_t key)
{
    // Stage 21 of type 6 gives 21 + 600000 = 600021. Ids from 100000 up would run into the next
    // type's range.
    return (key & 0x0FFFFFFFu) + (key >> 28) * 100000u;
}

// Lowest byte first whatever the host's byte order: 0x0102 is appended as 02 01 00 00.
void PutU32(std::vector<uint8_t>& out, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

void PutF32(std::vector<uint8_t>& out, float value)
{
    uint32_t bits;
    memcpy(&bits, &value, sizeof bits);
    PutU32(out, bits);
}

// One line of the dump: formatted into at most 1022 characters, then a line feed.
void DumpLine(FILE* file, const char* format, ...) __attribute__((format(printf, 2, 3)));
void DumpLine(FILE* file, const char* format, ...)
{
    char line[kDumpLineChars + 1];
    va_list arguments;
    va_start(arguments, format);
    vsnprintf(line, sizeof line, format, arguments);
    va_end(arguments);
    fprintf(file, "%s\n", line);
}

// The names of the code objects by code index, read from the code chunk.
std::vector<std::string> CodeNames()
{
    std::vector<std::string> names;
    if (!g_CodeChunk.present) return names;
    // Offsets count from this base, start + 4 bytes before the entry table. Each table entry leads
    // to a code object whose first word is the offset of its name.
    const uint8_t* base = g_CodeChunk.entries - 4 - g_CodeChunk.start;
    for (int32_t i = 0; i < g_CodeChunk.count; ++i)
    {
        const uint32_t entry = GameImage_U32(g_CodeChunk.entries + 4 * i);
        names.emplace_back(reinterpret_cast<const char*>(base + GameImage_U32(base + entry)));
    }
    return names;
}
} // namespace

const char* Profiler_StageName(int stage)
{
    return stage >= 0 && stage < PROFILE_STAGE_COUNT ? kStageNames[stage] : nullptr;
}

const char* Profiler_PlatformName(int platform)
{
    constexpr int count = static_cast<int>(sizeof kPlatformNames / sizeof kPlatformNames[0]);
    return platform >= 0 && platform < count ? kPlatformNames[platform] : "?";
}

// Puts the state back to fresh, so it can follow Shutdown or an earlier Init. Without a dump path,
// measuring waits for SetEnabled. An empty but non-null path gives neither a dump nor history.
void CProfiler::Init(const char* dumpPath, int interval, bool history)
{
    m_Stack.clear();
    m_Stack.reserve(kStackGrowth);
    m_Nodes.clear();
    m_Nodes.reserve(kInitialNodes);
    ResetTree();
    m_Overhead = 0;
    m_FrameCount = 0;
    m_TotalFrame = m_TotalElapsed = m_TotalStep = m_LastStep = m_StepStart = m_FrameStart = 0;
    m_LastDump = 0;
    m_CodeNames.clear();
    m_bEnabled = m_bPaused = m_bInFrame = m_bDumping = false;
    g_bProfile = false;
    m_Interval = interval;
    m_DumpPath.clear();
    m_bHistory = dumpPath == nullptr && history;
    m_History.clear();
    if (m_bHistory) m_History.reserve(kInitialHistoryWords);
    if (dumpPath != nullptr && dumpPath[0] != '\0')
    {
        m_DumpPath = strchr(dumpPath, '/') == nullptr ? LoadSave_SavePathOf(dumpPath) : dumpPath;
        m_bDumping = m_bEnabled = true;
    }
    m_bCreated = true;
}

void CProfiler::ResetTree()
{
    // Index 0 must exist before FindOrAddChild runs, and m_Current returns to it because the old
    // indices no longer mean anything.
    m_Nodes.clear();
    m_Nodes.push_back({0, 0, 0, -1, -1, 0});
    m_Current = 0;
}

int64_t CProfiler::BeginFrame()
{
    if (!m_bEnabled || m_bPaused)
    {
        if (!m_bEnabled) g_bProfile = false;
        // Zero means no measured frame came before, so the first frame after a pause does not add
        // the whole gap to m_TotalElapsed.
        m_FrameStart = 0;
        return 0;
    }
    g_bProfile = true;
    m_bInFrame = true;
    const int64_t overhead = m_Overhead;
    m_Overhead = 0;
    m_Stack.clear();
    m_Current = 0;
    const int64_t now = Time_GetMicroseconds();
    // Runs from start to start, so time between frames counts here, unlike in m_TotalFrame.
    if (m_FrameStart != 0) m_TotalElapsed += now - m_FrameStart;
    m_FrameStart = now;
    return overhead;
}

// Searches the children of m_Current in the order they were first seen and appends a new one to
// the end of that chain. The same key under another parent gets its own node.
int CProfiler::FindOrAddChild(uint32_t key)
{
    int last = -1;
    for (int child = m_Nodes[size_t(m_Current)].firstChild; child >= 0; child = m_Nodes[size_t(child)].nextSibling)
    {
        if (m_Nodes[size_t(child)].key == key) return child;
        last = child;
    }
    // Doubles the room one slot early: 128 slots become 256 once 127 are used. Growing can move
    // the nodes, which is why links are indices and not pointers.
    if (m_Nodes.size() >= m_Nodes.capacity() - 1) m_Nodes.reserve(m_Nodes.capacity() * 2);
    const int index = static_cast<int>(m_Nodes.size());
    m_Nodes.push_back({key, 0, 0, -1, -1, 0});
    if (last < 0)
        m_Nodes[size_t(m_Current)].firstChild = index;
    else
        m_Nodes[size_t(last)].nextSibling = index;
    return index;
}

void CProfiler::Push(int type, int id)
{
    // From here to t1 is the profiler's own work, including the node search and any growth.
    const int64_t t0 = Time_GetMicroseconds();
    const int node = FindOrAddChild(Key(type, id));
    m_Current = node;
    if (m_Stack.size() == m_Stack.capacity()) m_Stack.reserve(m_Stack.capacity() + kStackGrowth);
    m_Stack.push_back({type, id, node, 0});
    const int64_t t1 = Time_GetMicroseconds();
    m_Overhead += t1 - t0;
    // The start is kept on a clock with the overhead removed. With t1 = 1000 and an overhead of 40
    // it is 960; if nested pushes raise the overhead to 55 and Pop reads 1200, the section gets
    // 1200 - 55 - 960 = 185.
    m_Stack.back().start = t1 - m_Overhead;
}

void CProfiler::Pop()
{
    // A section opened before BeginFrame or Shutdown emptied the stack may still close afterwards.
    if (m_Stack.empty()) return;
    const SOpen& open = m_Stack.back();
    const int32_t elapsed = static_cast<int32_t>(Time_GetMicroseconds() - m_Overhead - open.start);
    SNode& node = m_Nodes[size_t(open.node)];
    node.calls += 1;
    // Time in nested sections is included, so a parent's total covers its children.
    node.total += elapsed;
    node.frame += elapsed;
    m_Stack.pop_back();
    m_Current = m_Stack.empty() ? 0 : m_Stack.back().node;
}

void CProfiler::FrameStart()
{
    // Read before the Push, whose cost drops out again when FrameEnd subtracts the larger
    // m_Overhead.
    m_StepStart = Time_GetMicroseconds() - m_Overhead;
    m_LastStep = 0;
    Push(PROFILE_STAGE, PROFILE_DO_A_STEP);
}

void CProfiler::FrameEnd()
{
    // Closes the innermost section, so everything opened since FrameStart must be closed by now.
    Pop();
    m_LastStep = Time_GetMicroseconds() - (m_Overhead + m_StepStart);
    m_TotalStep += m_LastStep;
}

void CProfiler::EndFrame()
{
    // Cleared for unmeasured frames too, because WriteToDebugger sends no data while it is set.
    m_bInFrame = false;
    // A frame switched off halfway is not counted, though sections already closed keep their time
    // in the tree.
    if (!g_bProfile) return;
    ++m_FrameCount;
    const int64_t frame = Time_GetMicroseconds() - m_FrameStart - m_Overhead;
    m_TotalFrame += frame;
    if (m_bHistory)
    {
        const size_t n = m_Nodes.size();
        // Three header words, then three per node with the root included: 4 nodes take 3 + 12 = 15
        // words. A lone root gets only the header.
        const size_t words = 3 + (n > 1 ? 3 * n : 0);
        size_t capacity = std::max(m_History.capacity(), kInitialHistoryWords);
        while (m_History.size() + words > capacity)
            capacity *= 2;
        m_History.reserve(capacity);
        m_History.push_back(static_cast<uint32_t>(frame));
        m_History.push_back(static_cast<uint32_t>(m_LastStep));
        m_History.push_back(static_cast<uint32_t>(n));
        if (n > 1)
            for (SNode& node : m_Nodes)
            {
                m_History.push_back(DebuggerKey(node.key));
                m_History.push_back(static_cast<uint32_t>(node.frame));
                // History wants each frame's time alone, while total keeps the running sum.
                node.frame = 0;
                // The next sibling goes in the high half and the first child in the low half, each
                // cut to 16 bits: sibling 5 with no child (-1) gives 0x0005FFFF.
                m_History.push_back(static_cast<uint32_t>(node.nextSibling) << 16 |
                                    (static_cast<uint32_t>(node.firstChild) & 0xFFFFu));
            }
    }
    if (m_bDumping && m_Interval > 0)
    {
        const int64_t now = Time_GetMicroseconds();
        // The first measured frame only starts the clock, so the first dump comes after more than
        // a full interval.
        if (m_LastDump == 0)
            m_LastDump = now;
        else if (now - m_LastDump > int64_t(m_Interval) * 1000000)
        {
            WriteDump();
            m_LastDump = now;
        }
    }
}

void CProfiler::SetEnabled(bool enabled)
{
    // Switching on waits for the next BeginFrame. Sections open at a switch-off still pop, since
    // CProfileSection remembers that it pushed.
    m_bEnabled = enabled;
    if (!enabled) g_bProfile = false;
}

void CProfiler::SetPaused(bool paused)
{
    m_bPaused = paused;
    if (paused) g_bProfile = false;
}

void CProfiler::WriteToDebugger(std::vector<uint8_t>& out)
{
    // During a frame, open sections hold node indices that ResetTree would invalidate, so a single
    // zero is sent and the data is kept.
    if (m_bInFrame || m_FrameCount == 0)
    {
        PutU32(out, 0);
        return;
    }
    PutU32(out, static_cast<uint32_t>(m_FrameCount));
    PutF32(out, static_cast<float>(m_TotalFrame) / 1000.0f);
    PutF32(out, static_cast<float>(m_TotalStep) / 1000.0f);
    PutF32(out, static_cast<float>(m_TotalElapsed) / 1000.0f);
    // A lone root is sent as a count of 1 with no node records after it.
    PutU32(out, static_cast<uint32_t>(m_Nodes.size()));
    if (m_Nodes.size() > 1)
        for (const SNode& node : m_Nodes)
        {
            PutU32(out, DebuggerKey(node.key));
            PutU32(out, static_cast<uint32_t>(node.calls));
            PutU32(out, static_cast<uint32_t>(node.total));
            PutU32(out, static_cast<uint32_t>(node.firstChild));
            PutU32(out, static_cast<uint32_t>(node.nextSibling));
        }
    PutU32(out, m_bHistory ? 1 : 0);
    if (m_bHistory)
    {
        // Each frame's record carries its own node count, which lets the reader split the words
        // into frames.
        for (uint32_t word : m_History)
            PutU32(out, word);
        m_History.clear();
    }
    m_FrameCount = 0;
    m_TotalFrame = m_TotalStep = m_TotalElapsed = 0;
    ResetTree();
}

// Code names come from m_CodeNames, which WriteDump fills first. Other types, and ids beyond their
// table, give "<?>".
std::string CProfiler::SectionName(uint32_t key)
{
    const int type = static_cast<int>(key >> 28);
    const int id = static_cast<int>(key & 0x0FFFFFFFu);
    if (type == PROFILE_BUILTIN && id < g_BuiltinCount) return g_pBuiltins[id].name;
    if (type == PROFILE_CODE && size_t(id) < m_CodeNames.size()) return m_CodeNames[size_t(id)];
    if (type == PROFILE_STAGE && id < PROFILE_STAGE_COUNT) return std::string("[") + kStageNames[id] + "]";
    return "<?>";
}

void CProfiler::WriteDump()
{
    if (m_CodeNames.empty()) m_CodeNames = CodeNames();
    DebugConsole->Output("Dumping profile data to %s\n", m_DumpPath.c_str());
    FILE* file = fopen(m_DumpPath.c_str(), "w");
    if (file == nullptr)
    {
        DebugConsole->Output("...FAILED to open file\n");
        return;
    }
    const double frames = m_FrameCount > 0 ? m_FrameCount : 1; // a dump before the first frame shows zeros
    DumpLine(file, "%s (%s)\n", g_pszGamePath != nullptr ? g_pszGamePath : "",
             Profiler_PlatformName(static_cast<int>(Platform_OsTypeValue())));
    DumpLine(file, "%-30s %d", "Frame Count:", m_FrameCount);
    DumpLine(file, "%-30s %d", "Frame total ms:", static_cast<int>(m_TotalFrame / 1000));
    DumpLine(file, "%-30s %.2f", "Average frame time(ms):", static_cast<double>(m_TotalFrame) / 1000.0 / frames);
    DumpLine(file, "%-30s %.2f", "Average step time(ms):", static_cast<double>(m_TotalStep) / 1000.0 / frames);
    DumpLine(file, "%s", "");
    DumpLine(file, "%-50s %-12s %-12s %s", "CALL", "MS/FRAME", "MS/CALL", "CALLS/FRAME");

    struct STotals
    {
        int64_t calls = 0;
        int64_t total = 0;
    };
    // A section called from several parents has several nodes, so they are added up by key.
    // Starting at 1 leaves out the root.
    std::map<uint32_t, STotals> merged;
    for (size_t i = 1; i < m_Nodes.size(); ++i)
    {
        STotals& totals = merged[m_Nodes[i].key];
        totals.calls += m_Nodes[i].calls;
        totals.total += m_Nodes[i].total;
    }
    std::vector<std::pair<uint32_t, STotals>> lines(merged.begin(), merged.end());
    // Largest total first; equal totals stay in the key order the map gave.
    std::stable_sort(lines.begin(), lines.end(),
                     [](const auto& a, const auto& b) { return a.second.total > b.second.total; });
    // The factor 0.001 turns microseconds into milliseconds: 6000 over 3 calls in 2 frames prints
    // 3.000 per frame, 2.000 per call and 1.500 calls per frame.
    for (const auto& [key, totals] : lines)
        DumpLine(file, "%-50s %-12.3f %-12.3f %.3f", SectionName(key).c_str(),
                 static_cast<double>(totals.total) * 0.001 / frames,
                 totals.calls > 0 ? static_cast<double>(totals.total) / static_cast<double>(totals.calls) * 0.001 : 0.0,
                 static_cast<double>(totals.calls) / frames);
    fclose(file);
}

void CProfiler::DumpAtExit()
{
    if (m_bDumping) WriteDump();
}

void CProfiler::Shutdown()
{
    g_bProfile = false;
    m_bCreated = m_bEnabled = m_bDumping = false;
    // A profiler made again later starts its counts afresh.
    m_FrameCount = 0;
    m_TotalFrame = m_TotalElapsed = m_TotalStep = m_LastStep = m_StepStart = m_FrameStart = 0;
    // Swapping with an empty vector gives the memory back, which clear() need not do. The root
    // goes too, so Init must run before the next Push.
    std::vector<SOpen>().swap(m_Stack);
    std::vector<SNode>().swap(m_Nodes);
    std::vector<uint32_t>().swap(m_History);
    std::vector<std::string>().swap(m_CodeNames);
}
