// Calling the getter and setter of an accessor property (compiled, built-in and raw-routine functions).
#pragma once

#include "Files/Base/RValue.h"

class TKObjectBase;

// property must be an accessor pair (anything else is left alone). A missing getter gives undefined; a missing
// setter does nothing. An exception raised inside stays pending.
void JS_CallGetter(TKObjectBase* self, RValue* out, const RValue* property);
void JS_CallSetter(TKObjectBase* self, const RValue* value, const RValue* property);
