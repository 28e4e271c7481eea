// The desktop services started for real: a helper's whole output and exit status, a helper that cannot be started or
// dies by a signal, the opener started with the URL as its only argument, and programs found on PATH.
#include "MacCompat/MCWorkspace.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>
#include <unistd.h>

namespace
{
// A private folder put first on PATH for one test; PATH is restored when it goes.
class CPathFolder
{
public:
    CPathFolder()
    {
        char pattern[] = "/tmp/tk_workspace_XXXXXX";
        m_dir = mkdtemp(pattern);
        const char* path = std::getenv("PATH");
        m_savedPath = path != nullptr ? path : "";
    }
    ~CPathFolder()
    {
        setenv("PATH", m_savedPath.c_str(), 1);
        std::filesystem::remove_all(m_dir);
    }
    CPathFolder(const CPathFolder&) = delete;
    CPathFolder& operator=(const CPathFolder&) = delete;

    const std::string& Dir() const { return m_dir; }
    const std::string& SavedPath() const { return m_savedPath; }
    // A file of the folder with the text and the mode.
    void Write(const std::string& name, const std::string& text, std::filesystem::perms mode) const
    {
        const std::string path = m_dir + "/" + name;
        std::ofstream(path) << text;
        std::filesystem::permissions(path, mode);
    }

private:
    std::string m_dir;
    std::string m_savedPath;
};

// The processes whose parent is this one, zombies included.
int ChildCount()
{
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc"))
    {
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        if (!std::getline(stat, line)) continue;
        // pid (name) state ppid ...: the name may hold blanks, so the fields are read after its closing bracket.
        const size_t close = line.rfind(')');
        if (close == std::string::npos) continue;
        char state = 0;
        int parent = 0;
        if (std::sscanf(line.c_str() + close + 1, " %c %d", &state, &parent) == 2 && parent == getpid()) ++count;
    }
    return count;
}

constexpr auto kExecutable = std::filesystem::perms::owner_all;
constexpr auto kReadOnly = std::filesystem::perms::owner_read | std::filesystem::perms::owner_write;
} // namespace

TEST(MCWorkspace, RunCaptureCollectsTheWholeOutputAndTheExitStatus)
{
    MCWorkspace_SetSpawnHook({});
    struct SCase
    {
        std::vector<std::string> argv;
        int status;
        size_t length; // of the output
        std::string start;
    };
    const SCase cases[] = {
        {{"printf", "%s|%s", "one two", "three"}, 0, 13, "one two|three"},
        // More than one read's worth arrives whole.
        {{"head", "-c", "10000", "/dev/zero"}, 0, 10000, std::string(16, '\0')},
        {{"sh", "-c", "printf partial; exit 7"}, 7, 7, "partial"},
        {{"false"}, 1, 0, ""},
        // Ended by a signal: no exit status.
        {{"sh", "-c", "kill -9 $$"}, -1, 0, ""},
        // Not found on PATH: never started.
        {{"tk-no-such-program"}, -1, 0, ""},
        {{}, -1, 0, ""},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.argv.empty() ? "(none)" : c.argv[0]);
        std::string output;
        EXPECT_EQ(MCWorkspace_RunCapture(c.argv, &output), c.status);
        EXPECT_EQ(output.size(), c.length);
        EXPECT_EQ(output.substr(0, c.start.size()), c.start);
    }
    // The output may be left uncollected.
    EXPECT_EQ(MCWorkspace_RunCapture({"printf", "x"}, nullptr), 0);
}

TEST(MCWorkspace, OpenURLStartsTheOpenerWithTheURLAlone)
{
    MCWorkspace_SetSpawnHook({});
    CPathFolder folder;
    const std::string log = folder.Dir() + "/opened";
    folder.Write("xdg-open",
                 "#!/bin/sh\nprintf '%s|' \"$#\" \"$@\" > \"" + log + ".part\"\nmv \"" + log + ".part\" \"" + log +
                     "\"\n",
                 kExecutable);
    setenv("PATH", (folder.Dir() + ":" + folder.SavedPath()).c_str(), 1);
    MCWorkspace_OpenURL("https://example.invalid/a b?c=1&d='2'");
    std::string seen;
    for (int i = 0; i < 500 && seen.empty(); ++i)
    {
        std::ifstream in(log);
        std::getline(in, seen, '\0');
        if (seen.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(seen, "1|https://example.invalid/a b?c=1&d='2'|");
    // The opener is reaped once it ends: no child of this process is left, not even as a zombie.
    bool gone = false;
    for (int i = 0; i < 500 && !gone; ++i)
    {
        gone = ChildCount() == 0;
        if (!gone) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(gone);
    // Without an opener on PATH nothing is started and nothing fails.
    setenv("PATH", folder.Dir().c_str(), 1);
    std::filesystem::remove(folder.Dir() + "/xdg-open");
    MCWorkspace_OpenURL("https://example.invalid/");
}

TEST(MCWorkspace, HasProgramFindsOnlyExecutableFilesOnPath)
{
    CPathFolder folder;
    folder.Write("tk-tool", "#!/bin/sh\n", kExecutable);
    folder.Write("tk-data", "text", kReadOnly);
    std::filesystem::create_directory(folder.Dir() + "/tk-folder");
    std::filesystem::permissions(folder.Dir() + "/tk-folder", kExecutable);
    struct SCase
    {
        std::string path;
        const char* name;
        bool found;
    };
    const std::string dir = folder.Dir();
    const SCase cases[] = {
        {dir, "tk-tool", true},
        {"/nonexistent:" + dir, "tk-tool", true}, // a later folder
        {dir + ":/nonexistent", "tk-tool", true}, // the first folder
        {dir, "tk-data", false},                  // not executable
        {dir, "tk-folder", false},                // a folder
        {dir, "tk-missing", false},
        {"/nonexistent", "tk-tool", false},
        {"", "tk-tool", false},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.path + " " + c.name);
        setenv("PATH", c.path.c_str(), 1);
        EXPECT_EQ(MCWorkspace_HasProgram(c.name), c.found);
    }
    setenv("PATH", dir.c_str(), 1);
    EXPECT_FALSE(MCWorkspace_HasProgram(nullptr));
    // An empty entry stands for the working folder.
    const auto saved = std::filesystem::current_path();
    std::filesystem::current_path(dir);
    setenv("PATH", ":/nonexistent", 1);
    EXPECT_TRUE(MCWorkspace_HasProgram("tk-tool"));
    std::filesystem::current_path(saved);
    unsetenv("PATH");
    EXPECT_FALSE(MCWorkspace_HasProgram("tk-tool"));
}
