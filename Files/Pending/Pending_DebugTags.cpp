/*
 * Accepts a debugger tag and drops it.
 */
#include "Files/Pending/Pending_DebugTags.h"

void Debug_AddTag(int, const char*) {}
