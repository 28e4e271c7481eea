// A console that collects its output in memory, so an error report can be composed from console-style writes.
#pragma once

#include "Files/Support/Console.h"

#include <cstdint>

constexpr uint32_t ERROR_STREAM_INITIAL_CAPACITY = 102400;
constexpr int ERROR_STREAM_FORMAT_BUFFER = 16384;

struct TErrStreamConsole : tagIConsole
{
    TErrStreamConsole();
    ~TErrStreamConsole() override;
    TErrStreamConsole(const TErrStreamConsole&) = delete;
    TErrStreamConsole& operator=(const TErrStreamConsole&) = delete;

    bool Check() override { return true; }
    // Formats into a shared 16,384-byte buffer (longer text is cut) and appends the result.
    void Output(const char* format, ...) override __attribute__((format(printf, 2, 3)));

    const char* Text() const { return m_pText; }

    char* m_pText;
    uint32_t m_Capacity;
    uint32_t m_Length;
};
