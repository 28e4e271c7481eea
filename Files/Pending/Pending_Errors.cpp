/*
 * Writes error and message text to stderr, with null printed as an empty line body; VM_Error
 * formats its message, reports it through Error_Show and then ends the game or the process.
 */
#include "Files/Pending/Pending_Errors.h"

#include "Files/Pending/Pending_Startup.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

void Error_Show(const char* text, bool fatal)
{
    std::fprintf(stderr, "ERROR!!! :: %s\n", text != nullptr ? text : "");
    if (fatal) std::fflush(stderr);
}

void VM_Error(const char* format, ...)
{
    char message[1024];
    va_list args;
    va_start(args, format);
    // Text beyond 1023 characters is cut, and the buffer stays terminated.
    std::vsnprintf(message, sizeof(message), format, args);
    va_end(args);
    Error_Show(message, true);
    if (Runner_IsChainedGame())
        F_GameEnd_Direct();
    else
        std::exit(1);
}

void ShowMessageM(const char* text)
{
    std::fprintf(stderr, "%s\n", text != nullptr ? text : "");
}
