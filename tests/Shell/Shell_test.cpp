// The runtime reaches the application shell only through the table the shell installs: the test program installs
// the application's own, every entry of which is filled; the table installed last is the one used; and asking
// before any install stops the process with a message.
#include "Files/Shell/Shell.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
const char* TestLanguage()
{
    return "xx";
}

TEST(Shell, TheApplicationsTableIsWholeAndTheLastInstalledIsUsed)
{
    const SShellServices& application = Shell();
    // Every entry is a pointer (routines, and the two argument records): none is left empty.
    void* entries[sizeof(SShellServices) / sizeof(void*)];
    static_assert(sizeof entries == sizeof(SShellServices));
    std::memcpy(entries, &application, sizeof entries);
    for (size_t i = 0; i < sizeof entries / sizeof entries[0]; ++i)
        EXPECT_NE(entries[i], nullptr) << "entry " << i;

    SShellServices mine = application;
    mine.Platform_GetLanguage = TestLanguage;
    Shell_Install(&mine);
    EXPECT_EQ(&Shell(), &mine);
    EXPECT_STREQ(Shell().Platform_GetLanguage(), "xx");
    Shell_Install(&application);
    EXPECT_EQ(&Shell(), &application);
}

TEST(ShellDeathTest, AskingBeforeAShellIsInstalledStopsWithAMessage)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            Shell_Install(nullptr);
            Shell();
        },
        "The runtime asked the shell for a service before a shell was installed");
}
} // namespace
