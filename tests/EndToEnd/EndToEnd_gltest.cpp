// The real program, started as its own process on the offscreen video driver, plays back a file written by the
// playback tool through a game written by the data-file writer: one room and one object whose key-press event for
// 'Q' ends the game in bytecode run by the interpreter.
#include "gamedata/Assembler.h"
#include "gamedata/GameDataWriter.h"
#include "gamedata/HeaderWriter.h"
#include "gamedata/ObjectWriter.h"
#include "gamedata/RoomWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace
{
namespace fs = std::filesystem;

constexpr int kEventKeyPress = 9;
constexpr int kRoomSpeed = 60;

// obj_quitter: its key-press event for Q calls game_end.
constexpr const char* kGameCode = R"(
.code gml_Object_obj_quitter_KeyPress_81
    call game_end 0
    popz.v
    exit
)";

// Writes the test game; empty when the code does not assemble.
std::vector<uint8_t> QuitOnKeyGame(std::string* error)
{
    CGameDataWriter writer;
    SGDHeader header;
    header.version = 15;
    header.projectName = "EndToEnd";
    header.displayName = "EndToEnd";
    header.windowWidth = 64;
    header.windowHeight = 48;
    header.roomOrder = {0};
    GD_WriteHeader(writer, header);

    SGDAssembly assembly;
    if (!GD_Assemble(writer, kGameCode, &assembly, error)) return {};
    GD_WriteAssembly(writer, assembly);

    SGDObject quitter;
    quitter.name = "obj_quitter";
    quitter.events = {{kEventKeyPress, 'Q', 0}};
    GD_WriteObjt(writer, {quitter}, header.version);

    SGDRoom room;
    room.name = "rm_main";
    room.width = 64;
    room.height = 48;
    room.speed = kRoomSpeed;
    SGDRoomInstance instance;
    instance.id = 100001;
    instance.objectIndex = 0;
    room.instances = {instance};
    GD_WriteRoom(writer, {room});
    return writer.Build();
}

class EndToEndTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "tk_endtoendXXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
        fs::create_directories(m_dir / "home");
        const char* build = std::getenv("TK_BUILD_DIR");
        ASSERT_NE(build, nullptr);
        m_binary = fs::path(build) / "Kestrova.app/Contents/MacOS/Kestrova";
        ASSERT_TRUE(fs::exists(m_binary)) << m_binary;

        std::string error;
        std::vector<uint8_t> image = QuitOnKeyGame(&error);
        ASSERT_FALSE(image.empty()) << error;
        std::ofstream(m_dir / "game.ovd", std::ios::binary)
            .write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
    }
    void TearDown() override
    {
        if (m_pid > 0)
        {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
        if (!m_dir.empty()) fs::remove_all(m_dir);
    }

    // Runs the playback tool on a script; true when it wrote the file.
    bool MakePlayback(const std::string& script, const fs::path& out)
    {
        fs::path in = m_dir / "script.txt";
        std::ofstream(in) << script;
        std::string command = "/usr/bin/python3 '" + std::string(TK_TEST_SOURCE_DIR) +
                              "/tools/playback/make_playback.py' '" + in.string() + "' '" + out.string() + "'";
        return std::system(command.c_str()) == 0 && fs::exists(out);
    }

    // Starts the program on the game with a playback file, offscreen, with its home in the temporary folder.
    bool Start(const fs::path& playback)
    {
        std::vector<std::string> env;
        for (char** e = environ; *e != nullptr; ++e)
        {
            std::string entry = *e;
            for (const char* name : {"HOME=", "SDL_VIDEODRIVER=", "SDL_AUDIODRIVER=", "ASAN_OPTIONS="})
                if (entry.rfind(name, 0) == 0) entry.clear();
            if (!entry.empty()) env.push_back(entry);
        }
        env.push_back("HOME=" + (m_dir / "home").string());
        env.push_back("SDL_VIDEODRIVER=offscreen");
        env.push_back("SDL_AUDIODRIVER=dummy");
        // As in every program that makes an OpenGL context here: the driver's blocks left at exit are not checked.
        env.push_back("ASAN_OPTIONS=detect_leaks=0");
        std::vector<std::string> args = {m_binary.string(), "-game", (m_dir / "game.ovd").string(), "-playback",
                                         playback.string()};
        std::vector<char*> argv, envp;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        for (std::string& e : env)
            envp.push_back(e.data());
        envp.push_back(nullptr);
        // The program's console goes to a log beside the game, shown when a check fails.
        m_log = m_dir / (playback.stem().string() + ".log");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, m_log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        bool started = posix_spawn(&m_pid, m_binary.c_str(), &actions, nullptr, argv.data(), envp.data()) == 0;
        posix_spawn_file_actions_destroy(&actions);
        return started;
    }

    // The end of the last run's console output.
    std::string LogTail() const
    {
        std::ifstream in(m_log);
        std::string text{std::istreambuf_iterator<char>(in), {}};
        return text.size() > 4000 ? text.substr(text.size() - 4000) : text;
    }

    // Waits up to the timeout for the program to end; its wait status, or -1 while it still runs.
    int WaitFor(std::chrono::seconds timeout)
    {
        auto until = std::chrono::steady_clock::now() + timeout;
        while (std::chrono::steady_clock::now() < until)
        {
            int status = 0;
            pid_t done = waitpid(m_pid, &status, WNOHANG);
            if (done == m_pid)
            {
                m_pid = -1;
                return status;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return -1;
    }

    fs::path m_dir;
    fs::path m_binary;
    fs::path m_log;
    pid_t m_pid = -1;
};

TEST_F(EndToEndTest, OnlyTheKeyInThePlaybackEndsTheGame)
{
    // Q pressed in frame 30 of the file ends the game with exit status 0.
    fs::path quit = m_dir / "quit.rec";
    ASSERT_TRUE(MakePlayback("frames 40\nat 30 key down Q\n", quit));
    auto started = std::chrono::steady_clock::now();
    ASSERT_TRUE(Start(quit));
    int status = WaitFor(std::chrono::seconds(30));
    auto took = std::chrono::steady_clock::now() - started;
    ASSERT_NE(status, -1) << "the program did not end after the key\n" << LogTail();
    ASSERT_TRUE(WIFEXITED(status)) << "wait status " << status << "\n" << LogTail();
    EXPECT_EQ(WEXITSTATUS(status), 0) << LogTail();

    // Another letter in the same frame: the game is still running well after that run ended, also once the file
    // has run out (live input takes over, and nothing presses a key offscreen).
    fs::path other = m_dir / "other.rec";
    ASSERT_TRUE(MakePlayback("frames 40\nat 30 key down W\n", other));
    ASSERT_TRUE(Start(other));
    auto wait = std::max<std::chrono::seconds>(std::chrono::seconds(3),
                                               std::chrono::duration_cast<std::chrono::seconds>(took * 3));
    EXPECT_EQ(WaitFor(wait), -1) << "the program ended without the key\n" << LogTail();
}
} // namespace
