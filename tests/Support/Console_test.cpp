/*
 * Checks integer formatting and the routing of console text to standard output, the output file
 * and the debug output file. The consoles are globals steered by command line options, so the
 * fixture puts that shared state back around each of its tests. A test then parses a command line,
 * prints through a console and reads the file back.
 */
#include "Files/Runner/CommandLine.h"
#include "Files/Support/Console.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace
{

TEST(StringIntToBase, WritesSignedValuesInEveryBase)
{
    // The smallest int in base 2 is the longest case: a sign, 32 digits and the terminator take 34
    // of the 40 bytes below. A base outside 2 to 36 must give an empty string.
    const struct
    {
        int value;
        int base;
        const char* expected;
    } cases[] = {
        {0, 10, "0"},
        {255, 16, "ff"},
        {-255, 16, "-ff"},
        {35, 36, "z"},
        {-35, 36, "-z"},
        {123456789, 10, "123456789"},
        {2147483647, 2, "1111111111111111111111111111111"},
        {-2147483647 - 1, 2, "-10000000000000000000000000000000"},
        {-2147483647 - 1, 10, "-2147483648"},
        {10, 37, ""},
        {10, 1, ""},
        {10, -2, ""},
    };
    for (const auto& c : cases)
    {
        // Starts non-empty so that the invalid bases prove the buffer is really cleared.
        char buffer[40] = "junk";
        EXPECT_STREQ(String_IntToBase(c.value, buffer, c.base), c.expected) << c.value << " base " << c.base;
    }
}

class ConsoleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The process id keeps test processes running at the same time out of each other's files.
        m_dir = std::filesystem::temp_directory_path() / ("tk_console_" + std::to_string(getpid()));
        std::filesystem::create_directories(m_dir);
        Reset();
    }
    void TearDown() override
    {
        // Runs before the directory goes, so no option still names a file inside it when the next
        // test starts.
        Reset();
        std::filesystem::remove_all(m_dir);
    }
    static void Reset()
    {
        Runner_FreeCommandLine();
        g_bOutputFile = g_bDebugOutputFile = g_bConsoleQuiet = false;
        TraceConsole = &g_DummyConsole;
    }
    std::string Path(const char* name) const { return (m_dir / name).string(); }
    static std::string Read(const std::string& path)
    {
        std::ifstream in(path);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    std::filesystem::path m_dir;
};

TEST_F(ConsoleTest, TraceLinesReachTheDebugOutputFileOnlyWithDebugOutput)
{
    std::string debugFile = Path("debug.txt");
    // Reset left TraceConsole on the dummy console, so this line must vanish; parsing -debugoutput
    // below is what redirects it.
    TraceConsole->Output("Entering main loop.\n");
    EXPECT_FALSE(std::filesystem::exists(debugFile));

    std::string line = "-debugoutput \"" + debugFile + "\"";
    Runner_ParseCommandLine(line.c_str());
    TraceConsole->Output("Entering main loop.\n");
    ErrorConsole->Output("ERROR!!! :: %s\n", "bad");
    // Both lines are present in call order, so a later write adds to the file and does not replace
    // it.
    EXPECT_EQ(Read(debugFile), "Entering main loop.\nERROR!!! :: bad\n");
}

TEST_F(ConsoleTest, OutputFileReceivesTheLogAndHeadlessSilencesStandardOutput)
{
    std::string outFile = Path("out.txt");
    std::string line = "-headless -output \"" + outFile + "\"";
    Runner_ParseCommandLine(line.c_str());

    ::testing::internal::CaptureStdout();
    DebugConsole->Output("value %d\n", 7);
    Console_SkeletonError("bone");
    // A null format must add nothing to either destination, as the two checks below show.
    DebugConsole->Output(nullptr);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(Read(outFile), "value 7\nSkeleton Error:bone\n");

    // Clearing the flag alone brings standard output back, without parsing the options again.
    g_bConsoleQuiet = false;
    ::testing::internal::CaptureStdout();
    DebugConsole->Output("shown %s\n", "here");
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "shown here\n");
}

TEST_F(ConsoleTest, LogFileTextIsCutToTheBufferAndUnopenableFilesAreSkipped)
{
    std::string outFile = Path("long.txt");
    std::string line = "-headless -output \"" + outFile + "\"";
    Runner_ParseCommandLine(line.c_str());
    std::string longText(CONSOLE_BUFFER_SIZE * 2, 'q');
    DebugConsole->Output("%s", longText.c_str());
    // One byte of the buffer goes to the terminator, so the text is cut one short of its size.
    EXPECT_EQ(Read(outFile).size(), static_cast<size_t>(CONSOLE_BUFFER_SIZE - 1));

    // The parent directory does not exist, so opening fails; the print must neither crash nor
    // create the directory.
    Runner_SetStringOption(&g_pszOutputFile, Path("missing/dir/out.txt").c_str());
    DebugConsole->Output("nowhere\n");
    EXPECT_FALSE(std::filesystem::exists(Path("missing")));
}

TEST(DummyConsoleTest, DiscardsEverything)
{
    ::testing::internal::CaptureStdout();
    g_DummyConsole.Output("%s", "gone");
    EXPECT_TRUE(g_DummyConsole.Check());
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
}

// Both standard consoles are always ready to take output.
TEST(TConsoleTest, IsAlwaysReady)
{
    EXPECT_TRUE(g_TConsole.Check());
    TConsole debugFile(true);
    EXPECT_TRUE(debugFile.Check());
}

} // namespace
