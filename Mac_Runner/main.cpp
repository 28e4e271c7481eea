// Program entry: keeps the arguments and bundle strings, creates the window, its OpenGL view and the application
// delegate, and runs the application until it terminates.
#include "MacCompat/MCApplication.h"
#include "MacCompat/MCWindow.h"
#include "Mac_Runner/Mac_RunnerAppDelegate.h"
#include "Mac_Runner/ProgramInfo.h"
#include "Mac_Runner/TKGLView.h"

#include "MacCompat/MCVideo.h"

// Content size of the main window before the game sets its own.
constexpr int MAIN_WINDOW_WIDTH = 1024;
constexpr int MAIN_WINDOW_HEIGHT = 768;

int main(int argc, char** argv)
{
    ProgramInfo_Init(argc, argv);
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
