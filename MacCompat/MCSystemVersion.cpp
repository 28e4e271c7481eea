#include "MacCompat/MCSystemVersion.h"

MCSystemVersion MCSystem_Version()
{
    return {10, 13, 6};
}

bool MCSystem_GetVersion(MCSystemVersion* version)
{
    if (version == nullptr) return false;
    *version = MCSystem_Version();
    return true;
}
