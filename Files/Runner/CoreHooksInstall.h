// The runtime's side of the core's table of runtime hooks (Files/Base/CoreHooks.h).
#pragma once

// Installs the runtime's routines, roots and settings as the core's hooks; every program calls it before it uses the
// core (calling it again changes nothing).
void Runner_InstallCoreHooks();
