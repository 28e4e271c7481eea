#include "Files/Code/ErrorRaise.h"

#include "Files/Code/ErrorReport.h"
#include "Files/Code/VMFrame.h"
#include "Files/Command/Command.h"
#include "Files/Runner/Startup.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

// Ends the process after a fatal report. Console lines and log files are flushed first so the report is never lost;
// nothing else runs (no exit handlers: the game may be in the middle of any frame).
static void VM_EndAfterError(int status)
{
    if (Runner_IsChainedGame())
    {
        F_GameEnd_Direct();
        return;
    }
    std::fflush(nullptr);
    std::_Exit(status);
}

static void VM_ReportFormatted(const char* format, va_list args)
{
    char message[VM_ERROR_MESSAGE_SIZE];
    std::vsnprintf(message, sizeof(message), format, args);
    if (!g_bErrorsSuppressed) Error_ReportWithContext(message, true);
}

void VM_Error(const char* format, ...)
{
    if (g_bErrorsSuppressed)
    {
        g_bVMErrorFlag = true;
        return;
    }
    va_list args;
    va_start(args, format);
    VM_ReportFormatted(format, args);
    va_end(args);
    VM_EndAfterError(VM_ERROR_EXIT_STATUS);
}

void VM_ErrorWithFrame(SVMFrame* frame, const char* format, ...)
{
    g_bVMErrorFlag = true;
    if (g_bErrorsSuppressed)
    {
        VM_StopFrame(frame);
        return;
    }
    va_list args;
    va_start(args, format);
    VM_ReportFormatted(format, args);
    va_end(args);
    VM_EndAfterError(VM_ERROR_FRAME_EXIT_STATUS);
}
