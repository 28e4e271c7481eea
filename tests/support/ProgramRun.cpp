/*
 * Spawns a program with a rebuilt environment and watches it from outside, through its wait
 * status, its entries in /proc and its console log. Start sets pid and log, and the other
 * SProgramRun methods work from those two. A positive pid stands for a child not yet reaped;
 * WaitFor and Kill reap it and set pid back to -1, so readings from /proc have to come before
 * them. The free functions prepare a run: its input files and the path of the program.
 */
#include "support/ProgramRun.h"

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <sstream>
#include <spawn.h>
#include <sys/wait.h>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;

bool ProgramRun_WriteFile(const fs::path& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

bool ProgramRun_MakePlayback(const fs::path& workDir, const std::string& script, const fs::path& out,
                             const std::string& options)
{
    // The script file takes its name from the output: for an out of run.bin it is run.txt in
    // workDir, so two outputs with the same stem share one script file.
    fs::path in = workDir / (out.stem().string() + ".txt");
    // The temporary stream is closed at the end of this statement, so the script is out of its
    // buffer before Python opens the file.
    std::ofstream(in) << script;
    std::string command = "/usr/bin/python3 '" + std::string(TK_TEST_SOURCE_DIR) +
                          "/tools/playback/make_playback.py' " + options + " '" + in.string() + "' '" + out.string() +
                          "'";
    return std::system(command.c_str()) == 0 && fs::exists(out);
}

fs::path ProgramRun_Binary()
{
    // A folder named in the environment wins over the one compiled in, so a built test can be
    // pointed at another build.
    const char* build = std::getenv("TK_BUILD_DIR");
    return fs::path(build != nullptr ? build : TK_TEST_BUILD_DIR) / "TKRunner.app/Contents/MacOS/TKRunner";
}

fs::path ProgramRun_GameBinary()
{
    const char* build = std::getenv("TK_BUILD_DIR");
    return fs::path(build != nullptr ? build : TK_TEST_BUILD_DIR) / "Kestrova.app/Contents/MacOS/Kestrova";
}

bool SProgramRun::Start(const fs::path& binary, const std::vector<std::string>& args, const fs::path& home,
                        const fs::path& logFile, const std::vector<std::string>& extraEnv)
{
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e)
    {
        // The copy is emptied when it starts with one of the names below, and empty copies are
        // left out. The '=' in each name keeps a longer variable with the same beginning.
        std::string entry = *e;
        // A test program started by a test runs what its arguments ask, not the share of tests CTest gave its parent.
        for (const char* name :
             {"HOME=", "XDG_CONFIG_HOME=", "XDG_DATA_HOME=", "XDG_CACHE_HOME=", "SDL_VIDEODRIVER=", "SDL_AUDIODRIVER=",
              "ASAN_OPTIONS=", "GTEST_TOTAL_SHARDS=", "GTEST_SHARD_INDEX=", "GTEST_SHARD_STATUS_FILE="})
            if (entry.rfind(name, 0) == 0) entry.clear();
        if (!entry.empty()) env.push_back(entry);
    }
    env.push_back("HOME=" + home.string());
    env.push_back("SDL_VIDEODRIVER=offscreen");
    env.push_back("SDL_AUDIODRIVER=dummy");
    // Leak checking stays off unless the caller asks for its own sanitizer options.
    env.push_back("ASAN_OPTIONS=detect_leaks=0");
    // The caller's entries replace those of the same name.
    for (const std::string& e : extraEnv)
    {
        // The name keeps its '=', so "HOME=/x" replaces the HOME entry but leaves HOMEPAGE or
        // XDG_DATA_HOME alone.
        const std::string name = e.substr(0, e.find('=') + 1);
        std::erase_if(env, [&](const std::string& entry) { return entry.rfind(name, 0) == 0; });
        env.push_back(e);
    }
    std::vector<std::string> all = {binary.string()};
    all.insert(all.end(), args.begin(), args.end());
    // These arrays point into the strings of all and env, so neither vector may change between
    // here and the spawn.
    std::vector<char*> argv, envp;
    for (std::string& a : all)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    log = logFile;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // Descriptor 2 becomes a copy of 1 after 1 has been opened on the log. Both then share one
    // file offset, so output and errors follow each other instead of overwriting.
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    bool started = posix_spawn(&pid, binary.c_str(), &actions, nullptr, argv.data(), envp.data()) == 0;
    posix_spawn_file_actions_destroy(&actions);
    // A failed spawn leaves no usable pid; -1 makes the waits and Kill return at once.
    if (!started) pid = -1;
    return started;
}

