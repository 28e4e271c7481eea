/*
 * Asks the leak sanitizer for a check that reports without ending the process; builds without it
 * answer true.
 */
#include "support/LeakCheck.h"

#if defined(__SANITIZE_ADDRESS__)
#define TK_LEAK_CHECK 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TK_LEAK_CHECK 1
#endif
#endif

#ifdef TK_LEAK_CHECK
#include <sanitizer/lsan_interface.h>

bool LeakCheck_Clean()
{
    return __lsan_do_recoverable_leak_check() == 0;
}
#else
bool LeakCheck_Clean()
{
    return true;
}
#endif
