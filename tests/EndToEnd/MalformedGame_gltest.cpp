// Started on a file that is no game, the program ends with the loader's message and status 1 instead of running a
// blank window: every "refused-*" input of the loader's regression corpus, a valid game with one chunk damaged in
// either loading pass, and game paths that are no regular file.
#include "support/LoaderSeeds.h"
#include "support/ProgramRun.h"
#include "support/SmallGame.h"

#include "gamedata/ScriptWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <vector>

namespace
{
namespace fs = std::filesystem;

class MalformedGame : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "tk_malformedXXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
        fs::create_directories(m_dir / "home");
    }
    void TearDown() override { fs::remove_all(m_dir); }

    // Runs the program on the game path and expects it to end by itself with status 1 and the refusal; the log.
    std::string ExpectRefused(const fs::path& game)
    {
        SProgramRun run;
        EXPECT_TRUE(run.Start(ProgramRun_Binary(), {"-game", game.string()}, m_dir / "home", m_dir / "run.log"));
        const int status = run.WaitFor(std::chrono::seconds(60));
        std::string log = run.LogTail();
        run.Kill();
        EXPECT_NE(status, -1) << "still running\n" << log;
        if (status == -1) return log;
        EXPECT_TRUE(WIFEXITED(status)) << log;
        EXPECT_EQ(WEXITSTATUS(status), 1) << log;
        EXPECT_TRUE(log.find("Unable to load game!!") != std::string::npos ||
                    log.find("Unable to find game!!") != std::string::npos)
            << log;
        return log;
    }

    fs::path m_dir;
};

TEST_F(MalformedGame, EndsWithTheLoadersMessageAndStatusOne)
{
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(fs::path(TK_TEST_SOURCE_DIR) / "fuzz/corpus/gamefile"))
        if (entry.path().filename().string().rfind("refused-", 0) == 0) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    ASSERT_FALSE(files.empty());
    for (const fs::path& file : files)
    {
        SCOPED_TRACE(file.filename().string());
        ExpectRefused(file);
    }
}

// The offset of the chunk's first data byte in the image, or 0 when it has no such chunk.
size_t FirstDataByte(const std::vector<uint8_t>& image, const char* tag)
{
    for (size_t at = 8; at + 8 <= image.size();)
    {
        uint32_t size = 0;
        std::memcpy(&size, &image[at + 4], 4);
        if (std::memcmp(&image[at], tag, 4) == 0) return size > 0 ? at + 8 : 0;
        at += 8 + size;
    }
    return 0;
}

// A flipped first byte (a count of entries that do not fit the chunk) refuses the game, whichever pass reads the
// chunk: the header pass (CODE, STRG) or the resource pass after the window is made (the others).
TEST_F(MalformedGame, ADamagedChunkOfEitherPassEndsWithStatusOne)
{
    std::vector<uint8_t> seed;
    for (const auto& [name, image] : LoaderSeeds_All())
        if (name == "new-format") seed = image;
    ASSERT_FALSE(seed.empty());
    for (const char* tag : {"CODE", "STRG", "OBJT", "ROOM", "SHDR", "TMLN", "TPAG", "TXTR"})
    {
        SCOPED_TRACE(tag);
        std::vector<uint8_t> image = seed;
        const size_t at = FirstDataByte(image, tag);
        ASSERT_NE(at, 0u);
        image[at] ^= 0xFF;
        const fs::path game = m_dir / "game" / "game.ios";
        fs::create_directories(game.parent_path());
        ASSERT_TRUE(ProgramRun_WriteFile(game, image));
        const std::string log = ExpectRefused(game);
        EXPECT_NE(log.find(std::string("chunk ") + tag + " does not fit the file"), std::string::npos) << log;
    }
}

// A game whose scripts cannot be prepared (it has scripts but no code) is refused after its chunks were read.
TEST_F(MalformedGame, AGameItsPreparationRefusesEndsWithStatusOne)
{
    CGameDataWriter writer;
    GD_WriteHeader(writer, Test_SmallHeader());
    GD_WriteObjt(writer, {Test_Object("obj_lone")}, Test_SmallHeader().version);
    GD_WriteRoom(writer, {Test_LoneInstanceRoom("rm_lone")});
    GD_WriteScripts(writer, {SGDScript{"scr_without_code", 0}});
    const fs::path game = m_dir / "game" / "game.ios";
    fs::create_directories(game.parent_path());
    ASSERT_TRUE(ProgramRun_WriteFile(game, writer.Build()));
    const std::string log = ExpectRefused(game);
    EXPECT_NE(log.find("Failed to compile the scripts."), std::string::npos) << log;
}

// A FIFO would block the first read until a writer came; it is refused like a folder, at once.
TEST_F(MalformedGame, APathThatIsNoRegularFileIsRefusedAtOnce)
{
    const fs::path fifo = m_dir / "game.fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const fs::path folder = m_dir / "folder.ios";
    fs::create_directories(folder);
    for (const fs::path& game : {fifo, folder})
    {
        SCOPED_TRACE(game.filename().string());
        ExpectRefused(game);
    }
}
} // namespace
