#include "Files/Shell/Shell.h"

#include <cstdio>
#include <cstdlib>

namespace
{
const SShellServices* g_pShellServices = nullptr;
} // namespace

void Shell_Install(const SShellServices* services)
{
    g_pShellServices = services;
}

const SShellServices& Shell()
{
    if (g_pShellServices == nullptr)
    {
        std::fputs("The runtime asked the shell for a service before a shell was installed\n", stderr);
        std::abort();
    }
    return *g_pShellServices;
}
