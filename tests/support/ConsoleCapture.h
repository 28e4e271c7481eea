// Collects what is printed on the debug console while the object lives.
#pragma once

#include "Files/Support/Console.h"

#include <cstdarg>
#include <cstdio>
#include <string>

class CDebugConsoleCapture : public tagIConsole
{
public:
    CDebugConsoleCapture() : m_pSaved(DebugConsole) { DebugConsole = this; }
    ~CDebugConsoleCapture() override { DebugConsole = m_pSaved; }
    CDebugConsoleCapture(const CDebugConsoleCapture&) = delete;
    CDebugConsoleCapture& operator=(const CDebugConsoleCapture&) = delete;
    bool Check() override { return true; }
    void Output(const char* format, ...) override
    {
        char line[1024];
        va_list args;
        va_start(args, format);
        std::vsnprintf(line, sizeof line, format, args);
        va_end(args);
        m_Text += line;
    }
    bool Contains(const std::string& text) const { return m_Text.find(text) != std::string::npos; }
    std::string m_Text;

private:
    tagIConsole* m_pSaved;
};
