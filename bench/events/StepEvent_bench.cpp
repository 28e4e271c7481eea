// Step-event cost per instance. A room holds N instances of one object whose step event (interpreter code) adds 1
// to one of its instance variables; the step stage runs many times and the CPU time per instance is printed beside
// Lua 5.4 doing the same update over N tables in this process: once calling a method per table (the runner calls the
// event's code per instance) and once as a plain loop. Both sides are warm (a few passes run before the timing) and
// take the best of several timed runs; afterwards every instance and every table must have counted each pass. The heap
// allocations the step stage makes per event call are counted too.
// Without a display the benchmark starts a private X server for the runner's hidden window.
#include "support/GameHarness.h"
#include "support/XServer.h"

#include "Files/Runner/CoreHooksInstall.h"
#include "Files/Base/RValueConvert.h"
#include "Files/Instance/Instance.h"
#include "Files/Run/EventStages.h"
#include "Mac_Runner/ShellInstall.h"
#include "gamedata/Assembler.h"
#include "gamedata/GameDataWriter.h"
#include "gamedata/HeaderWriter.h"
#include "gamedata/ObjectWriter.h"
#include "gamedata/RoomWriter.h"

#include <lua5.4/lauxlib.h>
#include <lua5.4/lua.h>
#include <lua5.4/lualib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

extern "C" void* __libc_malloc(size_t size);
extern "C" void* __libc_calloc(size_t count, size_t size);
extern "C" void* __libc_realloc(void* block, size_t size);

namespace
{
// Heap requests of the whole process, counted while g_CountAllocations is set.
bool g_CountAllocations = false;
long g_Allocations = 0;
} // namespace

extern "C" void* malloc(size_t size)
{
    if (g_CountAllocations) ++g_Allocations;
    return __libc_malloc(size);
}

extern "C" void* calloc(size_t count, size_t size)
{
    if (g_CountAllocations) ++g_Allocations;
    return __libc_calloc(count, size);
}

extern "C" void* realloc(void* block, size_t size)
{
    if (g_CountAllocations) ++g_Allocations;
    return __libc_realloc(block, size);
}

namespace
{
constexpr int kEventCreate = 0;
constexpr int kEventStep = 3;

constexpr const char* kCode = R"(
.code ovl_Object_obj_mover_Create_0
    push.i 0
    pop.v.i self.count
    exit
.code ovl_Object_obj_mover_Step_0
    push.v self.count
    push.i 1
    add.i.v
    pop.v.v self.count
    exit
)";

std::vector<uint8_t> MoverGame(int instances, std::string* error)
{
    CGameDataWriter writer;
    SGDHeader header;
    header.version = 15;
    header.projectName = "StepBench";
    header.displayName = "StepBench";
    header.windowWidth = 64;
    header.windowHeight = 48;
    header.roomOrder = {0};
    GD_WriteHeader(writer, header);
    SGDAssembly assembly;
    if (!GD_Assemble(writer, kCode, &assembly, error)) return {};
    GD_WriteAssembly(writer, assembly);
    SGDObject mover;
    mover.name = "obj_mover";
    mover.visible = false;
    mover.events = {{kEventCreate, 0, 0}, {kEventStep, 0, 1}};
    GD_WriteObjt(writer, {mover}, header.version);
    SGDRoom room;
    room.name = "rm_main";
    room.width = 64;
    room.height = 48;
    room.speed = 60;
    for (int i = 0; i < instances; ++i)
    {
        SGDRoomInstance instance;
        instance.id = 100001 + i;
        instance.objectIndex = 0;
        room.instances.push_back(instance);
    }
    GD_WriteRoom(writer, {room});
    return writer.Build();
}

double CpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

struct SOurs
{
    double nsPerInstance = -1;
    double allocationsPerCall = -1;
};

// The count variable of the room's instance i (NaN when it has none).
double Count(int i)
{
    CInstance* instance = Instance_Find(100001 + i);
    const RValue* count = instance != nullptr ? instance->FindVar("count") : nullptr;
    if (count == nullptr) return NAN;
    RValue copy = *count;
    const double value = RValue_ToReal(&copy);
    RValue_Release(&copy);
    return value;
}

// CPU nanoseconds per instance of the step stage, the best of several timed runs, and the heap requests per event
// call of one more pass.
SOurs OursPerInstance(int instances, int passes)
{
    SOurs ours;
    std::string error;
    std::vector<uint8_t> image = MoverGame(instances, &error);
    if (image.empty())
    {
        std::fprintf(stderr, "cannot write the game: %s\n", error.c_str());
        return ours;
    }
    CGameHarness game;
    if (!game.Boot(std::move(image), {})) return ours;
    game.RunFrames(2);
    // The steps the frames ran, then every step stage below adds 1 to every instance's count.
    const double counted = Count(0);
    for (int pass = 0; pass < 3; ++pass)
        HandleStep(0);
    double best = 1e30;
    for (int run = 0; run < 5; ++run)
    {
        const double start = CpuSeconds();
        for (int pass = 0; pass < passes; ++pass)
            HandleStep(0);
        best = std::min(best, CpuSeconds() - start);
    }
    g_Allocations = 0;
    g_CountAllocations = true;
    HandleStep(0);
    g_CountAllocations = false;
    const double expected = counted + 3 + 5.0 * passes + 1;
    for (int i = 0; i < instances; ++i)
        if (Count(i) != expected)
        {
            std::fprintf(stderr, "instance %d counted %g steps, not %g\n", i, Count(i), expected);
            game.Shutdown();
            return ours;
        }
    game.Shutdown();
    ours.nsPerInstance = best * 1e9 / (double(passes) * instances);
    ours.allocationsPerCall = double(g_Allocations) / instances;
    return ours;
}

