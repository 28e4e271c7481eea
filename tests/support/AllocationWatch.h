// The largest single heap block asked for while a piece of code runs, seen through the address sanitizer's allocation
// hook: for checks that a decoder's memory follows the data it was given, not the sizes that data declares.
#pragma once

#include <cstddef>
#include <functional>

// True when the build has the hook (the sanitizer configuration, which the tests run in).
bool AllocationWatch_Available();
// Runs the code and gives the largest block any thread asked for meanwhile; 0 without the hook.
size_t AllocationWatch_Largest(const std::function<void()>& run);
// The bytes of heap blocks now in use, all threads together; 0 without the hook.
size_t AllocationWatch_InUse();
