// Registration of the Math group (types and arrays, strings, numbers) and the Misc group (events and variables,
// dates, debug built-ins, external calls).
#pragma once

void InitMathFunctions();
void InitMiscFunctions();
