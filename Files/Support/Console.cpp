#include "Files/Support/Console.h"

#include "Files/Base/CoreHooks.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

DummyConsole g_DummyConsole;
TConsole g_TConsole(true);

tagIConsole* TraceConsole = &g_DummyConsole;
tagIConsole* DebugConsole = &g_TConsole;
tagIConsole* ErrorConsole = &g_TConsole;

bool g_bConsoleQuiet = false;
bool g_bOutputFile = false;
char* g_pszOutputFile = nullptr;
bool g_bDebugOutputFile = false;
char* g_pszDebugOutputFile = nullptr;

static void Console_AppendToFile(const char* path, const char* text)
{
    FILE* file = std::fopen(path, "a");
    if (file == nullptr) return;
    std::fputs(text, file);
    std::fclose(file);
}

void TConsole::Output(const char* format, ...)
{
    if (format == nullptr) return;

    va_list args;
    va_start(args, format);
    const SCoreHooks& runtime = CoreHooks();
    if (!g_bConsoleQuiet)
    {
        va_list copy;
        va_copy(copy, args);
        std::vfprintf(stdout, format, copy);
        va_end(copy);
    }
    char text[CONSOLE_BUFFER_SIZE];
    std::vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    std::fflush(stdout);

    if (runtime.Debug_IsConnected()) runtime.Debug_AddConsoleOutput(text);

    // The process-wide console has its flag set; it falls back to the output file so that -output alone still
    // receives the log.
    if (m_bDebugFile && g_bDebugOutputFile && g_pszDebugOutputFile != nullptr)
        Console_AppendToFile(g_pszDebugOutputFile, text);
    else if (g_bOutputFile && g_pszOutputFile != nullptr)
        Console_AppendToFile(g_pszOutputFile, text);
}

void Console_SkeletonError(const char* text)
{
    DebugConsole->Output("Skeleton Error:%s\n", text);
}

char* String_IntToBase(int value, char* buffer, int base)
{
    static const char digits[] = "zyxwvutsrqponmlkjihgfedcba9876543210123456789abcdefghijklmnopqrstuvwxyz";
    if (base < 2 || base > 36)
    {
        buffer[0] = '\0';
        return buffer;
    }
    // The remainder keeps the sign of the value, so the mirrored half of the table handles negatives without
    // negating the smallest integer.
    char* p = buffer;
    int v = value;
    do
    {
        *p++ = digits[35 + v % base];
        v /= base;
    } while (v != 0);
    if (value < 0) *p++ = '-';
    *p = '\0';
    std::reverse(buffer, p);
    return buffer;
}
