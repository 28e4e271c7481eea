// Property descriptors and property access: the descriptor as one value, its conversion from and to script objects,
// the can-put test and [[Put]].
#pragma once

#include "Files/Base/RValue.h"

class TKObjectBase;

// A descriptor is one value: a data descriptor is the value with the attribute bits in its flags; an accessor
// descriptor is an accessor pair (getter in internal slot 0, setter in slot 1, each of kind accessor) with the
// enumerable and configurable bits.
// 0, or 1 when the attributes value is unusable (the caller raises TypeError).
int JS_ToPropertyDescriptor(RValue* out, const RValue* attributes);
// The object getOwnPropertyDescriptor returns for a property cell (undefined for none).
void JS_FromPropertyDescriptor(RValue* out, const RValue* cell);
bool JS_CanPut(TKObjectBase* object, const char* name);
// [[Put]]: what the define step returns (1, 0 or 2, a 2 handed back unraised), or 0 when refused without a throw.
int JS_PutProperty(TKObjectBase* object, const RValue* value, const char* name, bool throwFlag);
// The element write of an Array by name: all-digit names that fit a non-negative 32-bit int write the element,
// other names are defined with flags 0.
int JS_ArrayElementWriteByName(TKObjectBase* array, const char* name, const RValue* value);
// True when name is all digits and its number fits a non-negative 32-bit int (into *index).
bool JS_ArrayIndexOfName(const char* name, uint32_t* index);
