// The real program on games whose bytecode never ends: endless recursion ends the program with the stack overflow
// error (status 255), and script code that never ends gives way to SIGTERM, which then ends the program in order
// (status 0).
#include "support/ProgramRun.h"

#include "Files/Code/VMFrame.h"
#include "VM/VMGame.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/wait.h>
#include <thread>

namespace
{
namespace fs = std::filesystem;

class VMProgramRun : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "tk_vmrunXXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
        fs::create_directories(m_dir / "home");
    }
    void TearDown() override
    {
        m_run.Kill();
        if (!m_dir.empty()) fs::remove_all(m_dir);
    }

    // Writes the game of the create event's code (and scripts) and starts the program on it.
    void Start(const std::string& code, const std::vector<std::optional<SGDScript>>& scripts,
               const std::vector<std::string>& extraArgs = {})
    {
        std::string error;
        const std::vector<uint8_t> image = VMGame_Build(code, scripts, &error);
        ASSERT_FALSE(image.empty()) << error;
        const fs::path game = m_dir / "game.ios";
        ASSERT_TRUE(ProgramRun_WriteFile(game, image));
        std::vector<std::string> args = {"-game", game.string()};
        args.insert(args.end(), extraArgs.begin(), extraArgs.end());
        ASSERT_TRUE(m_run.Start(ProgramRun_Binary(), args, m_dir / "home", m_dir / "run.log"));
    }

    std::string Read(const fs::path& file) const
    {
        std::ifstream in(file);
        return {std::istreambuf_iterator<char>(in), {}};
    }

    fs::path m_dir;
    SProgramRun m_run;
};
} // namespace

TEST_F(VMProgramRun, EndlessRecursionEndsWithTheStackOverflowError)
{
    // The create event calls r(0); r(n) returns r(n + 1).
    Start(R"(
.code ovl_Object_obj_main_Create_0
    push.d 0
    conv.d.v
    call 100000 1
    popz.v
    exit
.code ovl_Script_scr_r args=1
    push.v argument.0
    push.d 1
    add.d.v
    call 100000 1
    ret.v
)",
          {SGDScript{"scr_r", 1}}, {"-headless", "-output", (m_dir / "out.log").string()});
    const int status = m_run.WaitFor(std::chrono::seconds(60));
    const std::string output = Read(m_dir / "out.log") + Read(m_run.log);
    ASSERT_NE(status, -1) << "still running a minute later\n" << output;
    ASSERT_TRUE(WIFEXITED(status)) << output;
    EXPECT_EQ(WEXITSTATUS(status), 255) << output;
    char message[256];
    std::snprintf(message, sizeof message, VM_STACK_OVERFLOW_MESSAGE, VM_STACK_LIMIT_BYTES);
    EXPECT_NE(output.find(message), std::string::npos) << output;
    EXPECT_NE(output.find("scr_r"), std::string::npos) << "the report names where it happened\n" << output;
}

// Script code that never ends by itself gives way to one SIGTERM: a loop, and recursion that calls itself twice at
// each of 60 levels (never deep enough for the stack limit, and 2^61 calls long).
TEST_F(VMProgramRun, SigtermEndsAProgramRunningScriptCodeThatNeverEnds)
{
    const struct
    {
        const char* name;
        std::string code;
        std::vector<std::optional<SGDScript>> scripts;
    } games[] = {
        {"endless loop",
         R"(
.code ovl_Object_obj_main_Create_0
    push.s "entering the endless code"
    conv.s.v
    call show_debug_message 1
    popz.v
forever:
    push.d 1
    pop.v.d self.spins
    b forever
)",
         {}},
        {"endless recursion",
         R"(
.code ovl_Object_obj_main_Create_0
    push.s "entering the endless code"
    conv.s.v
    call show_debug_message 1
    popz.v
    push.d 60
    conv.d.v
    call 100000 1
    popz.v
    exit
.code ovl_Script_scr_twice args=1
    push.v argument.0
    push.d 0
    cmp.d.v le
    bf deeper
    push.d 1
    conv.d.v
    ret.v
deeper:
    push.v argument.0
    push.d 1
    sub.d.v
    call 100000 1
    push.v argument.0
    push.d 1
    sub.d.v
    call 100000 1
    add.v.v
    ret.v
)",
         {SGDScript{"scr_twice", 1}}},
    };
    for (const auto& game : games)
    {
        SCOPED_TRACE(game.name);
        m_run.Kill();
        Start(game.code, game.scripts);
        ASSERT_TRUE(m_run.WaitForLog("entering the endless code", std::chrono::seconds(60))) << m_run.LogTail();
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        ASSERT_EQ(m_run.WaitFor(std::chrono::milliseconds(50)), -1) << "ended before the signal\n" << m_run.LogTail();
        kill(m_run.pid, SIGTERM);
        const int status = m_run.WaitFor(std::chrono::seconds(10));
        ASSERT_NE(status, -1) << "still running 10 s after one SIGTERM\n" << m_run.LogTail();
        ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0) << "\n"
                                       << m_run.LogTail();
        EXPECT_EQ(WEXITSTATUS(status), 0) << m_run.LogTail();
    }
}
