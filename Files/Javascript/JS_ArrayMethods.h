// The methods of Array.prototype: the generic ones work through [[Get]], [[Put]] and delete with index names, the
// store ones on the element store of this (an Array or arguments object; any other this raises TypeError).
#pragma once

#include "Files/Base/RValue.h"
#include "Files/Code/Builtins.h"

class CInstance;

TK_BUILTIN(F_JS_Array_prototype_toString);
TK_BUILTIN(F_JS_Array_prototype_toLocaleString);
TK_BUILTIN(F_JS_Array_prototype_concat);
TK_BUILTIN(F_JS_Array_prototype_join);
TK_BUILTIN(F_JS_Array_prototype_pop);
TK_BUILTIN(F_JS_Array_prototype_push);
TK_BUILTIN(F_JS_Array_prototype_reverse);
TK_BUILTIN(F_JS_Array_prototype_shift);
TK_BUILTIN(F_JS_Array_prototype_slice);
TK_BUILTIN(F_JS_Array_prototype_splice);
TK_BUILTIN(F_JS_Array_prototype_sort);
TK_BUILTIN(F_JS_Array_prototype_unshift);
TK_BUILTIN(F_JS_Array_prototype_indexOf);
TK_BUILTIN(F_JS_Array_prototype_lastIndexOf);
TK_BUILTIN(F_JS_Array_prototype_every);
TK_BUILTIN(F_JS_Array_prototype_some);
TK_BUILTIN(F_JS_Array_prototype_forEach);
TK_BUILTIN(F_JS_Array_prototype_map);
TK_BUILTIN(F_JS_Array_prototype_filter);
TK_BUILTIN(F_JS_Array_prototype_reduce);
TK_BUILTIN(F_JS_Array_prototype_reduceRight);
#undef JS_ARRAY_METHOD
