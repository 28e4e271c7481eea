#include "Files/Pending/Pending_Functions.h"

void InitGameFunctions() {}
void InitMathFunctions() {}
void InitActionFunctions() {}
void InitResourceFunctions() {}
void InitMiscFunctions() {}
