// Files in the save area are replaced only once the new bytes are whole on disk: a write that fails (here the
// process's file-size limit makes the disk refuse the bytes, as a full disk would) leaves the previous file
// loadable and no temporary file behind, and is reported.
#include "Files/IO/Mac/LoadSave.h"
#include "Files/Run/HighScore.h"
#include "Files/Support/MemoryManager.h"
#include "support/TempSaveArea.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace
{
namespace fs = std::filesystem;

// While it lives, writes past the given number of bytes fail (EFBIG) instead of raising SIGXFSZ.
class CFileSizeLimit
{
public:
    explicit CFileSizeLimit(rlim_t bytes)
    {
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_old);
        rlimit limited = m_old;
        limited.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~CFileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }

private:
    rlimit m_old{};
    void (*m_oldHandler)(int) = nullptr;
};

std::string ReadText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Names in the folder other than the expected ones (leftover temporary files).
std::vector<std::string> Others(const fs::path& folder, const std::vector<std::string>& expected)
{
    std::vector<std::string> others;
    for (const auto& entry : fs::directory_iterator(folder))
    {
        const std::string name = entry.path().filename().string();
        if (std::find(expected.begin(), expected.end(), name) == expected.end()) others.push_back(name);
    }
    return others;
}

TEST(AtomicWrite, AFailedWriteLeavesThePreviousFileAndNoTemporary)
{
    MemoryManager::Init();
    CTempSaveArea area;
    fs::create_directories(area.SaveFolder());
    const std::string first = "first save";
    ASSERT_TRUE(LoadSave_WriteSaveFile("slot.sav", first.data(), static_cast<int32_t>(first.size())));
    const std::string second(4000, 'b');
    ASSERT_TRUE(LoadSave_WriteSaveFile("slot.sav", second.data(), static_cast<int32_t>(second.size())));
    EXPECT_EQ(ReadText(area.SaveFolder() + "slot.sav"), second);

    const std::string third(64 * 1024, 'c');
    {
        CFileSizeLimit limit(1024);
        EXPECT_FALSE(LoadSave_WriteSaveFile("slot.sav", third.data(), static_cast<int32_t>(third.size())));
    }
    EXPECT_EQ(ReadText(area.SaveFolder() + "slot.sav"), second) << "the previous save is whole";
    EXPECT_EQ(Others(area.SaveFolder(), {"slot.sav"}), std::vector<std::string>{});
}

TEST(AtomicWrite, HighScoresKeptWhenTheirSaveFails)
{
    MemoryManager::Init();
    CTempSaveArea area;
    fs::create_directories(area.SaveFolder());
    HighScore_Init();
    HighScore_Add("Ann", 100);
    HighScore_Save();
    const std::string saved = ReadText(area.SaveFolder() + "hiscore.dat");
    ASSERT_FALSE(saved.empty());

    HighScore_Add(std::string(4000, 'z').c_str(), 200);
    {
        CFileSizeLimit limit(64);
        HighScore_Save();
    }
    EXPECT_TRUE(HighScore_IsDirty()) << "a failed save is tried again later";
    EXPECT_EQ(ReadText(area.SaveFolder() + "hiscore.dat"), saved);
    HighScore_Save();
    EXPECT_FALSE(HighScore_IsDirty());
    HighScore_Load();
    EXPECT_EQ(HighScore_Value(1), 200);
    HighScore_Free();
    EXPECT_EQ(Others(area.SaveFolder(), {"hiscore.dat"}), std::vector<std::string>{});
}
} // namespace
