// Both programs with a gamepad plug-in beside them: a copy of each program's bundle (the program itself linked into
// it) gets the test plug-in in Contents/Frameworks, where the programs look for it. The plug-in links back to the
// program's gamepad interface as it loads, drives the pad table every frame and is stopped at the program's end; the
// game reads its pad through the gamepad built-ins.
#include "support/ProgramRun.h"
#include "support/SmallGame.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <thread>

namespace
{
namespace fs = std::filesystem;

constexpr int gp_face1 = 32769, gp_face2 = 32770, gp_axislh = 32785;

// obj_probe: five frames in, one line of what the gamepad built-ins read of the pads, then the game ends.
std::string ProbeCode()
{
    return R"(
.code ovl_Object_obj_probe_Create_0
    push.d 0
    conv.d.v
    pop.v.v self.frames
    exit
.code ovl_Object_obj_probe_Step_0
    push.v self.frames
    push.d 1
    add.d.v
    pop.v.v self.frames
    push.v self.frames
    push.d 5
    cmp.d.v lt
    bt done
)" +
           Test_ShowLineCode("probe", {{"gamepad_get_description", {0}},
                                       {"gamepad_get_device_count", {}},
                                       {"gamepad_is_connected", {0}},
                                       {"gamepad_button_check", {0, gp_face1}},
                                       {"gamepad_button_check", {0, gp_face2}},
                                       {"gamepad_button_value", {0, 3}},
                                       {"gamepad_axis_value", {0, gp_axislh}},
                                       {"gamepad_button_count", {0}},
                                       {"gamepad_is_connected", {1}}}) +
           R"(    call game_end 0
    popz.v
done:
    exit
)";
}

std::vector<uint8_t> ProbeGame(std::string* error)
{
    SGDHeader header = Test_SmallHeader();
    header.version = 15;
    return Test_LoneObjectCodeGame(header, ProbeCode(), Test_Object("obj_probe", {{0, 0, 0}, {3, 0, 1}}),
                                   Test_LoneInstanceRoom("rm_probe"), error);
}

class GamepadPluginTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Under the build folder: the program is linked into the copy of its bundle, which needs the same file system.
        const char* build = std::getenv("TK_BUILD_DIR");
        std::string pattern =
            (fs::path(build != nullptr ? build : TK_TEST_BUILD_DIR) / "tests/tk_pluginXXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
        fs::create_directories(m_dir / "home");
    }
    void TearDown() override
    {
        m_run.Kill();
        if (!m_dir.empty()) fs::remove_all(m_dir);
    }

    // A bundle of the program's own with the plug-in in its Frameworks folder; the program's path in it.
    fs::path PluggedBundle(const fs::path& program)
    {
        const fs::path contents = m_dir / "Plugged.app/Contents";
        const fs::path original = program.parent_path().parent_path();
        fs::create_directories(contents / "MacOS");
        fs::create_directories(contents / "Frameworks");
        fs::copy_file(original / "Info.plist", contents / "Info.plist");
        if (fs::exists(original / "Resources"))
            fs::create_directory_symlink(original / "Resources", contents / "Resources");
        const fs::path copy = contents / "MacOS" / program.filename();
        std::error_code error;
        fs::create_hard_link(program, copy, error);
        if (error) fs::copy_file(program, copy);
        fs::copy_file(TK_TEST_GAMEPAD_PLUGIN, contents / "Frameworks/libTamrikGamepad.so");
        return copy;
    }

    // Waits until the log holds the text or the program has ended.
    bool WaitForLog(const std::string& text, std::chrono::seconds timeout)
    {
        const auto until = std::chrono::steady_clock::now() + timeout;
        while (std::chrono::steady_clock::now() < until)
        {
            if (m_run.LogText().find(text) != std::string::npos) return true;
            if (kill(m_run.pid, 0) != 0) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }

    void ExpectPluginRan(const std::string& log, const fs::path& program)
    {
        const std::string path = (program.parent_path() / "../Frameworks/libTamrikGamepad.so").string();
        EXPECT_NE(log.find("libTamrikGamepad.so found at path " + path + "\n"), std::string::npos) << log;
        EXPECT_NE(log.find("gamepad plug-in started\n"), std::string::npos) << log;
        EXPECT_NE(log.find("gamepad plug-in updated 3 times, 0 checks failed\n"), std::string::npos) << log;
        EXPECT_EQ(log.find("undefined symbol"), std::string::npos) << log;
    }

    fs::path m_dir;
    SProgramRun m_run;
};

TEST_F(GamepadPluginTest, TheRunnerLendsThePlugInItsPadTableAndTheGameReadsThePad)
{
    std::string error;
    const std::vector<uint8_t> image = ProbeGame(&error);
    ASSERT_FALSE(image.empty()) << error;
    ASSERT_TRUE(ProgramRun_WriteFile(m_dir / "game.ovd", image));
    const fs::path program = PluggedBundle(ProgramRun_Binary());
    ASSERT_TRUE(m_run.Start(program, {"-game", (m_dir / "game.ovd").string()}, m_dir / "home", m_dir / "run.log"));
    const int status = m_run.WaitFor(std::chrono::seconds(60));
    const std::string log = m_run.LogText();
    ASSERT_NE(status, -1) << "the game did not end\n" << log;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << "\n" << log;

    ExpectPluginRan(log, program);
    // The pad the plug-in made, named from the mapping it added and found again: the face button through the
    // plug-in's translation, the fourth button's value, the stick at half; the second pad came and went.
    EXPECT_NE(log.find("probe Plug-in Pad 2 1 1 0 0.25 0.50 4 0\n"), std::string::npos) << log;
    EXPECT_NE(log.find("gamepad plug-in stopped\n"), std::string::npos) << log;
}

TEST_F(GamepadPluginTest, TheGameProgramLoadsThePlugInAndStopsItAtTheEnd)
{
    const fs::path program = PluggedBundle(ProgramRun_GameBinary());
    ASSERT_TRUE(m_run.Start(program, {}, m_dir / "home", m_dir / "run.log"));
    ASSERT_TRUE(WaitForLog("gamepad plug-in updated 3 times", std::chrono::seconds(120))) << m_run.LogText();
    // A termination signal ends the game the orderly way, which stops the plug-in.
    kill(m_run.pid, SIGTERM);
    EXPECT_NE(m_run.WaitFor(std::chrono::seconds(60)), -1);
    const std::string log = m_run.LogText();
    ExpectPluginRan(log, program);
    EXPECT_NE(log.find("gamepad plug-in stopped\n"), std::string::npos) << log;
}

} // namespace
