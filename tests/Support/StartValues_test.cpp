// The support settings as the process starts, taken before any test or command line changes them: containers compare
// numbers to within 1e-8, frame sleeps keep a margin of 10 ms, and the consoles write to standard output and to no
// file.
#include "Files/Support/Console.h"
#include "Files/Support/Support_DSValues.h"
#include "Files/Support/Time.h"

#include <gtest/gtest.h>

namespace
{
struct SStartValues
{
    double dsEpsilon;
    int sleepMargin;
    bool consoleQuiet;
    bool outputFile;
    const char* outputName;
    bool debugOutputFile;
    const char* debugOutputName;
};
const SStartValues kAtStart = {g_DsEpsilon,     g_SleepMargin,      g_bConsoleQuiet,     g_bOutputFile,
                               g_pszOutputFile, g_bDebugOutputFile, g_pszDebugOutputFile};

TEST(SupportAtStart, DefaultsBeforeAnythingSetsThem)
{
    EXPECT_EQ(kAtStart.dsEpsilon, 1e-8);
    EXPECT_EQ(kAtStart.sleepMargin, 10);
    EXPECT_FALSE(kAtStart.consoleQuiet);
    EXPECT_FALSE(kAtStart.outputFile);
    EXPECT_EQ(kAtStart.outputName, nullptr);
    EXPECT_FALSE(kAtStart.debugOutputFile);
    EXPECT_EQ(kAtStart.debugOutputName, nullptr);
}
} // namespace
