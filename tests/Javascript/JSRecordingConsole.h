// A debug console that keeps what it is given, installed for the lifetime of the object.
#pragma once

#include "Files/Support/Console.h"

#include <cstdarg>
#include <cstdio>
#include <string>

struct SJSRecordingConsole : tagIConsole
{
    SJSRecordingConsole() : m_saved(DebugConsole) { DebugConsole = this; }
    ~SJSRecordingConsole() override { DebugConsole = m_saved; }
    SJSRecordingConsole(const SJSRecordingConsole&) = delete;
    SJSRecordingConsole& operator=(const SJSRecordingConsole&) = delete;

    bool Check() override { return true; }
    void Output(const char* format, ...) override
    {
        char buffer[4096];
        va_list args;
        va_start(args, format);
        vsnprintf(buffer, sizeof buffer, format, args);
        va_end(args);
        text += buffer;
    }

    std::string text;
    tagIConsole* m_saved;
};