// Polls every 5 ms. A status is handed out once: reaping sets pid to -1, so a second call returns
// -1, as does a zero timeout. The result is the raw wait status, to be read with WIFEXITED and its
// kin.
int SProgramRun::WaitFor(std::chrono::milliseconds timeout)
{
    auto until = std::chrono::steady_clock::now() + timeout;
    while (pid > 0 && std::chrono::steady_clock::now() < until)
    {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid)
        {
            pid = -1;
            return status;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return -1;
}

bool SProgramRun::WaitForExitUnreaped(std::chrono::milliseconds timeout)
{
    const auto until = std::chrono::steady_clock::now() + timeout;
    while (pid > 0 && std::chrono::steady_clock::now() < until)
    {
        // Zeroed on each round, because with WNOHANG a call that finds no exit still succeeds;
        // si_pid then stays 0 and the loop goes on.
        siginfo_t info{};
        if (waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0) return false;
        if (info.si_pid == pid) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

double SProgramRun::MainThreadCpuSeconds() const
{
    const std::string task = "/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid);
    // The scheduler's run time in nanoseconds where the kernel keeps it; else the stat file's clock ticks.
    std::ifstream schedstat(task + "/schedstat");
    unsigned long long nanoseconds = 0;
    // The first number is the run time: 2500000000 gives 2.5 seconds.
    if (schedstat >> nanoseconds) return static_cast<double>(nanoseconds) * 1e-9;
    std::ifstream in(task + "/stat");
    const std::string text{std::istreambuf_iterator<char>(in), {}};
    // The fields after the command name, which ends at the last ')': state is field 3, utime 14 and stime 15.
    const size_t close = text.rfind(')');
    // Skips the ')' and the space after it, so the first field read is the state. An unreadable
    // file gives an empty text and ends here too.
    if (close == std::string::npos || close + 2 > text.size()) return -1;
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    unsigned long long utime = 0, stime = 0;
    int i = 3;
    for (; i <= 15 && fields >> field; ++i)
    {
        if (i == 14) utime = std::stoull(field);
        if (i == 15) stime = std::stoull(field);
    }
    // After field 15 has been read i is 16; a smaller value means that the text ended early.
    if (i <= 15) return -1;
    return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

int64_t SProgramRun::OpenFileOffset(const fs::path& file) const
{
    if (pid <= 0) return -1;
    const fs::path process = "/proc/" + std::to_string(pid);
    std::error_code error;
    // The links in /proc hold resolved absolute paths, so the wanted path is resolved the same way
    // before comparing.
    const fs::path wanted = fs::weakly_canonical(file, error);
    for (const auto& entry : fs::directory_iterator(process / "fd", error))
    {
        std::error_code linkError;
        // A descriptor may be closed between the listing and this read; the failed link is passed
        // over.
        if (fs::read_symlink(entry.path(), linkError) != wanted || linkError) continue;
        std::ifstream info(process / "fdinfo" / entry.path().filename());
        std::string key;
        int64_t offset = -1;
        while (info >> key)
            if (key == "pos:" && info >> offset) return offset;
    }
    return -1;
}

void SProgramRun::Kill()
{
    if (pid <= 0) return;
    kill(pid, SIGKILL);
    // Waits without a time limit, which SIGKILL keeps short, and leaves no zombie behind.
    waitpid(pid, nullptr, 0);
    pid = -1;
}

bool SProgramRun::WaitForLog(const std::string& text, std::chrono::milliseconds timeout)
{
    const auto until = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < until)
    {
        if (LogText().find(text) != std::string::npos) return true;
        // This is both the pause between two readings of the log and the check for an early end. A
        // program that ended is reaped here and its status dropped, so a later WaitFor returns -1.
        if (WaitFor(std::chrono::milliseconds(20)) != -1) return false;
    }
    return false;
}

std::string SProgramRun::LogText() const
{
    std::ifstream in(log);
    return {std::istreambuf_iterator<char>(in), {}};
}

std::string SProgramRun::LogTail() const
{
    std::string text = LogText();
    // Keeps the last 4000 bytes, enough for a failure message without the whole log.
    return text.size() > 4000 ? text.substr(text.size() - 4000) : text;
}
