/*
 * Collects formatted writes into one growing, null-terminated text; each write passes through a
 * static buffer shared by all instances before it is appended.
 */
#include "Files/Code/ErrorStreamConsole.h"

#include "Files/Support/MemoryManager.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

static char s_FormatBuffer[ERROR_STREAM_FORMAT_BUFFER];

// The cleared allocation makes Text() an empty string before the first write.
TErrStreamConsole::TErrStreamConsole()
    : m_pText(static_cast<char*>(TK_ALLOC_CLEAR(ERROR_STREAM_INITIAL_CAPACITY))),
      m_Capacity(ERROR_STREAM_INITIAL_CAPACITY), m_Length(0)
{
}

TErrStreamConsole::~TErrStreamConsole()
{
    TK_FREE(m_pText);
}

void TErrStreamConsole::Output(const char* format, ...)
{
    if (format == nullptr) return;
    va_list args;
    va_start(args, format);
    int written = std::vsnprintf(s_FormatBuffer, sizeof(s_FormatBuffer), format, args);
    va_end(args);
    if (written < 0) return;
    // vsnprintf returns the length the uncut text would need, so the length actually stored is
    // measured instead.
    uint32_t length = static_cast<uint32_t>(std::strlen(s_FormatBuffer));

    if (m_Length + length + 2 >= m_Capacity)
    {
        m_Capacity += length + 1024;
        TK_RESIZE(m_pText, m_Capacity);
    }
    std::memcpy(m_pText + m_Length, s_FormatBuffer, length + 1);
    m_Length += length;
}
