// The Boolean and Number functions and the methods of their prototypes.
#pragma once

#include "Files/Base/RValue.h"

#include <string>

class CInstance;

void F_JS_Boolean(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_JS_Boolean_prototype_toString(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_JS_Boolean_prototype_valueOf(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);

void F_JS_Number(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_JS_Number_prototype_toString(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_JS_Number_prototype_toLocaleString(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_JS_Number_prototype_valueOf(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_JS_Number_prototype_toFixed(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_JS_Number_prototype_toExponential(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_JS_Number_prototype_toPrecision(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);

// The text of a finite or infinite number in a radix of 2 to 36; fraction digits stop at the fraction's end or after
// as many as 52 bits need in that radix.
std::string JS_NumberToRadixText(double number, int radix);
