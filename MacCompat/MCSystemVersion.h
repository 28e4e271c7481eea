// The operating-system version the runner reports as the system's: a fixed macOS-style release, 10.13.6. The game
// turns its window handling off on versions up to 10.6.8 and uses full-screen spaces above 10.6, and the host's own
// version numbers (a Linux kernel's) mean nothing to it.
#pragma once

struct MCSystemVersion
{
    int major;
    int minor;
    int bugFix;
};

MCSystemVersion MCSystem_Version();
// True with the version filled in; this platform always answers.
bool MCSystem_GetVersion(MCSystemVersion* version);
