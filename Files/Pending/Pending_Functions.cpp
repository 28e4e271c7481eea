#include "Files/Pending/Pending_Functions.h"

void InitGameFunctions() {}
void InitActionFunctions() {}
void InitResourceFunctions() {}
