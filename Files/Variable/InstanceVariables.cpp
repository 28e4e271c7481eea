/*
 * Turns script numbers into the single-precision, rounded and nonzero forms that the instance
 * setters share, and registers the instance variables by running the group registrars in one fixed
 * order.
 */
#include "Files/Variable/InstanceVariables.h"

#include "Files/Base/RValue.h"
#include "Files/Variable/GlobalVariables.h"

#include <cmath>

float InstanceVariable_Single(RValue* value)
{
    return static_cast<float>(Variable_Number(value));
}

int32_t InstanceVariable_SingleRounded(RValue* value)
{
    // Narrowing comes before rounding, so 16777217 becomes 16777216.
    return static_cast<int32_t>(std::lrint(InstanceVariable_Single(value)));
}

bool InstanceVariable_Nonzero(RValue* value)
{
    // With default rounding 0.5 becomes 0 and counts as false; 0.6 becomes 1.
    return InstanceVariable_SingleRounded(value) != 0;
}

void InstanceVariable_SetUndefined(RValue* out)
{
    RValue_Release(out);
    out->kind = KIND_UNDEFINED;
}

void Variable_BuiltIn_AddInstanceVariables()
{
    InstanceVariables_AddMotion();
    InstanceVariables_AddImage();
    InstanceVariables_AddPathsAndTimeLines();
    InstanceVariables_AddRunnerValues();
    InstanceVariables_AddPhysics();
    InstanceVariables_AddDisplayAndLayers();
}
