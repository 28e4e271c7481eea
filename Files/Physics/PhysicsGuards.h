// The engine aborts the process on values it cannot take (its assertions stay live), so every value from a script
// is checked first. A refused value is reported in debug mode and otherwise dropped silently.
#pragma once

#include <cmath>

// Reports a refused value as a non-fatal run-time error in debug mode.
void Physics_ReportRefused(const char* what);

template <typename... T> bool Physics_Finite(const char* what, T... values)
{
    if ((std::isfinite(values) && ...)) return true;
    Physics_ReportRefused(what);
    return false;
}
