#include "Files/Runner/Startup.h"
#include "Files/Runner/CompiledCodeMatch.h"
#include "Files/Runner/GameFileError.h"
#include "Files/Runner/LoadFailure.h"
#include "Files/Runner/RequestedFiles.h"

#include "Files/Graphics_API/CommonOpenGL/Device.h"
#include "Files/Background/BackgroundTable.h"
#include "Files/Code/Constants.h"
#include "Files/Code/VMFrame.h"
#include "Files/Font/FontTable.h"
#include "Files/IO/InputState.h"
#include "Files/IO/WindowControl.h"
#include "Files/Option/Options.h"
#include "Files/Instance/Instance.h"
#include "Files/Object/ObjectTable.h"
#include "Files/Code/Event.h"
#include "Files/Code/EventNames.h"
#include "Files/Code/StackTrace.h"
#include "Files/Script/Script.h"
#include "Files/Debug/Debug_Link.h"
#include "Files/Extension/Extension_Main.h"
#include "Files/IO/Mac/LoadSave.h"
#include "Files/Run/PendingLists.h"
#include "Files/Run/FrameLoop.h"
#include "Files/Command/Command.h"
#include "Files/Graphics/Primitives.h"
#include "Files/Run/HighScore.h"
#include "Files/Particle/Particle.h"
#include "Files/Path/PathTable.h"
#include "Files/IO/WindowRecord.h"
#include "Files/Room/RoomTable.h"
#include "Files/Sound/Audio_Main.h"
#include "Files/Sound/SoundHardware.h"
#include "Files/Sound/Sound_Main.h"
#include "Files/TimeLine/TimeLineTable.h"
#include "Files/Code/Constants.h"
#include "Files/Code/VMFrame.h"
#include "Files/Script/Script.h"
#include "Files/Variable/BuiltinVariables.h"
#include "Files/Variable/GlobalObject.h"
#include "Files/Variable/VariableAccess.h"
#include "Files/Variable/VariableNames.h"
#include "Files/Shell/Shell.h"
#include "Files/Runner/CommandLine.h"
#include "Files/Support/TestSwitches.h"
#include "Files/Runner/EmbeddedResources.h"
#include "Files/Runner/GameFile.h"
#include "Files/Runner/HeaderChunk.h"
#include "Files/Runner/StartupState.h"
#include "Files/Sprite/SpriteTable.h"
#include "Files/Support/Console.h"
#include "Files/Support/Crc32.h"
#include "Files/Support/MemoryManager.h"
#include "Files/Support/Time.h"

#include <cstdlib>
#include <ctime>

bool g_bRestartPending = true;
bool g_bNotRestarted = true;

SStartupState g_StartupState;

namespace
{
void PlatformStartHook() {}

bool FirstPhase()
{
    DebugConsole->Output("***************************************\n");
    DebugConsole->Output("*    Runner version 1.0 build 9999    *\n");
    DebugConsole->Output("*    revision 45024                   *\n");
    DebugConsole->Output("***************************************\n");
    RunnerLoadGame();
    // A file the walk reads nothing from, or one without a header, is no game: the start-up ends here instead of
    // running an empty one. (A missing file was reported by the load already.)
    if (g_GameFile.image != nullptr)
        if (const char* reason = GameFile_UnusableReason(g_GameFile.image, g_GameFile.size))
        {
            GameFile_FailUnusable(reason);
            return false;
        }
    TraceConsole->Output("Get Resolution\n");
    if (!ReadHeaderChunks(g_GameFile.image, g_GameFile.size)) return false;
    TraceConsole->Output("Create Window\n");
    Mac_CreateWindow(g_GameHeader.windowWidth, g_GameHeader.windowHeight);
    g_StartupState.firstPhasePending = false;
    return true;
}

void SecondPhase()
{
    TraceConsole->Output("Init Graphics\n");
    if (!Runner_InitGraphics()) return;
    TraceConsole->Output("IO Init\n");
    IO_Init();
    TraceConsole->Output("Process Messages\n");
    Runner_ProcessMessages();
    // The platform reports no splash, so the start-up splash loop has nothing to show.
    TraceConsole->Output("Splash!\n");
    TraceConsole->Output("Start Frame\n");
    Start_Frame();
    TraceConsole->Output("Part Create Textures\n");
    Particle_CreateShapeTextures();
    TraceConsole->Output("Debug Init Remote Interface\n");
    Debug_InitRemoteInterface();
    TraceConsole->Output("VM Init\n");
    VM_Init();
    TraceConsole->Output("Create Score Form\n");
    HighScore_CreateForm();
    TraceConsole->Output("Create Load Form\n");
    TraceConsole->Output("Do The Work\n");
    Runner_LoadAndRun();
}
} // namespace

