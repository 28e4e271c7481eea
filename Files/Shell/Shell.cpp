/*
 * Keeps the shell's service table: Shell_Install must set it before Shell() can hand it to the
 * runtime.
 */
#include "Files/Shell/Shell.h"

#include "Files/Support/InstalledTable.h"

namespace
{
constinit CInstalledTable<SShellServices>
    g_ShellServices("The runtime asked the shell for a service before a shell was installed\n");
} // namespace

void Shell_Install(const SShellServices* services)
{
    g_ShellServices.Install(services);
}

const SShellServices& Shell()
{
    return g_ShellServices.Get();
}
