// The interpreter on small programs (fib 25, a 10-million-step loop, string building, array fill, a field update on
// self, a method call, an insertion sort) beside Lua 5.4 and LuaJIT on the same algorithms, the Lua side written as
// a Lua programmer writes it: integer counters and indices, numeric for loops. Every side is timed warm and the same
// way, in CPU time: one untimed run whose answer is checked, then the best of several timed runs. Both sides answer
// the same (the number, the string, or the array's length and sum); a case whose answers differ fails the program.
// Lua 5.4 runs inside this process through its library; LuaJIT (when its program is installed) runs as the luajit
// program, interpreter only (-joff) and with its compiler, timing itself with os.clock inside one process so that its
// start-up is not counted. Prints a TKROW line per Lua 5.4 comparison, then a table of milliseconds per run with the
// ratios. The array fill writes one element at a time.
#include "VM/VMProgram.h"
#include "VM/VMSamplePrograms.h"

#include "Files/Runner/CoreHooksInstall.h"
#include "Files/Base/ObjectBase.h"
#include "Files/Base/RValue.h"
#include "Files/Base/RValueConvert.h"
#include "Files/Base/StringValue.h"
#include "Files/Base/ValueArray.h"
#include "Files/Base/ValueString.h"
#include "Files/Code/Code.h"
#include "Files/Javascript/JS_Function.h"
#include "Files/Javascript/JS_Object.h"
#include "Files/Script/Script.h"
#include "Files/Support/MemoryManager.h"
#include "Mac_Runner/ShellInstall.h"

#include <lua5.4/lauxlib.h>
#include <lua5.4/lua.h>
#include <lua5.4/lualib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <string>

namespace
{
constexpr int kRuns = 15;
// Timed runs after the checked one: kRuns, or what "--only NAME RUNS" asks for (a profiler's run).
int g_Runs = kRuns;
constexpr uint32_t kECMAScriptHeaderFlag = 0x8000;
constexpr int kFieldLoops = 1000000;
constexpr int kMethodCalls = 1000000;
constexpr int kSortLength = 1000;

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

// self.fx += 1, count times; the field's last value is returned.
std::string FieldProgram(int count)
{
    return R"(
.code field
    push.i 0
    conv.i.v
    pop.v.v self.fx
    push.i 0
    pop.v.i local.i
top:
    push.v local.i
    push.i )" +
           std::to_string(count) + R"(
    cmp.i.v lt
    bf done
    push.v self.fx
    push.i 1
    add.i.v
    pop.v.v self.fx
    push.v local.i
    push.i 1
    add.i.v
    pop.v.v local.i
    b top
done:
    push.v self.fx
    ret.v
)";
}

// Argument 0 is an object whose member m is code 1, which answers its argument plus 1: s = o.m(i) for count turns,
// then s is returned.
std::string MethodProgram(int count)
{
    return R"(
.code calls
    push.i 0
    conv.i.v
    pop.v.v local.s
    push.i 0
    pop.v.i local.i
top:
    push.v local.i
    push.i )" +
           std::to_string(count) + R"(
    cmp.i.v lt
    bf done
    push.v local.i
    push.v argument.0
    push.v argument.0
    push.v -9.m
    callv 1
    pop.v.v local.s
    push.v local.i
    push.i 1
    add.i.v
    pop.v.v local.i
    b top
done:
    push.v local.s
    ret.v
.code m args=1
    push.v argument.0
    push.i 1
    add.i.v
    ret.v
)";
}

// Fills a[j] = n - j, sorts it by insertion (the worst case: every element moves to the front) and returns
// a[0] + a[n - 1] * 1000.
std::string InsertionSortProgram(int n)
{
    const std::string count = std::to_string(n);
    return R"(
.code isort
    push.i 0
    pop.v.i local.j
fill:
    push.v local.j
    push.i )" +
           count + R"(
    cmp.i.v lt
    bf filled
    push.i )" +
           count + R"(
    conv.i.v
    push.v local.j
    sub.v.v
    push.v local.j
    conv.v.i
    pop.v.v local.a[]
    push.v local.j
    push.i 1
    add.i.v
    pop.v.v local.j
    b fill
