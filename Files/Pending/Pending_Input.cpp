#include "Files/Pending/Pending_Input.h"

void IO_FreeHandlers() {}
void InitGamepadFunctions() {}
