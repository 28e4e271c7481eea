// The shell's side of the runtime's table of shell services (Files/Shell/Shell.h).
#pragma once

// Installs this shell's routines as the runtime's shell services; every program calls it before it starts the
// runtime (calling it again changes nothing).
void MacRunner_InstallShell();
