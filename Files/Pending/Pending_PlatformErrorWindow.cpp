#include "Files/Pending/Pending_PlatformErrorWindow.h"

#include <cstdio>

// Until the platform's message panel exists, the message goes to standard error so it is never lost.
void ShowMessageM(const char* text)
{
    std::fprintf(stderr, "%s\n", text != nullptr ? text : "");
    std::fflush(stderr);
}
