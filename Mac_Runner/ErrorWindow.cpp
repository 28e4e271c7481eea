/*
 * Sends an error text to the debug console and then to one more place: the application's error
 * window, or standard error when there is no delegate or message boxes are turned off.
 */
#include "Mac_Runner/ErrorWindow.h"

#include "Files/Runner/CommandLine.h"
#include "Files/Support/Console.h"
#include "Mac_Runner/Mac_RunnerAppDelegate.h"

#include <cstdio>

void ShowMessageM(const char* text)
{
    const char* shown = text != nullptr ? text : "";
    DebugConsole->Output("Orvantis: %s\n", shown);
    if (g_pAppDelegate == nullptr || g_bErrorsNoMessageBox)
    {
        std::fprintf(stderr, "%s\n", shown);
        std::fflush(stderr);
        return;
    }
    g_pAppDelegate->errorWindowOpenWithMessage(shown);
}
