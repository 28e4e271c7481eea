// The real program, started as its own process on the offscreen video driver, plays back a file written by the
// playback tool through a game written by the data-file writer: one room and one object whose key-press event for
// 'Q' ends the game in bytecode run by the interpreter.
#include "support/ProgramRun.h"
#include "support/QuitOnKeyGame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/wait.h>

namespace
{
namespace fs = std::filesystem;

class EndToEndTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "tk_endtoendXXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
        fs::create_directories(m_dir / "home");
        m_binary = ProgramRun_Binary();
        ASSERT_TRUE(fs::exists(m_binary)) << m_binary;

        std::string error;
        std::vector<uint8_t> image = QuitOnKeyGame(60, &error);
        ASSERT_FALSE(image.empty()) << error;
        ASSERT_TRUE(ProgramRun_WriteFile(m_dir / "game.ovd", image));
    }
    void TearDown() override
    {
        m_run.Kill();
        if (!m_dir.empty()) fs::remove_all(m_dir);
    }

    // Starts the program on the game with a playback file; its console goes to a log beside the game.
    bool Start(const fs::path& playback)
    {
        return m_run.Start(m_binary, {"-game", (m_dir / "game.ovd").string(), "-playback", playback.string()},
                           m_dir / "home", m_dir / (playback.stem().string() + ".log"));
    }

    fs::path m_dir;
    fs::path m_binary;
    SProgramRun m_run;
};

TEST_F(EndToEndTest, OnlyTheKeyInThePlaybackEndsTheGame)
{
    // Q pressed in frame 30 of the file ends the game with exit status 0.
    fs::path quit = m_dir / "quit.rec";
    ASSERT_TRUE(ProgramRun_MakePlayback(m_dir, "frames 40\nat 30 key down Q\n", quit));
    auto started = std::chrono::steady_clock::now();
    ASSERT_TRUE(Start(quit));
    int status = m_run.WaitFor(std::chrono::seconds(30));
    auto took = std::chrono::steady_clock::now() - started;
    ASSERT_NE(status, -1) << "the program did not end after the key\n" << m_run.LogTail();
    ASSERT_TRUE(WIFEXITED(status)) << "wait status " << status << "\n" << m_run.LogTail();
    EXPECT_EQ(WEXITSTATUS(status), 0) << m_run.LogTail();

    // Another letter in the same frame: the game is still running well after that run ended, also once the file
    // has run out (live input takes over, and nothing presses a key offscreen).
    fs::path other = m_dir / "other.rec";
    ASSERT_TRUE(ProgramRun_MakePlayback(m_dir, "frames 40\nat 30 key down W\n", other));
    ASSERT_TRUE(Start(other));
    auto wait = std::max<std::chrono::milliseconds>(std::chrono::seconds(3),
                                                    std::chrono::duration_cast<std::chrono::milliseconds>(took * 3));
    EXPECT_EQ(m_run.WaitFor(wait), -1) << "the program ended without the key\n" << m_run.LogTail();
}
// The game and the playback file in a folder whose name holds quotes, a backslash, blanks and non-ASCII letters:
// both paths reach the loader unchanged, so the key in the playback ends the game.
TEST_F(EndToEndTest, PathsOfAnyCharactersReachTheLoader)
{
    fs::path folder = m_dir / "say \"hi\" it's a\\b j\xc3\xbcrgen \xe6\x97\xa5";
    ASSERT_TRUE(fs::create_directories(folder));
    fs::rename(m_dir / "game.ovd", folder / "my \"game\".ovd");
    ASSERT_TRUE(ProgramRun_MakePlayback(m_dir, "frames 40\nat 30 key down Q\n", m_dir / "quit.rec"));
    fs::rename(m_dir / "quit.rec", folder / "quit \\.rec");
    ASSERT_TRUE(m_run.Start(
        m_binary, {"-game", (folder / "my \"game\".ovd").string(), "-playback", (folder / "quit \\.rec").string()},
        m_dir / "home", m_dir / "run.log"));
    int status = m_run.WaitFor(std::chrono::seconds(60));
    ASSERT_NE(status, -1) << "the program did not end after the key\n" << m_run.LogTail();
    ASSERT_TRUE(WIFEXITED(status)) << "wait status " << status << "\n" << m_run.LogTail();
    EXPECT_EQ(WEXITSTATUS(status), 0) << m_run.LogTail();
}
} // namespace
