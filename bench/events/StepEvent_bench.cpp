// Step-event cost per instance. A room holds N instances of one object whose step event (interpreter code) adds 1
// to one of its instance variables; the step stage runs many times and the time per instance is printed beside
// Lua 5.4 doing the same update over N tables in this process (both warm: a few passes run before the timing).
#include "support/GameHarness.h"

#include "Files/Run/EventStages.h"
#include "gamedata/Assembler.h"
#include "gamedata/GameDataWriter.h"
#include "gamedata/HeaderWriter.h"
#include "gamedata/ObjectWriter.h"
#include "gamedata/RoomWriter.h"

#include <lua5.4/lauxlib.h>
#include <lua5.4/lua.h>
#include <lua5.4/lualib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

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

double Seconds(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Nanoseconds per instance of the step stage, the best of several timed runs.
double OursPerInstance(int instances, int passes)
{
    std::string error;
    std::vector<uint8_t> image = MoverGame(instances, &error);
    if (image.empty())
    {
        std::fprintf(stderr, "cannot write the game: %s\n", error.c_str());
        return -1;
    }
    CGameHarness game;
    if (!game.Boot(std::move(image), {})) return -1;
    game.RunFrames(2);
    double best = 1e30;
    for (int run = 0; run < 5; ++run)
    {
        auto start = std::chrono::steady_clock::now();
        for (int pass = 0; pass < passes; ++pass)
            HandleStep(0);
        best = std::min(best, Seconds(start));
    }
    game.Shutdown();
    return best * 1e9 / (double(passes) * instances);
}

// The same update in Lua 5.4: N tables, each pass adds 1 to a field of every one; timed with os.clock inside the
// state after warm-up passes.
double LuaPerInstance(int instances, int passes)
{
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    const std::string chunk = "local n, passes = " + std::to_string(instances) + ", " + std::to_string(passes) + R"(
local movers = {}
for i = 1, n do movers[i] = {count = 0} end
local function step() for i = 1, n do local m = movers[i]; m.count = m.count + 1 end end
for p = 1, 3 do step() end
local best = math.huge
for run = 1, 5 do
  local t0 = os.clock()
  for p = 1, passes do step() end
  best = math.min(best, os.clock() - t0)
end
return best
)";
    double seconds = -1;
    if (luaL_dostring(L, chunk.c_str()) == LUA_OK)
        seconds = lua_tonumber(L, -1);
    else
        std::fprintf(stderr, "lua: %s\n", lua_tostring(L, -1));
    lua_close(L);
    return seconds < 0 ? -1 : seconds * 1e9 / (double(passes) * instances);
}
} // namespace

int main()
{
    std::printf("%-10s %14s %14s %8s\n", "instances", "ours ns/inst", "lua5.4 ns/inst", "ratio");
    int failures = 0;
    for (int instances : {1000, 10000})
    {
        const int passes = 2000000 / instances;
        const double ours = OursPerInstance(instances, passes);
        const double lua = LuaPerInstance(instances, passes);
        if (ours < 0 || lua <= 0)
        {
            ++failures;
            continue;
        }
        std::printf("%-10d %14.1f %14.1f %8.2f\n", instances, ours, lua, ours / lua);
    }
    return failures == 0 ? 0 : 1;
}
