// The operating-system version the runner reports: a fixed macOS-style number (the game's window handling depends on
// it being a system with full-screen spaces).
#pragma once

struct MCSystemVersion
{
    int major;
    int minor;
    int bugFix;
};

// True with the version filled in; this platform always answers.
bool MCSystem_GetVersion(MCSystemVersion* version);
