// Arithmetic and comparison operators on script values, as compiled code uses them where a value's kind is only known
// at run time. The compound assignments do the work on one cell (integer kinds wrap, a bool stays a bool, strings
// concatenate); the two-operand forms work on copies. Wrong kinds raise "invalid type for <op> ..." run-time errors.
#pragma once

#include "Files/Base/RValue.h"

// Tolerance of the comparisons with an integer; math_set_epsilon changes it.
extern double g_MathEpsilon;
constexpr double MATH_EPSILON_DEFAULT = 1e-10;

RValue& operator+=(RValue& left, const RValue& right);
RValue& operator-=(RValue& left, const RValue& right);
RValue& operator*=(RValue& left, const RValue& right);
RValue& operator/=(RValue& left, const RValue& right);
RValue& operator+=(RValue& left, double right);
RValue& operator+=(RValue& left, int right);
RValue& operator+=(RValue& left, const char* right);
RValue& operator++(RValue& value);
RValue& operator--(RValue& value);
RValue operator++(RValue& value, int);
RValue operator--(RValue& value, int);

RValue operator+(const RValue& left, double right);
RValue operator+(const RValue& left, float right);
RValue operator+(const RValue& left, int right);
RValue operator+(const RValue& left, const RValue& right);
RValue operator+(double left, const RValue& right);
RValue operator+(int left, const RValue& right);
RValue operator-(const RValue& left, double right);
RValue operator-(const RValue& left, int right);
RValue operator-(const RValue& left, const RValue& right);
RValue operator-(double left, const RValue& right);
RValue operator-(int left, const RValue& right);
RValue operator*(const RValue& left, double right);
RValue operator*(const RValue& left, int right);
RValue operator*(const RValue& left, const RValue& right);
RValue operator*(double left, const RValue& right);
RValue operator*(int left, const RValue& right);
RValue operator/(const RValue& left, double right);
RValue operator/(const RValue& left, const RValue& right);
RValue operator/(double left, const RValue& right);

// Only numbers (real, int32, int64, bool) can equal an integer: |x - n| <= epsilon.
bool operator==(const RValue& value, int n);
// x - n < -epsilon; kinds that do not convert to a number are reported.
bool operator<(const RValue& value, int n);