void Runner_Main()
{
    DebugConsole->Output("**********************************\n");
    DebugConsole->Output("*   Mac Runner version 0.1       *\n");
    DebugConsole->Output("**********************************\n");
    if (!Runner_IsChainedGame()) Runner_AssembleCommandLine(*Shell().g_Argc, *Shell().g_Argv);
    MemoryManager::Init();
    DebugConsole->Output("MemoryManager allocated: %d\n", static_cast<int>(MemoryManager::TotalHeapBytes()));
    DebugConsole->Output("Processing command line %s\n", g_pszCommandLine != nullptr ? g_pszCommandLine : "");
    Runner_ParseCommandLine(g_pszCommandLine);
    // A playback file that cannot be read or a log that cannot be written would make a run that does not do what
    // was asked: it ends here with a failure.
    if (!Runner_IsChainedGame() && !Runner_CheckRequestedFiles())
    {
        Load_EndAfterError();
        return;
    }
    Runner_InitSubsystems();
    Runner_InitGame();
}

bool Runner_InitSubsystems()
{
    EmbeddedResources_Init(g_EmbeddedResourceTable);
    Time_Init();
    TestSwitches_Read();
    CRC32_BuildTable();
    PlatformStartHook();
    File_InitHelpers();
    GR_Draw_SetCirclePrecision(24);
    Code_Constant_Init();
    Particle_ResetAll();
    Run_ResetState();
    SoundHardware_Init();
    Variable_BuiltIn_Init();
    Path_InitTable();
    HighScore_Init();
    Run_ClearPendingLists();
    Runner_ProcessMessages();
    // The object model's tables outlive every run; the instance-id table is made once per process.
    Instance_InitModule();
    return true;
}

void Runner_InitGame()
{
    TraceConsole->Output("Create Error Form\n");
    MemoryManager::Init();
    if (g_StartupState.firstPhasePending)
    {
        FirstPhase();
        return;
    }
    if (g_StartupState.runEnded)
    {
        // The last run freed the game image, the registry and the window record: read the game again (a chained
        // game's new command line names it) before loading it.
        g_StartupState.runEnded = false;
        if (g_StartupState.commandLineReplaced) Runner_ParseCommandLine(g_pszCommandLine);
        g_StartupState.commandLineReplaced = false;
        if (!FirstPhase()) return;
    }
    SecondPhase();
}

bool Runner_InitGraphics()
{
    if (g_bOptionSetDisplayMode) GR_D3D_SetDisplayMode(-1, -1, -1, -1);
    TraceConsole->Output("GR_D3D_Init()\n");
    if (!GR_D3D_Init(nullptr, g_GameHeader.windowWidth, g_GameHeader.windowHeight, g_GameHeader.flags)) return false;
    TraceConsole->Output("Background_InitTextures()\n");
    Background_InitTextures();
    TraceConsole->Output("Sprite_InitTextures()\n");
    Sprite_InitTextures();
    TraceConsole->Output("Font_InitTextures()\n");
    Font_InitTextures();
    return true;
}

bool Runner_LoadAndRun()
{
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    if (!LoadGameData())
    {
        DebugConsole->Output("Failed to load the game\n");
        // A chunk refused by the second pass ends the run as a refusal of the first pass does. Without an image
        // (freed when the window closed during the splash) there is no game to refuse.
        if (g_GameFile.image != nullptr) GameFile_FailRefused();
        return false;
    }
    // No code of a file made for another program may run: its code indices would reach units of this one.
    std::string mismatch;
    if (!CompiledGameInfo_MatchesFile(g_GameFile.compiled, &mismatch))
    {
        ErrorConsole->Output("The game file's code is not this program's: %s\n", mismatch.c_str());
        GameFile_FailRefused();
        return false;
    }
    Debug_WaitForDebugger();
    TraceConsole->Output("PrepareGame()\n");
    if (!PrepareGame())
    {
        GameFile_FailRefused();
        return false;
    }
    TraceConsole->Output("Run_Start\n");
    Run_EnterMainLoop();
    return true;
}

bool PrepareGame()
{
    struct SStep
    {
        const char* log;
        bool (*step)();
        const char* failure;
    };
    static const SStep kSteps[] = {
        {"Extension_Prepare() \n", Extension_Prepare, "Failed to prepare extension packages."},
        {"Code_Constant_Prepare() \n", Code_Constant_Prepare, "Failed to define the constants."},
        {"Script_Prepare() \n", Script_Prepare, "Failed to compile the scripts."},
        {"TimeLine_Prepare() \n", TimeLine_PrepareAll, "Failed to compile the actions in the time lines."},
        {"Object_Prepare() \n", Object_Prepare, "Failed to compile the actions in the objects."},
        {"Room_Prepare() \n", Room_Prepare, "Failed to compile the actions in the objects."},
        {"Sound_Prepare() \n", Sound_Prepare, "Failed to prepare the sounds."},
    };
    // The sound device opens before any sound is loaded into it.
    SND_Init();
    for (const SStep& s : kSteps)
    {
        TraceConsole->Output("%s", s.log);
        if (!s.step())
        {
            Shell().ShowMessageM(s.failure);
            return false;
        }
    }
    Audio_PrepareSounds();
    TraceConsole->Output("InitGraphics() \n");
    TraceConsole->Output("Finished PrepareGame() \n");
    return true;
}

void Runner_DoFrame()
{
    Run_Frame();
}

void Runner_OnGameEnd() {}
void Runner_ProcessMessages() {}
