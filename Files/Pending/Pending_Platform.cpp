#include "Files/Pending/Pending_Platform.h"

void ShowMessageM(const char*) {}

void IO_Clear() {}
