/*
 * Ends a run: closes the devices, frees what the run loaded and settles what plays next.
 * Runner_EndGame drives the sequence; its last big step, Runner_ChainGame, turns a stored chain
 * request, or else the return path, into a new command line. The result travels through globals:
 * g_pszCommandLine holds the line, while g_StartupState and g_bRestartPending carry the restart to
 * the start-up code. Chain paths are kept as separate copies, released once the request is carried
 * out or refused.
 */
#include "Files/Physics/PhysicsFixture_Class.h"
#include "Files/Physics/PhysicsJoint_Class.h"
#include "Files/Runner/Startup.h"

#include "Files/Background/BackgroundTable.h"
#include "Files/Code/Constants.h"
#include "Files/Code/VMFrame.h"
#include "Files/Base/GarbageCollector.h"
#include "Files/Base/ObjectBase.h"
#include "Files/Code/ArgReaders.h"
#include "Files/Code/Builtins.h"
#include "Files/Code/CodeList.h"
#include "Files/Code/ErrorReport.h"
#include "Files/Font/FontTable.h"
#include "Files/Graphics/DrawState.h"
#include "Files/Graphics/EmbeddedImages.h"
#include "Files/Graphics/TextureTable.h"
#include "Files/Graphics/VertexFormat.h"
#include "Files/Graphics_API/CommonOpenGL/Device.h"
#include "Files/Graphics/Shader.h"
#include "Files/Graphics_API/CommonOpenGL/FFShaders.h"
#include "Files/IO/GestureManager.h"
#include "Files/IO/InputRecording.h"
#include "Files/IO/InputState.h"
#include "Files/IO/WindowRecord.h"
#include "Files/Instance/Instance.h"
#include "Files/Object/ObjectEventLists.h"
#include "Files/Object/ObjectTable.h"
#include "Files/Code/Event.h"
#include "Files/Code/EventNames.h"
#include "Files/Code/StackTrace.h"
#include "Files/Script/Script.h"
#include "Files/Base/GCGenerations.h"
#include "Files/Support/Support_DS.h"
#include "Files/Debug/Debug_Link.h"
#include "Files/Debug/Profiler.h"
#include "Files/Steam/Steam_Main.h"
#include "Files/Function/Function_File.h"
#include "Files/IO/Mac/LoadSave.h"
#include "Files/Run/RunState.h"
#include "Files/Run/RoomSequence.h"
#include "Files/Command/Command.h"
#include "Files/Buffer/Buffer_Manager.h"
#include "Files/Buffer/Buffer_Vertex.h"
#include "Files/Run/HighScore.h"
#include "Files/Networking/Network.h"
#include "Files/Particle/Particle.h"
#include "Files/Path/PathTable.h"
#include "Files/Motion/Motion_Grid.h"
#include "Files/Function/Function_Tamrik.h"
#include "Files/IO/WindowRecord.h"
#include "Files/Shell/Shell.h"
#include "Files/Room/Layer.h"
#include "Files/Room/RoomTable.h"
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
#include "Files/Variable/WorkingDirectory.h"
#include "Files/Runner/CommandLine.h"
#include "Files/Runner/GameFile.h"
#include "Files/Runner/Paths.h"
#include "Files/Runner/StartupState.h"
#include "Files/Sprite/SpriteTable.h"
#include "Files/Support/Console.h"
#include "Files/Support/MemoryManager.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace
{
// Counts the terminating zero, so the longest line accepted has 4095 characters.
constexpr size_t kChainCommandLineSize = 4096;

void PlatformFreeHook() {}

// A path that goes into a command line between quotes: it must not hold a quote (which would end the argument and
// let the rest of the path add options) nor a control character.
bool ChainPathIsSafe(const char* path)
{
    if (path == nullptr || path[0] == '\0') return false;
    // The cast matters where char is signed: a UTF-8 byte such as 0xC3 would otherwise be
    // negative, compare below 0x20 and get the path refused.
    for (const char* p = path; *p != '\0'; ++p)
        if (*p == '"' || static_cast<unsigned char>(*p) < 0x20) return false;
    return true;
}

// The command line of the next run, in a block of the chained size; false, with nothing changed, when the line and
// its terminating zero do not fit the block.
bool ReplaceCommandLine(const std::string& line)
{
    if (line.size() >= kChainCommandLineSize) return false;
    char* text = static_cast<char*>(TK_ALLOC_CLEAR(kChainCommandLineSize));
    std::memcpy(text, line.c_str(), line.size() + 1);
    TK_FREE(g_pszCommandLine);
    g_pszCommandLine = text;
    // Runner_InitGame parses the line again only when this is set; without it the next start would
    // keep the options of the run that ended.
    g_StartupState.commandLineReplaced = true;
    return true;
}

void ClearChainRequest()
{
    TK_FREE(g_StartupState.chainNextGame);
    TK_FREE(g_StartupState.chainReturnPath);
    // Null marks the request as absent: Runner_ChainGame tests chainNextGame, and a stale pointer
    // would be freed again by the next Runner_RequestChain.
    g_StartupState.chainNextGame = nullptr;
    g_StartupState.chainReturnPath = nullptr;
}

// The caller owns the copy and releases it with TK_FREE. Null stays null, which keeps a missing
// return path distinct from an empty one: the first is left out of the command line, the second
// gets the chain refused.
char* CopyText(const char* text)
{
    if (text == nullptr) return nullptr;
    const size_t n = std::strlen(text) + 1;
    char* copy = static_cast<char*>(TK_ALLOC(n));
    std::memcpy(copy, text, n);
    return copy;
}
} // namespace

