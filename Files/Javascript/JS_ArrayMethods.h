// The methods of Array.prototype: the generic ones work through [[Get]], [[Put]] and delete with index names, the
// store ones on the element store of this (an Array or arguments object; any other this raises TypeError).
#pragma once

#include "Files/Base/RValue.h"

class CInstance;

#define JS_ARRAY_METHOD(name)                                                                                          \
    void F_JS_Array_prototype_##name(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args)
JS_ARRAY_METHOD(toString);
JS_ARRAY_METHOD(toLocaleString);
JS_ARRAY_METHOD(concat);
JS_ARRAY_METHOD(join);
JS_ARRAY_METHOD(pop);
JS_ARRAY_METHOD(push);
JS_ARRAY_METHOD(reverse);
JS_ARRAY_METHOD(shift);
JS_ARRAY_METHOD(slice);
JS_ARRAY_METHOD(splice);
JS_ARRAY_METHOD(sort);
JS_ARRAY_METHOD(unshift);
JS_ARRAY_METHOD(indexOf);
JS_ARRAY_METHOD(lastIndexOf);
JS_ARRAY_METHOD(every);
JS_ARRAY_METHOD(some);
JS_ARRAY_METHOD(forEach);
JS_ARRAY_METHOD(map);
JS_ARRAY_METHOD(filter);
JS_ARRAY_METHOD(reduce);
JS_ARRAY_METHOD(reduceRight);
#undef JS_ARRAY_METHOD
