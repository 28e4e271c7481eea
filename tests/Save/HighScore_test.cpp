#include "Files/Run/HighScore.h"
#include "Files/Support/MemoryManager.h"
#include "support/TempSaveArea.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
// The save area of these tests is a fresh folder, made the working directory so that the file is "hiscore.dat".
class HighScoreTest : public testing::Test
{
protected:
    void SetUp() override
    {
        MemoryManager::Init();
        ASSERT_NE(getcwd(m_previous, sizeof(m_previous)), nullptr);
        m_area = std::make_unique<CTempSaveArea>();
        ASSERT_EQ(chdir(m_area->SaveFolder().c_str()), 0);
        HighScore_Init();
    }
    void TearDown() override
    {
        HighScore_Load(); // clears the dirty flag so that freeing writes nothing
        HighScore_Free();
        std::remove("hiscore.dat");
        EXPECT_EQ(chdir(m_previous), 0);
        m_area.reset();
    }
    static std::vector<uint8_t> FileBytes()
    {
        std::ifstream in("hiscore.dat", std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    static void WriteFile(const std::vector<uint8_t>& bytes)
    {
        std::ofstream out("hiscore.dat", std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    char m_previous[4096] = {};
    std::unique_ptr<CTempSaveArea> m_area;
};

TEST_F(HighScoreTest, EntriesStayOrderedFromTheBest)
{
    for (int n = 1; n <= HIGHSCORE_ENTRIES; ++n)
    {
        EXPECT_STREQ(HighScore_Name(n), "<nobody>");
        EXPECT_EQ(HighScore_Value(n), 0);
    }
    HighScore_Add("Ann", 100);
    EXPECT_STREQ(HighScore_Name(1), "Ann");
    EXPECT_EQ(HighScore_Value(1), 100);
    EXPECT_STREQ(HighScore_Name(10), "<nobody>");
    EXPECT_TRUE(HighScore_IsDirty());

    HighScore_Add("Bob", 100); // an equal score goes below
    HighScore_Add("Cy", 250);
    HighScore_Add("Di", 50);
    const char* names[] = {"Cy", "Ann", "Bob", "Di", "<nobody>"};
    for (int n = 1; n <= 5; ++n)
        EXPECT_STREQ(HighScore_Name(n), names[n - 1]) << n;
    EXPECT_EQ(HighScore_LastPosition(), 3);

    // A full table drops its tenth entry; a score equal to the tenth is not added.
    for (int i = 0; i < 6; ++i)
        HighScore_Add("Ed", 10);
    EXPECT_EQ(HighScore_Value(10), 10);
    HighScore_Add("Late", 10);
    for (int n = 1; n <= HIGHSCORE_ENTRIES; ++n)
        EXPECT_STRNE(HighScore_Name(n), "Late");
    EXPECT_EQ(HighScore_Value(0), 0);
    EXPECT_EQ(HighScore_Name(11), nullptr);

    HighScore_Clear();
    EXPECT_STREQ(HighScore_Name(1), "<nobody>");
    EXPECT_EQ(HighScore_Value(1), 0);
}

TEST_F(HighScoreTest, SaveWritesTheFileOnlyWhenChangedAndLoadReadsItBack)
{
    HighScore_Save();
    EXPECT_TRUE(FileBytes().empty());

    HighScore_Add("Alice", 300);
    HighScore_Add("Bo", 5);
    HighScore_Save();
    EXPECT_FALSE(HighScore_IsDirty());
    const std::vector<uint8_t> bytes = FileBytes();
    ASSERT_GE(bytes.size(), 28u);
    EXPECT_EQ(std::memcmp(bytes.data(), "HISC", 4), 0);
    uint32_t total;
    std::memcpy(&total, bytes.data() + 4, 4);
    EXPECT_EQ(total, bytes.size());
    // Entry 1: length 5, "Alice", three bytes 0xF0, score 300.
    const uint8_t first[] = {5, 0, 0, 0, 'A', 'l', 'i', 'c', 'e', 0xF0, 0xF0, 0xF0, 44, 1, 0, 0};
    EXPECT_EQ(std::memcmp(bytes.data() + 8, first, sizeof(first)), 0);

    HighScore_Clear();
    HighScore_Add("Zed", 1);
    HighScore_Load();
    EXPECT_FALSE(HighScore_IsDirty());
    EXPECT_STREQ(HighScore_Name(1), "Alice");
    EXPECT_EQ(HighScore_Value(1), 300);
    EXPECT_STREQ(HighScore_Name(2), "Bo");
    EXPECT_EQ(HighScore_Value(2), 5);
    EXPECT_STREQ(HighScore_Name(3), "<nobody>");
}

// Scores added since the last save are not lost at shutdown: freeing the table writes it first.
TEST_F(HighScoreTest, FreeingAChangedTableWritesItFirst)
{
    HighScore_Add("Ann", 42);
    HighScore_Free();
    EXPECT_FALSE(FileBytes().empty());
    HighScore_Init();
    HighScore_Load();
    EXPECT_STREQ(HighScore_Name(1), "Ann");
    EXPECT_EQ(HighScore_Value(1), 42);
    EXPECT_STREQ(HighScore_Name(2), "<nobody>");
}

TEST_F(HighScoreTest, ForeignShortAndOverlongFilesAreHandled)
{
    // Not "HISC": the table stays.
    WriteFile({'N', 'O', 'P', 'E', 8, 0, 0, 0});
    HighScore_Load();
    EXPECT_STREQ(HighScore_Name(1), "<nobody>");

    // A file shorter than it says: the table stays.
    WriteFile({'H', 'I', 'S', 'C', 200, 0, 0, 0, 0, 0, 0, 0});
    HighScore_Load();
    EXPECT_STREQ(HighScore_Name(1), "<nobody>");

    // A name longer than 256 ends the load at that entry: it has no name, the later entries keep theirs.
    std::vector<uint8_t> bytes = {'H', 'I', 'S', 'C', 0, 0, 0, 0};
    const uint8_t entry[] = {2, 0, 0, 0, 'A', 'B', 0xF0, 0xF0, 9, 0, 0, 0};
    bytes.insert(bytes.end(), entry, entry + sizeof(entry));
    const uint8_t tooLong[] = {1, 2, 0, 0};
    bytes.insert(bytes.end(), tooLong, tooLong + 4);
    bytes[4] = static_cast<uint8_t>(bytes.size());
    WriteFile(bytes);
    HighScore_Load();
    EXPECT_STREQ(HighScore_Name(1), "AB");
    EXPECT_EQ(HighScore_Value(1), 9);
    EXPECT_EQ(HighScore_Name(2), nullptr);
    EXPECT_STREQ(HighScore_Name(3), "<nobody>");

    // A file that stops inside the entries does not read past its end.
    bytes.resize(14);
    bytes[4] = 14;
    WriteFile(bytes);
    HighScore_Load();
    EXPECT_EQ(HighScore_Name(1), nullptr);
}
// A save the save area refuses (hiscore.dat a link that loops, or one that leads out of the save area) is reported as
// every refused save-area write is, with the reason; the table stays dirty and nothing outside is written.
TEST_F(HighScoreTest, ARefusedSaveIsReportedWithTheReason)
{
    const std::string outside = m_area->Root() + "/outside.dat";
    CTempSaveArea::Write(outside, "theirs");
    const struct
    {
        std::string target;
        const char* reason;
    } cases[] = {{"hiscore.dat", "Too many levels of symbolic links"}, {outside, "No such file or directory"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.target);
        std::remove("hiscore.dat");
        ASSERT_EQ(symlink(c.target.c_str(), "hiscore.dat"), 0);
        HighScore_Add("Ann", 100);
        testing::internal::CaptureStderr();
        HighScore_Save();
        EXPECT_EQ(testing::internal::GetCapturedStderr(), std::string("_WriteFile: ") + c.reason + "\n");
        EXPECT_TRUE(HighScore_IsDirty()) << "a failed save is tried again later";
    }
    EXPECT_EQ(CTempSaveArea::Read(outside), "theirs");
    std::remove("hiscore.dat");
}
} // namespace
