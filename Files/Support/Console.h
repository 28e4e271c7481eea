// Consoles: every diagnostic text of the runner goes through one of the three console pointers.
#pragma once

struct tagIConsole
{
    virtual ~tagIConsole() = default;
    virtual bool Check() = 0;
    virtual void Output(const char* format, ...) __attribute__((format(printf, 2, 3))) = 0;
};

// Discards everything: lets a whole kind of output be switched off without touching its callers.
struct DummyConsole : tagIConsole
{
    constexpr DummyConsole() = default;
    bool Check() override { return true; }
    void Output(const char*, ...) override {}
};

// Standard output, the debugger link and a log file. The flag picks the log file: set for the debug-output file,
// clear for the output file.
struct TConsole : tagIConsole
{
    constexpr explicit TConsole(bool debugFile) : m_bDebugFile(debugFile) {}
    bool Check() override { return true; }
    void Output(const char* format, ...) override __attribute__((format(printf, 2, 3)));

    bool m_bDebugFile;
};

// Size of the buffer one console text is formatted into; longer text is cut.
constexpr int CONSOLE_BUFFER_SIZE = 4096;

extern DummyConsole g_DummyConsole;
extern TConsole g_TConsole;

extern tagIConsole* TraceConsole; // start-up and loading progress; discarded unless -debugoutput is given
extern tagIConsole* DebugConsole; // general debug output of every subsystem
extern tagIConsole* ErrorConsole; // error lines

// What TConsole writes besides standard output, owned here and set by the runtime (its command line: -headless,
// -output, -debugoutput); read at every output. A path is a copy its setter owns, null when none is given.
extern bool g_bConsoleQuiet;       // standard output stays silent
extern bool g_bOutputFile;         // the output file is named
extern char* g_pszOutputFile;      // it receives the log when the debug-output file does not
extern bool g_bDebugOutputFile;    // the debug-output file is named
extern char* g_pszDebugOutputFile; // it receives the log of the console whose flag is set

// Reports an error of the skeleton-animation runtime.
void Console_SkeletonError(const char* text);

// Writes the signed value in the given base (2..36) into buffer and returns buffer; any other base gives "".
// The buffer must hold 34 bytes (sign, 32 binary digits, terminator).
char* String_IntToBase(int value, char* buffer, int base);