filled:
    push.i 1
    pop.v.i local.i
outer:
    push.v local.i
    push.i )" +
           count + R"(
    cmp.i.v lt
    bf sorted
    push.v local.i
    conv.v.i
    push.v local.a[]
    pop.v.v local.key
    push.v local.i
    push.i 1
    sub.i.v
    pop.v.v local.j
inner:
    push.v local.j
    push.i 0
    cmp.i.v ge
    bf place
    push.v local.j
    conv.v.i
    push.v local.a[]
    push.v local.key
    cmp.v.v gt
    bf place
    push.v local.j
    conv.v.i
    push.v local.a[]
    push.v local.j
    push.i 1
    add.i.v
    conv.v.i
    pop.v.v local.a[]
    push.v local.j
    push.i 1
    sub.i.v
    pop.v.v local.j
    b inner
place:
    push.v local.key
    push.v local.j
    push.i 1
    add.i.v
    conv.v.i
    pop.v.v local.a[]
    push.v local.i
    push.i 1
    add.i.v
    pop.v.v local.i
    b outer
sorted:
    push.i 0
    push.v local.a[]
    push.i )" +
           std::to_string(n - 1) + R"(
    push.v local.a[]
    push.i 1000
    mul.i.v
    add.v.v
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

// CPU seconds of the best timed run, after the untimed run that checks the answer.
double Best(const std::function<void()>& check, const std::function<void()>& work)
{
    check();
    double best = 1e30;
    for (int run = 0; run < g_Runs; ++run)
    {
        const double start = CpuSeconds();
        work();
        best = std::min(best, CpuSeconds() - start);
    }
    return best;
}

