// The built-in variables of an instance (position, motion, alarms, sprite and image, path and time-line state, the
// physics body's properties, the layer) and a few runner values registered with them. Every getter and setter takes
// the instance as self; setters go through the instance's own setters where dependent state (collision box, motion
// vector, spatial index, depth order) must follow.
#pragma once
#include <cstdint>

struct RValue;

// Registers them all, in their fixed order, with Variable_BuiltIn_Add (before the global built-ins).
void Variable_BuiltIn_AddInstanceVariables();

// The conventions shared by the instance variable setters (beside those of the global ones).
float InstanceVariable_Single(RValue* value);          // the number narrowed to single precision
int32_t InstanceVariable_SingleRounded(RValue* value); // lrint of the single
bool InstanceVariable_Nonzero(RValue* value);          // single-rounded is not 0
// Overwrites out with an undefined result (its kind only).
void InstanceVariable_SetUndefined(RValue* out);

// The registrars of each group, called in this order by Variable_BuiltIn_AddInstanceVariables.
void InstanceVariables_AddMotion();
void InstanceVariables_AddImage();
void InstanceVariables_AddPathsAndTimeLines();
void InstanceVariables_AddRunnerValues();
void InstanceVariables_AddPhysics();
void InstanceVariables_AddDisplayAndLayers();
