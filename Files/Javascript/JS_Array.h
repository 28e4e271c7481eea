// Array objects: a plain object of class "Array" whose elements live in a dense element store (internal slot 1: a
// script object used as a vector of cells, its slot count the length and its slot capacity the allocated cells),
// with its own get and put hooks and a "length" accessor. The constructor, Array.isArray and the array literal.
#pragma once

#include "Files/Base/RValue.h"
#include "Files/Code/Builtins.h"

#include <cstdint>

class CInstance;
class TKObjectBase;

// The dense store holds at most this many elements: longer lengths, and writes past it, raise RangeError.
constexpr uint32_t JS_ARRAY_DENSE_LIMIT = 1u << 24;

// A new Array with a store of capacity unset cells and length 0 (a capacity past the dense limit is cut to it).
TKObjectBase* JS_NewArray(uint32_t capacity);
// A new Array holding copies of the values, element flags 6.
TKObjectBase* JS_NewArrayFromValues(int count, const RValue* values);
bool JS_IsArrayObject(const TKObjectBase* object);
// The element store in internal slot 1 (of an Array or Arguments object), or null.
TKObjectBase* JS_ElementStore(TKObjectBase* object);
uint32_t JS_ArrayLength(TKObjectBase* array);
// Writes element index of an Array (growing its store; flags 6); false with a RangeError pending past the limit.
bool JS_ArrayWriteElement(TKObjectBase* array, uint32_t index, const RValue* value);
// The same on a store, with the flags to give the cell.
bool JS_StoreWriteElement(TKObjectBase* store, uint32_t index, const RValue* value, uint32_t flags);
// Sets the length: cells past it are released; a larger length adds undefined cells past the capacity. False with a
// RangeError pending for a length that is not a whole number in 0 .. 2^32 - 1, or past the dense limit.
bool JS_ArraySetLength(TKObjectBase* array, double length);

// The hooks of Array objects.
void JS_ArrayGetOwnProperty(TKObjectBase* object, RValue* out, const char* name);
int JS_ArrayDefineOwnProperty(TKObjectBase* object, const char* name, RValue* value, bool throwFlag);

// The length accessor's routines, the constructor (called or constructed), isArray and the array literal.
TK_BUILTIN(F_JS_Array_length_get);
TK_BUILTIN(F_JS_Array_length_set);
TK_BUILTIN(F_JS_Array);
TK_BUILTIN(F_JS_Array_isArray);
TK_BUILTIN(F_JS_NewArray);
