/*
 * Holds one flag, on at start, behind a setter and getter.
 */
#include "Files/Graphics/Surface.h"

namespace
{
bool s_DepthEnabled = true;
} // namespace

void GR_Surface_SetDepthEnabled(bool enabled)
{
    s_DepthEnabled = enabled;
}

bool GR_Surface_GetDepthEnabled()
{
    return s_DepthEnabled;
}
