/*
 * Times a child process from outside by polling its console log and its entries under /proc. Start
 * comes first, as it sets the clock's origin and launches the process; Follow then repeats Look,
 * which gathers the lines and figures that SeenAt and the accessors return. Finish comes last,
 * since a reaped process has no /proc entries left to read.
 */
#include "support/ProgramWatch.h"

#include <fstream>
#include <sys/wait.h>
#include <thread>

namespace fs = std::filesystem;

namespace
{
// The size of one frame's block in a playback file.
constexpr long kPlaybackFrameBytes = 3034;
} // namespace

bool CProgramWatch::Start(const fs::path& binary, const std::vector<std::string>& args, const fs::path& home,
                          const fs::path& logFile, const fs::path& playback, const std::vector<std::string>& extraEnv)
{
    m_playback = playback;
    m_start = std::chrono::steady_clock::now();
    return m_run.Start(binary, args, home, logFile, extraEnv);
}

double CProgramWatch::Now() const
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - m_start).count();
}

void CProgramWatch::Look()
{
    const double now = Now();
    // New complete lines of the log.
    std::ifstream log(m_run.log, std::ios::binary);
    log.seekg(m_logRead);
    char buffer[65536];
    // A short last block fails the read but still has a count, so its bytes are kept; the next
    // pass counts 0 and ends the loop.
    while (log.read(buffer, sizeof buffer) || log.gcount() > 0)
    {
        m_logRead += static_cast<long>(log.gcount());
        m_partial.append(buffer, static_cast<size_t>(log.gcount()));
    }
    // Text after the last newline waits in m_partial for a later look, so a line is never recorded
    // in halves.
    for (size_t end = m_partial.find('\n'); end != std::string::npos; end = m_partial.find('\n'))
    {
        m_lines.push_back({now, m_partial.substr(0, end)});
        m_partial.erase(0, end + 1);
    }
    // The playback's offset: found among the open files once, then read from its fdinfo.
    if (!m_playback.empty())
    {
        if (m_fdInfo.empty())
        {
            std::error_code error;
            const fs::path process = "/proc/" + std::to_string(m_run.pid);
            // The links under fd hold resolved absolute paths, so the playback's path is resolved
            // before comparing.
            const fs::path wanted = fs::weakly_canonical(m_playback, error);
            for (const auto& entry : fs::directory_iterator(process / "fd", error))
            {
                std::error_code linkError;
                if (fs::read_symlink(entry.path(), linkError) == wanted && !linkError)
                    m_fdInfo = (process / "fdinfo" / entry.path().filename()).string();
            }
        }
        std::ifstream info(m_fdInfo);
        std::string key;
        long offset = -1;
        while (info >> key)
            if (key == "pos:" && info >> offset) break;
        // Whole blocks only: offset 6068 gives frame 2, as does 7000. Without an offset the last
        // frame stands.
        if (offset >= 0) m_frame = static_cast<int>(offset / kPlaybackFrameBytes);
    }
    m_cpu = m_run.MainThreadCpuSeconds();
}

bool CProgramWatch::Follow(std::chrono::milliseconds timeout, const std::function<bool()>& look)
{
    const auto until = std::chrono::steady_clock::now() + timeout;
    while (m_run.pid > 0 && std::chrono::steady_clock::now() < until)
    {
        siginfo_t info{};
        // With WNOHANG, waitid also returns 0 while the child still runs; si_pid then stays 0,
        // which tells the cases apart.
        const bool exited = waitid(P_PID, static_cast<id_t>(m_run.pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
                            info.si_pid == m_run.pid;
        // Looking after the exit test catches what the program wrote just before it ended.
        Look();
        if (exited) return true;
        if (look && !look()) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

int CProgramWatch::Finish()
{
    const int status = m_run.WaitFor(std::chrono::milliseconds(100));
    if (status == -1) m_run.Kill();
    return status;
}

double CProgramWatch::SeenAt(const std::string& text, int nth) const
{
    // Only matching lines count nth down, each once however often it holds the text.
    for (const SWatchedLine& line : m_lines)
        if (line.text.find(text) != std::string::npos && --nth == 0) return line.seconds;
    return -1;
}
