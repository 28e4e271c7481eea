#include "Files/Base/CoreHooks.h"
#include "Files/Base/GarbageCollector.h"
#include "Files/Support/Console.h"

#include <gtest/gtest.h>

// A program that starts without installing the runtime's hooks stops at the core's first call up into the runtime,
// with a message, instead of running on without the collector's roots or the console's settings.
TEST(CoreHooks, CallUpWithoutInstallStopsTheProcess)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const char* const message = "before the runtime installed its hooks";
    EXPECT_DEATH(
        {
            CoreHooks_Install(nullptr);
            GC_Collect(nullptr);
        },
        message);
    EXPECT_DEATH(
        {
            CoreHooks_Install(nullptr);
            DebugConsole->Output("text\n");
        },
        message);
}
