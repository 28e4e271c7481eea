#include "Files/Pending/Pending_PlatformErrorWindow.h"

void ShowMessageM(const char*) {}

void IO_Clear() {}
