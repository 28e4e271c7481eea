// Consoles for tests: one that records every text printed on it, and one that also takes a console slot (the debug
// console unless another slot is given) while it lives.
#pragma once

#include "Files/Support/Console.h"

#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

// Records what is printed, whole (no length cut): as one text and as the pieces each Output call printed.
class CConsoleText : public tagIConsole
{
public:
    bool Check() override { return true; }
    void Output(const char* format, ...) override __attribute__((format(printf, 2, 3)))
    {
        va_list args;
        va_start(args, format);
        va_list again;
        va_copy(again, args);
        const int length = std::vsnprintf(nullptr, 0, format, args);
        va_end(args);
        std::string piece(length > 0 ? static_cast<size_t>(length) : 0, '\0');
        if (length > 0) std::vsnprintf(piece.data(), piece.size() + 1, format, again);
        va_end(again);
        m_Text += piece;
        m_Pieces.push_back(std::move(piece));
    }
    bool Contains(const std::string& text) const { return m_Text.find(text) != std::string::npos; }
    // How often the text occurs in what was printed.
    size_t Count(const std::string& text) const
    {
        size_t n = 0;
        for (size_t at = m_Text.find(text); !text.empty() && at != std::string::npos; at = m_Text.find(text, at + 1))
            ++n;
        return n;
    }
    void Clear()
    {
        m_Text.clear();
        m_Pieces.clear();
    }

    std::string m_Text;
    std::vector<std::string> m_Pieces;
};

class CDebugConsoleCapture : public CConsoleText
{
public:
    explicit CDebugConsoleCapture(tagIConsole*& slot = DebugConsole) : m_slot(slot), m_pSaved(slot) { slot = this; }
    ~CDebugConsoleCapture() override { m_slot = m_pSaved; }
    CDebugConsoleCapture(const CDebugConsoleCapture&) = delete;
    CDebugConsoleCapture& operator=(const CDebugConsoleCapture&) = delete;

private:
    tagIConsole*& m_slot;
    tagIConsole* m_pSaved;
};
