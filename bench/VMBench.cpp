// The interpreter on small programs (fib 25, a 10-million-step loop, string building, array fill) beside Lua 5.4
// and LuaJIT on their equivalents. Every side is timed warm and the same way, in CPU time: one untimed run, then the
// best of several timed runs. Lua 5.4 runs inside this process through its library; LuaJIT (when its program is
// installed) runs as the luajit program, interpreter only (-joff) and with its compiler, timing itself with os.clock
// inside one process so that its start-up is not counted. Each line prints milliseconds per run and ours / reference.
// The array fill writes one element at a time; rows grow by doubling, so the fill is linear in the element count.
#include "VM/VMProgram.h"
#include "VM/VMSamplePrograms.h"

#include "Files/Base/RValue.h"

#include <lua5.4/lauxlib.h>
#include <lua5.4/lua.h>
#include <lua5.4/lualib.h>

#include <algorithm>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

namespace
{
constexpr int kRuns = 15;

std::string ArrayFillProgram(int count)
{
    return R"(
.code fill
    push.i 0
    pop.v.i local.i
top:
    push.v local.i
    push.i )" +
           std::to_string(count) + R"(
    cmp.i.v lt
    bf done
    push.v local.i
    push.v local.i
    conv.v.i
    pop.v.v local.a[]
    push.v local.i
    push.i 1
    add.i.v
    pop.v.v local.i
    b top
done:
    push.v local.a
    ret.v
)";
}

// The process's CPU seconds: what the luajit program's os.clock reads, and on a shared machine steadier than the
// wall clock (time spent waiting for a core is not counted).
double CpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// CPU seconds of the best timed run after one untimed run.
double Best(const std::function<void()>& work)
{
    work();
    double best = 1e30;
    for (int run = 0; run < kRuns; ++run)
    {
        const double start = CpuSeconds();
        work();
        best = std::min(best, CpuSeconds() - start);
    }
    return best;
}

double Ours(const std::string& text)
{
    CVMProgram program(text);
    if (!program.Ok())
    {
        std::fprintf(stderr, "%s\n", program.Error().c_str());
        return -1;
    }
    return Best(
        [&program]
        {
            RValue result = program.Run();
            RValue_Release(&result);
        });
}

// The work is the body of a Lua function; the function is compiled once and called for every run.
double Lua54(const char* work)
{
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    const std::string chunk = std::string("return function()\n") + work + "\nend";
    double seconds = -1;
    if (luaL_dostring(L, chunk.c_str()) == LUA_OK)
    {
        const int function = luaL_ref(L, LUA_REGISTRYINDEX);
        bool ok = true;
        seconds = Best(
            [L, function, &ok]
            {
                lua_rawgeti(L, LUA_REGISTRYINDEX, function);
                if (lua_pcall(L, 0, 0, 0) != LUA_OK) ok = false;
                lua_settop(L, 0);
            });
        if (!ok) seconds = -1;
    }
    if (seconds < 0) std::fprintf(stderr, "lua: %s\n", lua_tostring(L, -1));
    lua_close(L);
    return seconds;
}

// The same runs inside the luajit program; it prints its best time. Negative when luajit is not there or failed.
double LuaJit(const char* work, bool compiler)
{
    const std::string script = std::string("local work = function()\n") + work +
                               "\nend\nwork()\nlocal best = math.huge\nfor r = 1, " + std::to_string(kRuns) +
                               " do local t0 = os.clock(); work(); best = math.min(best, os.clock() - t0) end\n"
                               "io.write(best)\n";
    const std::string path = "/tmp/tk_vm_bench_luajit.lua";
    FILE* file = std::fopen(path.c_str(), "w");
    if (file == nullptr) return -1;
    std::fputs(script.c_str(), file);
    std::fclose(file);
    const std::string command = std::string("luajit ") + (compiler ? "" : "-joff ") + path + " 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return -1;
    char output[64] = {};
    const size_t n = std::fread(output, 1, sizeof output - 1, pipe);
    const int status = pclose(pipe);
    std::remove(path.c_str());
    return status == 0 && n > 0 ? std::atof(output) : -1;
}

struct SCase
{
    const char* name;
    std::string program;
    const char* lua;
};
} // namespace

int main()
{
    const SCase cases[] = {
        {"fib(25)", VM_FibProgram(25),
         "local function fib(n) if n < 2 then return n end return fib(n - 1) + fib(n - 2) end\nlocal r = fib(25)"},
        {"loop 10M", VM_CountingLoopProgram(10000000),
         "local sum, i = 0, 0\nwhile i < 10000000 do sum = sum + i; i = i + 1 end"},
        {"string build 10k", VM_StringBuildProgram(10000),
         "local text, n = \"\", 0\nwhile n < 10000 do text = text .. \"ab\"; n = n + 1 end"},
        {"array fill 10k", ArrayFillProgram(10000),
         "local a, i = {}, 0\nwhile i < 10000 do a[i + 1] = i; i = i + 1 end"},
        {"array fill 1M", ArrayFillProgram(1000000),
         "local a, i = {}, 0\nwhile i < 1000000 do a[i + 1] = i; i = i + 1 end"},
    };
    // The table is printed at the end: the runner's own start-up output would break it up.
    std::string table;
    char line[128];
    std::snprintf(line, sizeof line, "%-18s %10s %10s %7s %11s %7s %10s %7s\n", "ms per run", "ours", "lua5.4", "ratio",
                  "luajit-joff", "ratio", "luajit", "ratio");
    table += line;
    int failures = 0;
    for (const SCase& c : cases)
    {
        const double ours = Ours(c.program);
        const double lua = Lua54(c.lua);
        if (ours < 0 || lua <= 0)
        {
            ++failures;
            continue;
        }
        std::snprintf(line, sizeof line, "%-18s %10.3f %10.3f %7.2f", c.name, ours * 1e3, lua * 1e3, ours / lua);
        table += line;
        for (bool compiler : {false, true})
        {
            const double jit = LuaJit(c.lua, compiler);
            if (jit > 0)
                std::snprintf(line, sizeof line, " %*.3f %7.2f", compiler ? 10 : 11, jit * 1e3, ours / jit);
            else
                std::snprintf(line, sizeof line, " %*s %7s", compiler ? 10 : 11, "-", "-");
            table += line;
        }
        table += "\n";
    }
    std::fflush(stdout);
    std::fputs(table.c_str(), stdout);
    return failures == 0 ? 0 : 1;
}
