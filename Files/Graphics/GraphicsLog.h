#pragma once

// Debug-console output of the graphics core (silent unless debug output is on).
void GR_DebugPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
