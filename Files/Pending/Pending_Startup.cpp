#include "Files/Pending/Pending_Startup.h"

#include "Files/Font/TextBuiltins.h"
#include "Files/Function/Function_Interaction.h"
#include "Files/Pending/Pending_FrameLoop.h"
#include "Files/Runner/CommandLine.h"
#include "Files/Support/Console.h"
#include "Mac_Runner/ProgramInfo.h"

namespace
{
bool s_chained = false;
bool s_gameEnd = false;
} // namespace

bool Runner_IsChainedGame()
{
    return s_chained;
}
void Runner_SetChainedGame(bool chained)
{
    s_chained = chained;
}
void F_GameEnd_Direct()
{
    s_gameEnd = true;
}
bool Runner_GameEndRequested()
{
    return s_gameEnd;
}
// Only the groups built so far register their rows.
void InitOVLFunctions()
{
    Text_RegisterBuiltins();
    InitInteractionFunctions();
}

bool g_bRestartPending = true;
bool g_bNotRestarted = true;

// Builds and parses the command line; no subsystem exists yet.
void Runner_Main()
{
    if (!Runner_IsChainedGame()) Runner_AssembleCommandLine(g_Argc, g_Argv);
    DebugConsole->Output("Processing command line %s\n", g_pszCommandLine != nullptr ? g_pszCommandLine : "");
    Runner_ParseCommandLine(g_pszCommandLine);
}

// No game can be loaded yet: the run flag stays clear, so the application ends the run and terminates.
void Runner_InitGame()
{
    DebugConsole->Output("Runner start-up is not available: no game is run\n");
}

void Runner_DoFrame()
{
    Run_Frame();
}

void Runner_EndGame() {}
