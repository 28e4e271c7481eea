// Runs the real program as its own process: playback files from the playback tool, a spawn on the offscreen video
// driver with its own home folder and a console log, and a bounded wait for its exit.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <sys/types.h>
#include <vector>

// Writes bytes to a file; false when it cannot be written.
bool ProgramRun_WriteFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes);

// Runs tools/playback/make_playback.py on a script, with its options (e.g. "--window 640x480") before the file
// names; true when it wrote the playback file.
bool ProgramRun_MakePlayback(const std::filesystem::path& workDir, const std::string& script,
                             const std::filesystem::path& out, const std::string& options = "");

// The runner alone (no compiled game code) in the build folder (TK_BUILD_DIR): it runs a data file's bytecode.
std::filesystem::path ProgramRun_Binary();
// The game's own program in its bundle in the build folder.
std::filesystem::path ProgramRun_GameBinary();

struct SProgramRun
{
    pid_t pid = -1;
    std::filesystem::path log;

    // Starts the program with the arguments, offscreen with the dummy audio driver, HOME in home, leak checks off
    // (the GL driver's blocks left at exit), and its console in the log file; XDG folders fall back to HOME unless
    // extraEnv names them. Entries of extraEnv ("NAME=value") replace those of the same name.
    bool Start(const std::filesystem::path& binary, const std::vector<std::string>& args,
               const std::filesystem::path& home, const std::filesystem::path& logFile,
               const std::vector<std::string>& extraEnv = {});
    // Waits up to the timeout for the exit; its wait status, or -1 while it still runs.
    int WaitFor(std::chrono::milliseconds timeout);
    // Waits up to the timeout for the exit without reaping the program, so that its figures in /proc can still be
    // read; true when it exited. WaitFor then reaps it.
    bool WaitForExitUnreaped(std::chrono::milliseconds timeout);
    // The main thread's CPU seconds from /proc (an exited program keeps them until it is reaped);
    // negative when they cannot be read.
    double MainThreadCpuSeconds() const;
    // How far the program has read a file it holds open (its offset there), or -1 when it holds it open nowhere:
    // the progress of a playback, which the runner reads a frame at a time.
    int64_t OpenFileOffset(const std::filesystem::path& file) const;
    // Kills a program still running and reaps it.
    void Kill();
    // Waits until the console log holds the text; false when the program ended first or the timeout passed.
    bool WaitForLog(const std::string& text, std::chrono::milliseconds timeout);
    // The console log so far, and its end.
    std::string LogText() const;
    std::string LogTail() const;
};