bool Runner_IsChainedGame()
{
    return g_StartupState.chained;
}

void Runner_SetChainedGame(bool chained)
{
    g_StartupState.chained = chained;
}

void Runner_RequestChain(const char* nextGame, const char* returnPath)
{
    // The last request wins. The old copies are freed before the new ones are made, so the
    // arguments must not point at the stored paths.
    ClearChainRequest();
    g_StartupState.chainNextGame = CopyText(nextGame);
    g_StartupState.chainReturnPath = CopyText(returnPath);
}

void Runner_EndGame()
{
    if (!g_bRunning) Run_EndGame();
    Runner_CloseDevices();
    Runner_FreeAll();
    Runner_ChainGame();
    Run_FreeState();
    Runner_ForgetWorkingDirectory();
    Variable_FreeWorkingDirectory();
    // A completed first phase has cleared firstPhasePending, so this flag is what makes the next
    // Runner_InitGame repeat that phase before the second.
    g_StartupState.runEnded = true;
}

// Must run before Runner_FreeAll: input and sound stop before their handlers and sounds are freed,
// and the profiler's dump comes before its Shutdown.
void Runner_CloseDevices()
{
    IO_Quit();
    SoundHardware_Stop();
    g_Profiler.DumpAtExit();
}

void Runner_FreeAll()
{
    IO_FreeHandlers();
    GC_FreeAll();
    GC_Reset();
    GC_FreeGenerations();
    DS_FreeAll();
    Tamrik_Shutdown();
    Debug_Shutdown();
    Network_DestroyAll();
    Steam_Shutdown();
    HighScore_Free();
    Code_Constant_Free();
    Builtin_Free();
    ArgReaders_ReleaseTexts(0);
    Motion_GridFreeAll();
    Room_FreeAll();
    PhysicsFixture_DeleteAll();
    PhysicsJoint_DeleteAll();
    LayerPools_Shutdown();
    Instance_DeleteAll();
    Run_FreeCarriedInstances();
    Object_FreeEventLists();
    Object_FreeAll();
    Particle_Shutdown();
    Sprite_FreeAll();
    File_FreeHelpers();
    VertexBuffer_ReleaseAllGL();
    VertexFormat_FreeAll();
    EMBI_Clear();
    Shader_ReleasePrograms();
    Shader_FreeAll();
    GR_FreeDefaultShaders();
    Background_FreeAll();
    GR_Texture_FreeAll();
    Script_Free();
    Variable_BuiltIn_Free();
    Font_FreeAll();
    Draw_FreeState();
    Code_FreeList();
    File_CloseAll();
    TimeLine_FreeAll();
    Path_FreeAll();
    GameFile_Free();
    Sound_FreeAll();
    Shell().PlatformUtilities_Free();
    g_Profiler.Shutdown();
    GR_D3D_Shutdown();
    if (Window_RecordExists()) Window_FreeRecord();
    PlatformFreeHook();
    VM_Free();
    Buffer_FreeAll();
}

void Runner_ChainGame()
{
    if (g_StartupState.chainNextGame != nullptr)
    {
        const char* next = g_StartupState.chainNextGame;
        const char* back = g_StartupState.chainReturnPath;
        // Both paths are checked before anything changes: a refusal drops the request and leaves
        // the current command line and restart flags as they were.
        if (!ChainPathIsSafe(next) || (back != nullptr && !ChainPathIsSafe(back)))
        {
            ErrorConsole->Output("Chained game refused: a path holds a quote or a control character\n");
            ClearChainRequest();
            return;
        }
        std::string line = "-game " + Runner_QuoteArgument(next, true);
        // With next game b and return path a, the line is -game, quoted b, -exit, quoted a;
        // without a return path it ends after b.
        if (back != nullptr) line += " -exit " + Runner_QuoteArgument(back, true);
        if (!ReplaceCommandLine(line))
        {
            ErrorConsole->Output("Chained game refused: the paths are too long\n");
            ClearChainRequest();
            return;
        }
        if (back != nullptr) std::printf("%s\n", line.c_str());
        // While this is set, Runner_Main keeps g_pszCommandLine instead of assembling it from the
        // process arguments, and skips the check of the requested files.
        g_StartupState.chained = true;
        g_bRestartPending = true;
        ClearChainRequest();
        return;
    }
    // Reached only when no chain was requested, since the branches above all return: a chain
    // request takes precedence and leaves g_pszExitGamePath untouched here.
    if (g_pszExitGamePath != nullptr)
    {
        g_bErrorAbort = false;
        if (!ChainPathIsSafe(g_pszExitGamePath))
        {
            ErrorConsole->Output("Return to the first game refused: its path holds a quote or a control character\n");
        }
        else if (!ReplaceCommandLine("-game " + Runner_QuoteArgument(g_pszExitGamePath, true)))
        {
            ErrorConsole->Output("Return to the first game refused: its path is too long\n");
        }
        else
        {
            g_StartupState.chained = false;
            g_GameFile.firstGamePath.clear();
            g_bRestartPending = true;
        }
        // Cleared after a refusal too, so that the same return is not attempted again at the next
        // end of game.
        Runner_SetStringOption(&g_pszExitGamePath, nullptr);
    }
}
