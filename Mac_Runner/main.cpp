// Program entry: installs the runtime's hooks into the core and the shell's services into the runtime, keeps the
// arguments and bundle strings, installs the game's compiled code, creates the window, its OpenGL view and the
// application delegate, and runs the application until it terminates. Built with TK_RUNNER_ONLY it is the runner alone,
// which runs a data file's own bytecode (the test program of the end-to-end runs).
#include "MacCompat/MCApplication.h"
#include "MacCompat/MCWindow.h"
#include "Mac_Runner/Mac_RunnerAppDelegate.h"
#include "Mac_Runner/ProgramInfo.h"
#include "Mac_Runner/ShellInstall.h"
#include "Mac_Runner/TKGLView.h"

#include "MacCompat/MCVideo.h"

#include "Files/Runner/CoreHooksInstall.h"

#ifndef TK_RUNNER_ONLY
#include "Files/Runner/CompiledGameInfo.h"
#include "game/CompiledGame.h"
#endif

// Content size of the main window before the game sets its own.
constexpr int MAIN_WINDOW_WIDTH = 1024;
constexpr int MAIN_WINDOW_HEIGHT = 768;

int main(int argc, char** argv)
{
    // Before anything else: a termination signal during start-up then ends the run in order.
    MCApplication::InstallSignalHandlers();
    Runner_InstallCoreHooks();
    MacRunner_InstallShell();
    ProgramInfo_Init(argc, argv);
#ifndef TK_RUNNER_ONLY
    // The game's compiled code: the runner finds its units through this descriptor.
    CompiledGameInfo_SetFill(&CompiledGame_Fill);
#endif
    int result = 1;
    {
        std::unique_ptr<MCWindow> window = MCWindow::Create(MAIN_WINDOW_WIDTH, MAIN_WINDOW_HEIGHT, TK_GAME_NAME, true);
        if (window)
        {
            TKGLView view(*window);
            Mac_RunnerAppDelegate delegate(*window, view);
            window->SetDelegate(&delegate);
            MCApplication& application = MCApplication::Shared();
            application.AddWindow(window.get());
            application.SetDelegate(&delegate);
            result = application.Run();
            application.SetDelegate(nullptr);
            application.RemoveWindow(window.get());
            window->SetDelegate(nullptr);
        }
    }
    ProgramInfo_Free();
    MCVideo_Quit();
    return result;
}