// A number as both sides' answers are compared: an integer and the real of the same value read the same.
std::string NumberText(double value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

// What a side measured: CPU seconds per run (negative when it failed) and what its run answered, as text: a number,
// a string's text, or an array's length and the sum of its elements (an array of n elements, the first at index 0 for
// ours and 1 for Lua).
struct SMeasure
{
    double seconds = -1;
    std::string answer = "nothing";
};

std::string ArrayText(long length, double sum)
{
    return "array of " + std::to_string(length) + ", sum " + NumberText(sum);
}

std::string OurAnswer(const RValue& result)
{
    switch (result.Kind())
    {
        case KIND_REAL:
            return NumberText(result.val);
        case KIND_INT32:
            return NumberText(result.v32);
        case KIND_INT64:
            return NumberText(static_cast<double>(result.v64));
        case KIND_STRING:
            return "text " + std::string(result.pString != nullptr && result.pString->m_pText != nullptr
                                             ? result.pString->m_pText
                                             : "");
        case KIND_ARRAY:
        {
            long length = 0;
            double sum = 0;
            const CValueArray* array = result.pArray;
            for (int row = 0; array != nullptr && row < array->m_RowCount; ++row)
            {
                const SValueArrayRow& cells = array->m_pRows[row];
                length += cells.m_Length;
                for (int i = 0; i < cells.m_Length; ++i)
                    sum += RValue_ToReal(&cells.m_pCells[i]);
            }
            return ArrayText(length, sum);
        }
        default:
            return "a value of kind " + std::to_string(result.Kind());
    }
}

std::string LuaAnswer(lua_State* L, int index)
{
    switch (lua_type(L, index))
    {
        case LUA_TNUMBER:
            return NumberText(lua_tonumber(L, index));
        case LUA_TSTRING:
            return "text " + std::string(lua_tostring(L, index));
        case LUA_TTABLE:
        {
            const lua_Integer length = luaL_len(L, index);
            double sum = 0;
            for (lua_Integer i = 1; i <= length; ++i)
            {
                lua_rawgeti(L, index, i);
                sum += lua_tonumber(L, -1);
                lua_pop(L, 1);
            }
            return ArrayText(static_cast<long>(length), sum);
        }
        default:
            return "nothing";
    }
}

enum class ESetUp
{
    None,
    Self,   // self is an object with room for one variable
    Method, // the realm is built and argument 0 is an object whose member m is code 1
};

// Our side of a case, timed as Best does.
SMeasure Ours(const std::string& text, ESetUp setUp)
{
    SMeasure measure;
    CVMProgram program(text, setUp == ESetUp::Method ? kECMAScriptHeaderFlag : 0);
    if (!program.Ok())
    {
        std::fprintf(stderr, "%s\n", program.Error().c_str());
        return measure;
    }
    TKObjectBase* self = nullptr;
    RValue argument;
    argument.kind = KIND_UNSET;
    int argc = 0;
    CScript method;
    if (setUp == ESetUp::Self) self = TKObjectBase::Allocate(4, KIND_UNSET, false);
    if (setUp == ESetUp::Method)
    {
        method.m_pCode = new CCode(1, 1);
        method.m_pName = String_Dup("m");
        TKObjectBase* object = JS_NewPlainObject();
        JS_SetMemberObject(object, "m", JS_NewScriptFunction(&method), JS_ATTR_ALL);
        JS_SetObjectValue(&argument, object);
        argc = 1;
    }
    auto run = [&](bool check)
    {
        RValue result = program.Run(0, argc, argc > 0 ? &argument : nullptr, self);
        if (check) measure.answer = OurAnswer(result);
        RValue_Release(&result);
    };
    measure.seconds = Best([&] { run(true); }, [&] { run(false); });
    if (self != nullptr) TKObjectBase::Free(self);
    return measure;
}

// The work is the body of a Lua function; the function is compiled once and called for every run.
SMeasure Lua54(const std::string& work)
{
    SMeasure measure;
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    const std::string chunk = "return function()\n" + work + "\nend";
    if (luaL_dostring(L, chunk.c_str()) == LUA_OK)
    {
        const int function = luaL_ref(L, LUA_REGISTRYINDEX);
        bool ok = true;
        auto run = [&](bool check)
        {
            lua_rawgeti(L, LUA_REGISTRYINDEX, function);
            if (lua_pcall(L, 0, 1, 0) != LUA_OK)
                ok = false;
            else if (check)
                measure.answer = LuaAnswer(L, -1);
            if (ok) lua_settop(L, 0);
        };
        measure.seconds = Best([&] { run(true); }, [&] { run(false); });
        if (!ok) measure.seconds = -1;
    }
    if (measure.seconds < 0) std::fprintf(stderr, "lua: %s\n", lua_tostring(L, -1));
    lua_close(L);
    return measure;
}

// The same runs inside the luajit program; it prints its best time. Negative when luajit is not there or failed.
double LuaJit(const std::string& work, bool compiler)
{
    const std::string script = "local work = function()\n" + work +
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

std::string LuaFill(int count)
{
    return "local a = {}\nfor i = 1, " + std::to_string(count) + " do a[i] = i - 1 end\nreturn a";
}

struct SCase
{
    const char* name;
    std::string program;
    std::string lua;
    ESetUp setUp = ESetUp::None;
    bool row = true; // a row of the table (its goal is in bench/table.list)
};
} // namespace

int main(int argc, char** argv)
{
    MacRunner_InstallShell();
    Runner_InstallCoreHooks();
    // The allocator as the runner sets it up at start-up.
    MemoryManager::Init();
    const std::string n = std::to_string(kSortLength);
    const SCase cases[] = {
        {"fib(25)", VM_FibProgram(25),
         "local function fib(n)\n  if n < 2 then return n end\n  return fib(n - 1) + fib(n - 2)\nend\nreturn fib(25)"},
        {"loop 10M", VM_CountingLoopProgram(10000000),
         "local sum = 0\nfor i = 0, 10000000 - 1 do sum = sum + i end\nreturn sum"},
        {"string build 10k", VM_StringBuildProgram(10000),
         "local text = \"\"\nfor n = 1, 10000 do text = text .. \"ab\" end\nreturn text", ESetUp::None, false},
        {"array fill 10k", ArrayFillProgram(10000), LuaFill(10000)},
        {"array fill 100k", ArrayFillProgram(100000), LuaFill(100000)},
        {"array fill 1M", ArrayFillProgram(1000000), LuaFill(1000000)},
        {"field self.fx += 1, 1M", FieldProgram(kFieldLoops),
         "local self = {fx = 0}\nfor i = 1, " + std::to_string(kFieldLoops) +
             " do self.fx = self.fx + 1 end\nreturn self.fx",
         ESetUp::Self},
        {"method call 1M", MethodProgram(kMethodCalls),
         "local o = {}\nfunction o:m(x) return x + 1 end\nlocal s = 0\nfor i = 0, " + std::to_string(kMethodCalls) +
             " - 1 do s = o:m(i) end\nreturn s",
         ESetUp::Method},
        {"insertion sort 1k", InsertionSortProgram(kSortLength),
         "local n = " + n +
             "\nlocal a = {}\nfor i = 1, n do a[i] = n - i + 1 end\n"
             "for i = 2, n do\n"
             "  local key, j = a[i], i - 1\n"
             "  while j >= 1 and a[j] > key do a[j + 1] = a[j]; j = j - 1 end\n"
             "  a[j + 1] = key\nend\nreturn a[1] + a[n] * 1000"},
    };
    // For a profiler: "--only NAME [RUNS]" runs our side of the cases whose name starts with NAME, as it is timed
    // (with RUNS timed runs after the checked one).
    if ((argc == 3 || argc == 4) && std::strcmp(argv[1], "--only") == 0)
    {
        if (argc == 4) g_Runs = std::max(0, std::atoi(argv[3]));
        for (const SCase& c : cases)
            if (std::strncmp(c.name, argv[2], std::strlen(argv[2])) == 0) Ours(c.program, c.setUp);
        return 0;
    }
    // The tables are printed at the end: the runner's own start-up output would break them up.
    std::string rows;
    std::string table;
    char line[192];
    std::snprintf(line, sizeof line, "%-24s %10s %10s %7s %11s %7s %10s %7s\n", "ms per run", "ours", "lua5.4", "ratio",
                  "luajit-joff", "ratio", "luajit", "ratio");
    table += line;
    int failures = 0;
    for (const SCase& c : cases)
    {
        const SMeasure ours = Ours(c.program, c.setUp);
        const SMeasure lua = Lua54(c.lua);
        if (ours.seconds < 0 || lua.seconds <= 0)
        {
            std::fprintf(stderr, "%s failed to run\n", c.name);
            ++failures;
            continue;
        }
        if (ours.answer != lua.answer)
        {
            std::fprintf(stderr, "%s: the answers differ: ours %.80s, Lua 5.4 %.80s\n", c.name, ours.answer.c_str(),
                         lua.answer.c_str());
            ++failures;
            continue;
        }
        if (c.row)
        {
            std::snprintf(line, sizeof line, "TKROW\tinterpreter %s vs Lua 5.4\t%.3f\t%.3f\tms\n", c.name,
                          ours.seconds * 1e3, lua.seconds * 1e3);
            rows += line;
        }
        std::snprintf(line, sizeof line, "%-24s %10.3f %10.3f %7.2f", c.name, ours.seconds * 1e3, lua.seconds * 1e3,
                      ours.seconds / lua.seconds);
        table += line;
        for (bool compiler : {false, true})
        {
            const double jit = LuaJit(c.lua, compiler);
            if (jit > 0)
                std::snprintf(line, sizeof line, " %*.3f %7.2f", compiler ? 10 : 11, jit * 1e3, ours.seconds / jit);
            else
                std::snprintf(line, sizeof line, " %*s %7s", compiler ? 10 : 11, "-", "-");
            table += line;
        }
        table += "\n";
    }
    std::fflush(stdout);
    std::fputs(rows.c_str(), stdout);
    std::fputs(table.c_str(), stdout);
    return failures == 0 ? 0 : 1;
}
