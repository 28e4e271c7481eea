// Follows a run of a program as it goes, for benchmarks that time part of a run from outside it: the lines of its
// console log as they appear, each with the time it was first seen, and the frame the runner has reached (the frames
// whose input it has read from its playback file, which it reads one unbuffered block a frame) with its main thread's
// CPU time at that moment. Times are seconds from just before the program was started.
#pragma once

#include "support/ProgramRun.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

struct SWatchedLine
{
    double seconds;
    std::string text;
};

class CProgramWatch
{
public:
    // Starts the program as SProgramRun::Start does; playback (may be empty) is the playback file it was given.
    bool Start(const std::filesystem::path& binary, const std::vector<std::string>& args,
               const std::filesystem::path& home, const std::filesystem::path& logFile,
               const std::filesystem::path& playback = {}, const std::vector<std::string>& extraEnv = {});
    // Looks at the program every millisecond until it exits (left unreaped, so its figures can still
    // be read) or the timeout passes, calling look after each look; look may return false to stop watching. True
    // when the program exited.
    bool Follow(std::chrono::milliseconds timeout, const std::function<bool()>& look = {});
    // Reaps the program: its wait status, or -1 when it has not exited (it is then killed).
    int Finish();

    // Seconds since the start.
    double Now() const;
    // The frames whose input the program has read so far (0 before its first frame or without a playback).
    int Frame() const { return m_frame; }
    // The main thread's CPU seconds at the last look.
    double Cpu() const { return m_cpu; }
    // The log lines seen so far.
    const std::vector<SWatchedLine>& Lines() const { return m_lines; }
    // When the nth (from 1) line containing text was first seen; negative when it was not.
    double SeenAt(const std::string& text, int nth = 1) const;
    // The end of the log.
    std::string LogTail() const { return m_run.LogTail(); }

private:
    void Look();

    SProgramRun m_run;
    std::filesystem::path m_playback;
    std::chrono::steady_clock::time_point m_start;
    std::string m_fdInfo; // /proc/<pid>/fdinfo/<fd> of the playback, once found
    std::string m_partial;
    long m_logRead = 0;
    int m_frame = 0;
    double m_cpu = 0;
    std::vector<SWatchedLine> m_lines;
};
