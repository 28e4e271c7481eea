/*
 * Defines the header globals, starting with no flags and a zero window size.
 */
#include "Files/Pending/GameHeaderPending.h"

unsigned int g_HeaderFlags = 0;
int g_HeaderWindowWidth = 0;
int g_HeaderWindowHeight = 0;
