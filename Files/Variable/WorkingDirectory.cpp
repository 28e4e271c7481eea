/*
 * Works out the folder of the game file once, stores it as an owned text and logs it.
 */
#include "Files/Variable/WorkingDirectory.h"

#include "Files/Base/StringValue.h"
#include "Files/Support/Console.h"
#include "Files/Support/MemoryManager.h"

#include <cstring>
#include <string>

char* WorkingDirectory = nullptr;

namespace
{
constexpr char kRule[] = "################################################################################\n";
}

void Variable_InitWorkingDirectory(const char* gamePath)
{
    if (WorkingDirectory != nullptr || gamePath == nullptr) return;
    const char* separator = std::strrchr(gamePath, '/');
    // A backslash counts only when the path has no '/' at all. The separator is kept:
    // "games/demo/data.bin" gives "games/demo/", and "data.bin" gives an empty text.
    if (separator == nullptr) separator = std::strrchr(gamePath, '\\');
    const std::string directory = separator != nullptr ? std::string(gamePath, separator + 1) : std::string();
    WorkingDirectory = String_Dup(directory.c_str());
    TraceConsole->Output(kRule);
    TraceConsole->Output("####!!!!$$$$$$ pwd - %s\n", WorkingDirectory);
    TraceConsole->Output(kRule);
}

void Variable_FreeWorkingDirectory()
{
    TK_FREE(WorkingDirectory);
    // Null is what lets Variable_InitWorkingDirectory compute the folder again.
    WorkingDirectory = nullptr;
}
