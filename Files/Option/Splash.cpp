/*
 * Ignores the arguments and returns true at once from each call.
 */
#include "Files/Option/Splash.h"

bool Splash_ShowVideo(const char*, bool, bool)
{
    return true;
}

bool Splash_ShowImage(const char*, bool, int)
{
    return true;
}

bool Splash_ShowText(const char*, int)
{
    return true;
}
