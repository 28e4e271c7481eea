/*
 * Holds the runtime's hook table in one constant-initialized object, so installing it does not
 * depend on static construction order.
 */
#include "Files/Base/CoreHooks.h"

#include "Files/Support/InstalledTable.h"

namespace
{
constinit CInstalledTable<SCoreHooks>
    g_CoreHooks("The core called up into the runtime before the runtime installed its hooks\n");
} // namespace

void CoreHooks_Install(const SCoreHooks* hooks)
{
    g_CoreHooks.Install(hooks);
}

const SCoreHooks& CoreHooks()
{
    return g_CoreHooks.Get();
}
