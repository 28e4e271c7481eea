/*
 * Lets callers request that all sounds stop, without any effect.
 */
#include "Files/Pending/Pending_AudioStopAll.h"

void Audio_StopAll() {}
