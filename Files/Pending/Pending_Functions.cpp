/*
 * Satisfies the action registration call with an empty body.
 */
#include "Files/Pending/Pending_Functions.h"

void InitActionFunctions() {}
