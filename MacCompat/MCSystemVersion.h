// The operating-system version the runner reports as the system's.
#pragma once

struct MCSystemVersion
{
    int major;
    int minor;
    int bugFix;
};

// A fixed macOS release, 10.13.6: the game turns its window handling off on versions up to 10.6.8, and the host's
// own version numbers (a Linux kernel's) mean nothing to it.
MCSystemVersion MCSystem_Version();
