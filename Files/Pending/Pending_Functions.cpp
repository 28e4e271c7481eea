#include "Files/Pending/Pending_Functions.h"

void InitMathFunctions() {}
void InitActionFunctions() {}
void InitResourceFunctions() {}
void InitMiscFunctions() {}
void InitOtherPlatformFunctions() {}
