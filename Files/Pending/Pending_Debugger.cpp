#include "Files/Pending/Pending_Debugger.h"

void Debug_SetDebugFile(const uint8_t*, uint32_t) {}
