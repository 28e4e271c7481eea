// The program's own record of how it was started: the arguments as given and its own copies of the bundle's version
// and identifier, made again at each start and given back at the end.
#include "MacCompat/MCBundle.h"
#include "Mac_Runner/ProgramInfo.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
TEST(ProgramInfo, KeepsTheArgumentsAndCopiesTheBundlesVersionAndIdentifier)
{
    char program[] = "runner", option[] = "-game";
    char* argv[] = {program, option, nullptr};
    for (int start = 0; start < 2; ++start) // a second start replaces the copies of the first
    {
        ProgramInfo_Init(2, argv);
        EXPECT_EQ(g_Argc, 2);
        EXPECT_EQ(g_Argv, argv);
        ASSERT_NE(g_pszBundleVersion, nullptr);
        ASSERT_NE(g_pszBundleIdentifier, nullptr);
        EXPECT_EQ(std::string(g_pszBundleVersion), MCBundle::Main().ShortVersionString());
        EXPECT_EQ(std::string(g_pszBundleIdentifier), MCBundle::Main().BundleIdentifier());
    }
    ProgramInfo_Free();
    EXPECT_EQ(g_pszBundleVersion, nullptr);
    EXPECT_EQ(g_pszBundleIdentifier, nullptr);
}
} // namespace
