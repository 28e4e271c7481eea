#pragma once

// Stands in for the debug console until it is built: writes the formatted text to standard error.
// Replace calls of PendingConsole_Debug(...) with DebugConsole->Output(...) once Files/Support/Console.h exists.

#include <cstdarg>
#include <cstdio>

__attribute__((format(printf, 1, 2))) inline void PendingConsole_Debug(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::vfprintf(stderr, format, args);
    va_end(args);
    std::fflush(stderr);
}