// The same update in Lua 5.4: N tables of one class whose step method adds 1 to a field; each pass calls the method
// of every table (method), or adds to the field in the loop itself (plain). Timed with os.clock inside the state
// after warm-up passes; negative when it failed or a table's count is not the number of passes run.
double LuaPerInstance(int instances, int passes, bool method)
{
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    const std::string update = method ? "movers[i]:step()" : "local m = movers[i]; m.count = m.count + 1";
    const std::string chunk = "local n, passes = " + std::to_string(instances) + ", " + std::to_string(passes) + R"(
local Mover = {}
Mover.__index = Mover
function Mover:step() self.count = self.count + 1 end
local movers = {}
for i = 1, n do movers[i] = setmetatable({count = 0}, Mover) end
local function step() for i = 1, n do )" +
                              update + R"( end end
for p = 1, 3 do step() end
local best = math.huge
for run = 1, 5 do
  local t0 = os.clock()
  for p = 1, passes do step() end
  best = math.min(best, os.clock() - t0)
end
for i = 1, n do
  if movers[i].count ~= 3 + 5 * passes then return -1 end
end
return best
)";
    double seconds = -1;
    if (luaL_dostring(L, chunk.c_str()) == LUA_OK)
    {
        seconds = lua_tonumber(L, -1);
        if (seconds < 0) std::fprintf(stderr, "lua: a table's count is not the number of passes run\n");
    }
    else
        std::fprintf(stderr, "lua: %s\n", lua_tostring(L, -1));
    lua_close(L);
    return seconds < 0 ? -1 : seconds * 1e9 / (double(passes) * instances);
}
} // namespace

int main(int argc, char** argv)
{
    Runner_InstallCoreHooks();
    MacRunner_InstallShell();
    CXServer server;
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0')
    {
        if (!server.Start(640, 480))
        {
            std::fprintf(stderr, "no display, and the private X server did not start\n");
            return 1;
        }
        setenv("DISPLAY", server.Display().c_str(), 1);
    }
    // For a profiler: "--ours INSTANCES PASSES" runs our side alone, as it is timed.
    if (argc == 4 && std::strcmp(argv[1], "--ours") == 0)
        return OursPerInstance(std::atoi(argv[2]), std::atoi(argv[3])).nsPerInstance < 0 ? 1 : 0;
    std::string rows, table;
    char line[192];
    std::snprintf(line, sizeof line, "%-10s %14s %14s %8s %14s %8s %12s\n", "instances", "ours ns/inst", "lua method",
                  "ratio", "lua plain", "ratio", "allocs/call");
    table += line;
    int failures = 0;
    for (int instances : {1000, 10000})
    {
        const int passes = 2000000 / instances;
        const SOurs ours = OursPerInstance(instances, passes);
        const double method = LuaPerInstance(instances, passes, true);
        const double plain = LuaPerInstance(instances, passes, false);
        if (ours.nsPerInstance < 0 || method <= 0 || plain <= 0)
        {
            ++failures;
            continue;
        }
        std::snprintf(line, sizeof line, "%-10d %14.1f %14.1f %8.2f %14.1f %8.2f %12.4g\n", instances,
                      ours.nsPerInstance, method, ours.nsPerInstance / method, plain, ours.nsPerInstance / plain,
                      ours.allocationsPerCall);
        table += line;
        if (instances != 10000) continue;
        std::snprintf(line, sizeof line,
                      "TKROW\tstep event, 10k instances, vs Lua 5.4 method per table\t%.2f\t%.2f\tns/inst\n",
                      ours.nsPerInstance, method);
        rows += line;
        std::snprintf(line, sizeof line,
                      "TKROW\tstep event, 10k instances, vs Lua 5.4 plain loop\t%.2f\t%.2f\tns/inst\n",
                      ours.nsPerInstance, plain);
        rows += line;
        std::snprintf(line, sizeof line, "TKROW\tstep event, heap allocations per event call\t%.4g\t-\tallocs\n",
                      ours.allocationsPerCall);
        rows += line;
    }
    std::fflush(stdout);
    std::fputs(rows.c_str(), stdout);
    std::fputs(table.c_str(), stdout);
    return failures == 0 ? 0 : 1;
}
