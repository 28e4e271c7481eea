// Files in the save area are replaced only once the new bytes are whole on disk: a write that fails (here the
// process's file-size limit makes the disk refuse the bytes, as a full disk would) leaves the previous file
// loadable and no temporary file behind, and is reported.
#include "Files/IO/Mac/LoadSave.h"
#include "Files/IO/Mac/TemporaryFiles.h"
#include "Files/Run/HighScore.h"
#include "Files/Support/MemoryManager.h"
#include "support/TempSaveArea.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <dlfcn.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <vector>

// The folder this program last synced, seen through its own fsync, which hands every call on to the system's.
dev_t g_SyncedFolderDevice = 0;
ino_t g_SyncedFolderInode = 0;

extern "C" int fsync(int fd)
{
    using TFsync = int (*)(int);
    static const auto real = reinterpret_cast<TFsync>(dlsym(RTLD_NEXT, "fsync"));
    struct stat info;
    if (fstat(fd, &info) == 0 && S_ISDIR(info.st_mode))
    {
        g_SyncedFolderDevice = info.st_dev;
        g_SyncedFolderInode = info.st_ino;
    }
    return real(fd);
}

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

// The rename that replaces the file is put on disk too: the folder holding the file is synced after it.
TEST(AtomicWrite, TheFolderIsSyncedAfterTheReplacement)
{
    MemoryManager::Init();
    CTempSaveArea area;
    fs::create_directories(area.SaveFolder() + "slots");
    g_SyncedFolderInode = 0;
    ASSERT_TRUE(LoadSave_WriteSaveFile("slots/slot.sav", "saved", 5));
    struct stat folder;
    ASSERT_EQ(stat((area.SaveFolder() + "slots").c_str(), &folder), 0);
    EXPECT_EQ(g_SyncedFolderDevice, folder.st_dev);
    EXPECT_EQ(g_SyncedFolderInode, folder.st_ino);
}

// A write of exactly what the file holds leaves the file as it is (the same file, no folder sync); any other bytes,
// a link in the file's place or a file that is not there are written as always. Either way the file then holds the
// bytes written.
TEST(AtomicWrite, WritingWhatTheFileHoldsLeavesIt)
{
    MemoryManager::Init();
    CTempSaveArea area;
    fs::create_directories(area.SaveFolder());
    const std::string path = area.SaveFolder() + "slot.sav";
    const std::string big(9000, 'q');
    const struct
    {
        const char* what;
        std::string before; // what the file holds first ("-" none, "->" a link to a file holding the bytes)
        std::string written;
        bool kept;
    } cases[] = {
        {"the same bytes", "level=3", "level=3", true},
        {"the same bytes over several reads", big, big, true},
        {"nothing over an empty file", "", "", true},
        {"other bytes of the same length", "level=3", "level=4", false},
        {"a change in the last read", big, big.substr(0, 8999) + "r", false},
        {"fewer bytes", "level=3", "level", false},
        {"more bytes", "level", "level=3", false},
        {"nothing over bytes", "level=3", "", false},
        {"no file before", "-", "level=3", false},
        {"a link in the file's place", "->", "level=3", false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        fs::remove(path);
        fs::remove(path + ".target");
        if (c.before == "->")
        {
            std::ofstream(path + ".target", std::ios::binary) << c.written;
            fs::create_symlink(path + ".target", path);
        }
        else if (c.before != "-")
            std::ofstream(path, std::ios::binary) << c.before;
        struct stat before = {};
        lstat(path.c_str(), &before);
        g_SyncedFolderInode = 0;
        ASSERT_TRUE(LoadSave_WriteSaveFile("slot.sav", c.written.data(), static_cast<int32_t>(c.written.size())));
        struct stat after = {};
        ASSERT_EQ(lstat(path.c_str(), &after), 0);
        EXPECT_TRUE(S_ISREG(after.st_mode));
        EXPECT_EQ(ReadText(path), c.written);
        EXPECT_EQ(after.st_ino == before.st_ino, c.kept);
        EXPECT_EQ(g_SyncedFolderInode == 0, c.kept);
    }
    fs::remove(path + ".target");
    EXPECT_EQ(Others(area.SaveFolder(), {"slot.sav"}), std::vector<std::string>{});
}

// Temporaries left by a write that was killed go at the next start, in any folder of the save area, once they are
// older than a write in progress; files of the game that only look alike stay.
TEST(AtomicWrite, StaleTemporariesAreRemovedAtStart)
{
    MemoryManager::Init();
    CTempSaveArea area;
    const std::string save = area.SaveFolder();
    // Names as interrupted writes leave them: the writer's template with its random part filled in.
    std::vector<std::string> stale;
    for (const std::string& target : {save + "slot.sav", save + "sub/deeper/options.ini"})
    {
        std::string left = LoadSave_TemporaryTemplate(target.c_str());
        left.replace(left.size() - 6, 6, "Ab12Cd");
        stale.push_back(left);
    }
    const std::vector<std::string> kept = {save + "slot.sav", save + "slot.sav.XYZ123", save + "sub/writing-abcdef",
                                           stale[0].substr(0, stale[0].size() - 2),
                                           stale[0].substr(0, stale[0].size() - 1) + "_"};
    const auto old = fs::file_time_type::clock::now() - std::chrono::hours(1);
    for (const std::string& name : stale)
    {
        CTempSaveArea::Write(name, "bytes");
        fs::last_write_time(name, old);
    }
    for (const std::string& name : kept)
    {
        CTempSaveArea::Write(name, "bytes");
        fs::last_write_time(name, old);
    }
    // One being written right now by another process, and one written just under a minute ago; one just over a
    // minute old is stale.
    std::string young = LoadSave_TemporaryTemplate((save + "other.sav").c_str());
    young.replace(young.size() - 6, 6, "Zz9Yy8");
    CTempSaveArea::Write(young, "in progress");
    std::string underAMinute = LoadSave_TemporaryTemplate((save + "third.sav").c_str());
    underAMinute.replace(underAMinute.size() - 6, 6, "Mm7Nn6");
    CTempSaveArea::Write(underAMinute, "in progress");
    fs::last_write_time(underAMinute, fs::file_time_type::clock::now() - std::chrono::seconds(55));
    std::string overAMinute = LoadSave_TemporaryTemplate((save + "fourth.sav").c_str());
    overAMinute.replace(overAMinute.size() - 6, 6, "Pp5Qq4");
    CTempSaveArea::Write(overAMinute, "left");
    fs::last_write_time(overAMinute, fs::file_time_type::clock::now() - std::chrono::milliseconds(60500));
    stale.push_back(overAMinute);

    File_InitHelpers();
    for (const std::string& name : stale)
        EXPECT_FALSE(fs::exists(name)) << name;
    for (const std::string& name : kept)
        EXPECT_TRUE(fs::exists(name)) << name;
    EXPECT_TRUE(fs::exists(young));
    EXPECT_TRUE(fs::exists(underAMinute));
}
} // namespace
