#include "Files/Pending/Pending_BuiltinVariables.h"

void Variable_BuiltIn_AddInstanceVariables() {}
