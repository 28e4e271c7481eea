#include "Files/Runner/GameFile.h"

#include "Files/Runner/CommandLine.h"
#include "Files/Support/Console.h"
#include "Files/Runner/Paths.h"
#include "Files/Support/Filename.h"
#include "Files/Shell/Shell.h"
#include "Files/Base/IniFile.h"
#include "Files/IO/Mac/LoadSave.h"
#include "Files/IO/Mac/MappedFile.h"
#include "Files/IO/VirtualKeys.h"
#include "Files/Option/OptionsIni.h"
#include "Files/Sound/SoundHardware.h"
#include "Files/Variable/WorkingDirectory.h"
#include "Files/Runner/Startup.h"
#include "Files/Runner/ChunkWalk.h"
#include "Files/Runner/CodeLink.h"
#include "Files/Runner/CompiledGameInfo.h"
#include "Files/Runner/DebugFile.h"
#include "Files/Runner/LoadFailure.h"
#include "Files/Runner/Paths.h"
#include "Files/Support/Filename.h"
#include "Files/Support/MemoryManager.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

SGameFile g_GameFile;

namespace
{
// A path from the command line, relative to the process's folder when it is not absolute.
std::string AbsoluteCommandLinePath(const std::string& path)
{
    if (!path.empty() && path[0] == '/') return path;
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::current_path(error);
    return error ? path : folder.string() + "/" + path;
}

// Reads "options.ini" beside the game file and lets its readers take their keys.
void LoadOptionsFile(const std::string& gameFileName)
{
    size_t slash = gameFileName.find_last_of('/');
    if (slash == std::string::npos) slash = gameFileName.find_last_of('\\');
    if (slash == std::string::npos) return;
    g_GameFile.optionsFileName = gameFileName.substr(0, slash) + "/options.ini";
    // Beside a game file named relative to the process's folder, the options file is found there too.
    const std::string path = AbsoluteCommandLinePath(g_GameFile.optionsFileName);
    const char* name = path.c_str();
    TraceConsole->Output("Checking if INIFile exists at %s\n", name);
    if (!File_Exists(name)) return;
    TraceConsole->Output("INIFile %s Exists, loading....\n", name);
    auto* ini = new IniFile(name, true);
    // A chained game keeps the first game's options.
    if (Runner_IsChainedGame() && g_GameFile.optionsIni != nullptr)
        delete ini;
    else
    {
        delete g_GameFile.optionsIni;
        g_GameFile.optionsIni = ini;
    }
    IO_LoadVirtualKeys(g_GameFile.optionsIni);
    SoundHardware_ReadOptions(g_GameFile.optionsIni);
    Options_ReadMacSection(g_GameFile.optionsIni);
}
} // namespace

void RunnerLoadGame()
{
    g_GameFile.gamePath = (g_pszGamePath != nullptr ? g_pszGamePath : "");
    TraceConsole->Output("RunnerLoadGame: %s\n", g_GameFile.gamePath.c_str());
    g_GameFile.compiled = CompiledGameInfo_Create();
    if (g_GameFile.compiled != nullptr) g_CodeChunk.count = static_cast<int32_t>(g_GameFile.compiled->codeCount);
    g_bCompiledCodeLinked = g_GameFile.compiled != nullptr && g_GameFile.compiled->codes != nullptr;
    const bool embedded = g_GameFile.compiled != nullptr && g_GameFile.compiled->data != nullptr;

    std::string name;
    bool fromBundle = true;
    bool asGiven = false;
    if (embedded)
        name = GetExecutablePath();
    else if (!g_GameFile.gamePath.empty())
    {
        Variable_InitWorkingDirectory(g_GameFile.gamePath.c_str());
        fromBundle = LoadSave_BundleFileExists(g_GameFile.gamePath.c_str());
        name = fromBundle ? LoadSave_BundlePathOf(g_GameFile.gamePath.c_str())
                          : LoadSave_SavePathOf(g_GameFile.gamePath.c_str());
        // The game file named on the command line is read as it is given, whatever its case.
        asGiven = LoadSave_Exists(g_GameFile.gamePath.c_str());
        if (asGiven) name = g_GameFile.gamePath;
        TraceConsole->Output("RunnerLoadGame() - %s\n", name.c_str());
    }
    else
    {
        // This platform has no default game file.
        Load_EndAfterError();
        return;
    }

    g_GameFile.gamePath = name;
    Variable_InitWorkingDirectory(name.c_str());
    TraceConsole->Output("TKG Game launching. Game file: %s\n", name.c_str());
    LoadOptionsFile(name);
    DebugFile_Load(name.c_str());

    TraceConsole->Output("Reading File %s\n", name.c_str());
    if (embedded)
    {
        g_GameFile.image = g_GameFile.compiled->data;
        g_GameFile.size = g_GameFile.compiled->size;
    }
    else
    {
        const std::string path = asGiven      ? name
                                 : fromBundle ? LoadSave_BundleReadPathOf(name.c_str())
                                              : LoadSave_SavePathOf(name.c_str());
        int32_t length = 0;
        // Mapped, the file is read page by page as the loader touches it, with no copy of what it never reads.
        if (MappedFile_Open(path.c_str(), &g_GameFile.mapping))
        {
            g_GameFile.image = g_GameFile.mapping.data;
            length = static_cast<int32_t>(g_GameFile.mapping.length);
        }
        else
        {
            MemoryManager::PushTag("WAD file");
            g_GameFile.image = static_cast<uint8_t*>(LoadSave_ReadFile(path.c_str(), &length));
            MemoryManager::PopTag();
        }
        g_GameFile.size = g_GameFile.image != nullptr ? static_cast<uint32_t>(length) : 0;
        if (g_GameFile.image != nullptr)
            TraceConsole->Output("Loaded File %s(%d)\n", name.c_str(), length);
        else
            ErrorConsole->Output("FAILED to load File %s\n", name.c_str());
    }
    g_GameFile.memoryDisplaySize = g_GameFile.size + 128;
    if (ChunkWalk_HasFormTag(g_GameFile.image, g_GameFile.size)) TraceConsole->Output("IFF wad found\n");

    if (g_GameFile.image == nullptr)
    {
        std::string message = "Unable to find game!!: " + g_GameFile.gamePath;
        Shell().ShowMessageM(message.c_str());
        Load_EndAfterError();
        return;
    }
    if (g_GameFile.firstGamePath.empty()) g_GameFile.firstGamePath = g_GameFile.gamePath;
}

void GameFile_Free()
{
    const bool embedded = g_GameFile.compiled != nullptr && g_GameFile.image == g_GameFile.compiled->data;
    if (g_GameFile.mapping.length > 0)
        MappedFile_Close(&g_GameFile.mapping);
    else if (!embedded)
        MemoryManager::Free(g_GameFile.image);
    CompiledGameInfo_Free(g_GameFile.compiled);
    g_GameFile.compiled = nullptr;
    g_GameFile.image = nullptr;
    g_GameFile.size = 0;
    g_GameFile.view = SGameImage();
    // The code chunk's record points into the image: the next game starts without one until its pre-pass finds one.
    g_CodeChunk = SCodeChunk();
    DebugFile_Free();
}
