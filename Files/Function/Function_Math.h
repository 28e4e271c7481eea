// The numeric built-ins of the Math group: rounding and elementary functions, trigonometry (single precision, with
// results below 1e-5 cut to 0), variadic min/max/mean/median/choose, clamp and lerp, random numbers on the WELL512
// generator, distances, directions, dot products, angle differences and the math epsilon; plus the typed entries
// compiled game code calls directly.
#pragma once

#include <cstdint>

struct RValue;

void InitMathNumberFunctions();

double F_Random_Direct(double x);
double F_RandomRange_Direct(double a, double b);
double F_IRandom_Direct(int32_t n);
double F_IRandomRange_Direct(int32_t a, int32_t b);
double F_Abs_Direct(double x);
double F_Sign_Direct(double x);
double F_Degtorad_Direct(double x);
// sin and cos in double precision; results below 1e-5 (at single precision) in magnitude become 0.
double F_Sin_Direct(double x);
double F_Cos_Direct(double x);
// min, max and choose over count pointers to values; the result receives a counted copy of the chosen value
// (real 0 with no arguments). choose needs count >= 1.
RValue& F_Min_Direct(RValue& result, int count, RValue** args);
RValue& F_Max_Direct(RValue& result, int count, RValue** args);
RValue& F_Choose_Direct(RValue& result, int count, RValue** args);
float F_PointDirection_Direct(float x1, float y1, float x2, float y2);
float F_LengthdirX_Direct(float length, float direction);
float F_LengthdirY_Direct(float length, float direction);
// A 63-bit draw modulo |n| with the sign of n; 0 for n = 0.
int64_t Random_Int64(int64_t n);
