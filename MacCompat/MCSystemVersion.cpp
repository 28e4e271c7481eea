#include "MacCompat/MCSystemVersion.h"

namespace
{
constexpr MCSystemVersion REPORTED_VERSION = {10, 15, 7};
}

bool MCSystem_GetVersion(MCSystemVersion* version)
{
    if (version == nullptr) return false;
    *version = REPORTED_VERSION;
    return true;
}
