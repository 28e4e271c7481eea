// The files the command line asks for are opened as the run will use them before it starts: a playback file that
// cannot be read, or a recording or log file that cannot be written, stops the start with one message naming it.
#include "Files/Runner/CommandLine.h"
#include "Files/Runner/RequestedFiles.h"
#include "Files/Shell/Shell.h"
#include "Files/Support/Console.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace fs = std::filesystem;

namespace
{
std::vector<std::string> g_Shown;

void RecordMessage(const char* text)
{
    g_Shown.emplace_back(text);
}

// Which files a run asks for; each path is relative to the test's folder, "" for the empty name, absent for none.
struct SAsked
{
    bool playback = false;
    bool recording = false;
    const char* ioFile = nullptr;
    bool output = false;
    const char* outputFile = nullptr;
    bool debugOutput = false;
    const char* debugOutputFile = nullptr;
};

class RequestedFiles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "tkrequestedXXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
        std::ofstream(m_dir + "/present.rec") << "recorded";
        fs::create_directory(m_dir + "/folder");
        ASSERT_EQ(mkfifo((m_dir + "/pipe").c_str(), 0600), 0);

        m_shell = Shell();
        m_shell.ShowMessageM = RecordMessage;
        Shell_Install(&m_shell);
        g_Shown.clear();
    }

    void TearDown() override
    {
        Shell_Install(m_previous);
        g_bPlayback = false;
        g_bRecording = false;
        g_pszIOFileName = nullptr;
        g_bOutputFile = false;
        g_pszOutputFile = nullptr;
        g_bDebugOutputFile = false;
        g_pszDebugOutputFile = nullptr;
        fs::remove_all(m_dir);
    }

    // Sets the command line's flags and names as asked, and checks them.
    bool Check(const SAsked& asked)
    {
        m_names.clear();
        m_names.reserve(3);
        g_bPlayback = asked.playback;
        g_bRecording = asked.recording;
        g_pszIOFileName = Name(asked.ioFile);
        g_bOutputFile = asked.output;
        g_pszOutputFile = Name(asked.outputFile);
        g_bDebugOutputFile = asked.debugOutput;
        g_pszDebugOutputFile = Name(asked.debugOutputFile);
        return Runner_CheckRequestedFiles();
    }

    std::string Path(const char* name) const { return m_dir + "/" + name; }

    std::string m_dir;

private:
    char* Name(const char* name)
    {
        if (name == nullptr) return nullptr;
        m_names.push_back(name[0] == '\0' ? std::string() : Path(name));
        return m_names.back().data();
    }

    const SShellServices* m_previous = &Shell();
    SShellServices m_shell{};
    std::vector<std::string> m_names;
};

struct SRefusal
{
    const char* what;
    SAsked asked;
    const char* message; // with %s for the folder, "" when the files can all be opened
};

TEST_F(RequestedFiles, EachFileIsOpenedAsTheRunWillUseIt)
{
    const SRefusal cases[] = {
        {"nothing asked", {}, ""},
        {"names without their flags", {false, false, "missing.rec", false, "no/out.txt", false, "no/dbg.txt"}, ""},
        {"flags without names", {true, true, nullptr, true, nullptr, true, nullptr}, ""},
        {"playback of a file", {true, false, "present.rec"}, ""},
        {"playback of a pipe nobody writes", {true, false, "pipe"}, ""},
        {"playback of a missing file",
         {true, false, "missing.rec"},
         "Unable to read the playback file: %s/missing.rec (No such file or directory)"},
        {"playback of a folder",
         {true, false, "folder"},
         "Unable to read the playback file: %s/folder (Is a directory)"},
        {"playback of the empty name",
         {true, false, ""},
         "Unable to read the playback file:  (No such file or directory)"},
        {"playback wins over recording",
         {true, true, "missing.rec"},
         "Unable to read the playback file: %s/missing.rec (No such file or directory)"},
        // A pipe nobody reads could not be recorded to, but with both asked it is only played back.
        {"playback with recording asked too", {true, true, "pipe"}, ""},
        {"recording to a new file", {false, true, "new.rec"}, ""},
        {"recording in a missing folder",
         {false, true, "no/new.rec"},
         "Unable to write the recording file: %s/no/new.rec (No such file or directory)"},
        {"recording to a folder",
         {false, true, "folder"},
         "Unable to write the recording file: %s/folder (Is a directory)"},
        {"recording to a pipe nobody reads",
         {false, true, "pipe"},
         "Unable to write the recording file: %s/pipe (No such device or address)"},
        {"output to a new file", {false, false, nullptr, true, "out.txt"}, ""},
        {"output in a missing folder",
         {false, false, nullptr, true, "no/out.txt"},
         "Unable to write the output file: %s/no/out.txt (No such file or directory)"},
        {"output to a folder",
         {false, false, nullptr, true, "folder"},
         "Unable to write the output file: %s/folder (Is a directory)"},
        {"debug output to a new file", {false, false, nullptr, false, nullptr, true, "dbg.txt"}, ""},
        {"debug output in a missing folder",
         {false, false, nullptr, false, nullptr, true, "no/dbg.txt"},
         "Unable to write the debug output file: %s/no/dbg.txt (No such file or directory)"},
        {"only the first refusal is shown",
         {false, false, nullptr, true, "no/out.txt", true, "no/dbg.txt"},
         "Unable to write the output file: %s/no/out.txt (No such file or directory)"},
    };
    for (const SRefusal& c : cases)
    {
        SCOPED_TRACE(c.what);
        g_Shown.clear();
        const bool passed = Check(c.asked);
        std::string expected = c.message;
        const size_t folder = expected.find("%s");
        if (folder != std::string::npos) expected.replace(folder, 2, m_dir);
        EXPECT_EQ(passed, expected.empty());
        if (expected.empty())
            EXPECT_TRUE(g_Shown.empty()) << g_Shown.front();
        else
            EXPECT_EQ(g_Shown, std::vector<std::string>{expected});
    }
}

// A file to write is made if it is missing and appended to, never cut, when it is there: the check leaves what a log
// file held.
TEST_F(RequestedFiles, WritableFilesAreMadeAndNotEmptied)
{
    std::ofstream(Path("out.txt")) << "earlier run\n";
    EXPECT_TRUE(Check({false, true, "new.rec", true, "out.txt", true, "dbg.txt"}));
    EXPECT_TRUE(fs::exists(Path("new.rec")));
    EXPECT_TRUE(fs::exists(Path("dbg.txt")));
    EXPECT_EQ(fs::file_size(Path("out.txt")), std::string("earlier run\n").size());
    EXPECT_EQ(fs::file_size(Path("present.rec")), std::string("recorded").size());
    EXPECT_TRUE(Check({false, true, "present.rec"}));
    EXPECT_EQ(fs::file_size(Path("present.rec")), std::string("recorded").size());
}
} // namespace
