#include "Files/Pending/Pending_CompiledCode.h"

// No compiled code has been linked: plain objects get no slot count (their variables live in their maps anyway).
int Code_GetInstanceVariableCount()
{
    return 0;
}
