// The feeds' process set-up, their table, file writing and built-in calls.
#include "fuzz/feeds/ReaderFeed.h"

#include "support/LoaderRun.h"
#include "support/LoaderSeeds.h"

#include "Files/Runner/CoreHooksInstall.h"
#include "Files/Base/RValue.h"
#include "Files/Base/StringValue.h"
#include "Files/Base/ValueString.h"
#include "Files/Code/ArgReaders.h"
#include "Files/Code/Builtins.h"
#include "Files/IO/Mac/LoadSave.h"
#include "Files/Run/RunState.h"
#include "Files/Runner/CommandLine.h"
#include "Files/Runner/Paths.h"
#include "Files/Runner/Startup.h"
#include "Files/Support/MemoryManager.h"
#include "Mac_Runner/ShellInstall.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <unordered_map>

namespace
{
namespace fs = std::filesystem;

std::string* s_root = nullptr;
bool s_keepGame = false;
int s_keptRuns = 0;
constexpr int kKeptRunLimit = 200;

void RemoveRoot()
{
    std::error_code ignored;
    if (s_root != nullptr && !s_root->empty()) fs::remove_all(*s_root, ignored);
}
} // namespace

const std::vector<SReaderFeed>& ReaderFeed_All()
{
    static const std::vector<SReaderFeed> feeds = {
        {"ini", ReaderFeed_Ini, false, 1u << 16},
        {"json", ReaderFeed_Json, false, 1u << 16},
        {"csv", ReaderFeed_Csv, false, 1u << 16},
        {"defaults", ReaderFeed_Defaults, false, 1u << 14},
        {"gamepad-mapping", ReaderFeed_GamepadMapping, false, 1u << 16},
        {"buffer", ReaderFeed_Buffer, false, 1u << 16},
        {"zip", ReaderFeed_Zip, false, 1u << 16},
        {"playback", ReaderFeed_Playback, false, 1u << 16},
        {"ogg", ReaderFeed_Ogg, false, 1u << 17},
        {"image", ReaderFeed_Image, true, 1u << 17},
        {"font", ReaderFeed_Font, true, 1u << 19},
        {"saved-game", ReaderFeed_SavedGame, true, 1u << 16},
        {"debug-packets", ReaderFeed_DebugPackets, true, 1u << 14},
        {"download", ReaderFeed_Download, true, 1u << 16},
    };
    return feeds;
}

const SReaderFeed* ReaderFeed_Find(const char* name)
{
    for (const SReaderFeed& feed : ReaderFeed_All())
        if (name != nullptr && std::strcmp(feed.name, name) == 0) return &feed;
    return nullptr;
}

void ReaderFeed_Setup()
{
    if (s_root != nullptr) return;
    Runner_InstallCoreHooks();
    MacRunner_InstallShell();
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    std::string pattern = (fs::temp_directory_path() / "tkfuzzXXXXXX").string();
    s_root = new std::string(mkdtemp(pattern.data()) != nullptr ? pattern : std::string());
    if (s_root->empty()) std::abort();
    std::atexit(RemoveRoot);
    fs::create_directories(*s_root + "/game");
    fs::create_directories(*s_root + "/home");
    setenv("XDG_DATA_HOME", (*s_root + "/data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (*s_root + "/config").c_str(), 1);
    setenv("HOME", (*s_root + "/home").c_str(), 1);
    Runner_SetStringOption(&g_pszGamePath, (*s_root + "/game/game.ios").c_str());
    Runner_ForgetWorkingDirectory();
    fs::create_directories(GetSaveDirectory());

    MemoryManager::Init();
    g_bErrorsNoMessageBox = true;
    // A reported error ends a chained game instead of the process.
    Runner_SetChainedGame(true);
    InitOVLFunctions();
}

const std::string& ReaderFeed_Root()
{
    ReaderFeed_Setup();
    return *s_root;
}

bool ReaderFeed_WriteSaveFile(const char* name, const uint8_t* data, size_t size)
{
    // Written directly: the runner's own save writer syncs every file to the disk, which would cost most of a run.
    char path[LOADSAVE_MAX_PATH + 1];
    LoadSave_MapToSaveArea(path, sizeof path, name);
    FILE* file = path[0] != 0 ? std::fopen(path, "wb") : nullptr;
    if (file == nullptr) return false;
    const bool written = std::fwrite(data, 1, size, file) == size;
    return std::fclose(file) == 0 && written;
}

double ReaderFeed_Call(const char* name, const std::vector<FeedArg>& arguments, std::string* text)
{
    // Looked up once per table and name (the names are the feeds' literals): a search by name on every call would
    // cost most of a run and fill the fuzzer's table of compared texts with built-in names.
    static std::unordered_map<const char*, int> ids;
    static int table = -1;
    if (table != Builtin_TableId())
    {
        ids.clear();
        table = Builtin_TableId();
    }
    auto found = ids.find(name);
    if (found == ids.end())
    {
        int id = -1;
        if (!Builtin_FindByName(name, &id) || id < 0) std::abort();
        found = ids.emplace(name, id).first;
    }
    const int id = found->second;
    // Arguments the built-in takes beyond those given are 0, as the compiler would refuse a short call.
    std::vector<RValue> args(std::max<size_t>(arguments.size(), std::max(g_pBuiltins[id].argCount, 0)));
    for (size_t i = 0; i < args.size(); ++i)
    {
        RValue& a = args[i];
        a.v64 = 0;
        a.flags = 0;
        a.kind = KIND_REAL;
        if (i >= arguments.size()) continue;
        if (const double* real = std::get_if<double>(&arguments[i]))
            a.val = *real;
        else
            RValue_CreateString(&a, std::get<std::string>(arguments[i]).c_str());
    }
    RValue result;
    result.v64 = 0;
    result.flags = 0;
    result.kind = KIND_UNDEFINED;
    // Like a call from game code: texts the argument readers make live until the built-in returns.
    const int mark = ArgReaders_TextMark();
    g_pBuiltins[id].function(result, nullptr, nullptr, static_cast<int>(args.size()), args.data());
    ArgReaders_ReleaseTexts(mark);
    for (RValue& a : args)
        RValue_Release(&a);
    double real = -1;
    if (result.Kind() == KIND_REAL) real = result.val;
    if (text != nullptr && result.Kind() == KIND_STRING && result.pString != nullptr &&
        result.pString->m_pText != nullptr)
        *text = result.pString->m_pText;
    RValue_Release(&result);
    return real;
}

void ReaderFeed_KeepGame(bool keep)
{
    if (!keep && s_keptRuns > 0) LoaderRun_End();
    s_keepGame = keep;
    s_keptRuns = 0;
}

bool ReaderFeed_InGame(void (*during)(void* context), void* context)
{
    ReaderFeed_Setup();
    // The new-format seed: layers, sprites, fonts and the new-format built-ins.
    static const std::vector<uint8_t> seed = LoaderSeeds_All().at(1).second;
    if (!s_keepGame)
    {
        SLoaderRunSteps steps;
        steps.during = during;
        steps.context = context;
        return LoaderRun_With(seed.data(), seed.size(), steps);
    }
    // A kept game starts afresh now and then, and whenever an input ended it.
    if (s_keptRuns > 0 && (s_keptRuns >= kKeptRunLimit || !g_bRunning))
    {
        LoaderRun_End();
        s_keptRuns = 0;
    }
    if (s_keptRuns == 0 && !LoaderRun_Begin(seed.data(), seed.size()))
    {
        LoaderRun_End();
        return false;
    }
    ++s_keptRuns;
    during(context);
    return LoaderRun_Frame();
}
