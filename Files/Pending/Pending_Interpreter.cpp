/*
 * Reports a count and a capacity of 0 to with-blocks and leaves the output array untouched.
 */
#include "Files/Pending/Pending_Interpreter.h"

int With_CollectInstances(int, TKObjectBase**, int)
{
    return 0;
}

int With_InstanceCapacity()
{
    return 0;
}
