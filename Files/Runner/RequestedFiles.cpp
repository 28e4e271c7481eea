#include "Files/Runner/RequestedFiles.h"

#include "Files/Runner/CommandLine.h"
#include "Files/Shell/Shell.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// Opens and closes the path as the run will; non-blocking, so that a FIFO without a peer is an answer, not a wait. A
// folder is no file to read or write. 0, or the errno.
int OpenError(const char* path, int flags)
{
    const int fd = open(path, flags | O_CLOEXEC | O_NONBLOCK, 0644);
    if (fd < 0) return errno;
    struct stat info;
    const int error = fstat(fd, &info) != 0 ? errno : S_ISDIR(info.st_mode) ? EISDIR : 0;
    close(fd);
    return error;
}

bool Check(bool asked, const char* path, int flags, const char* what)
{
    if (!asked || path == nullptr) return true;
    const int error = path[0] == '\0' ? ENOENT : OpenError(path, flags);
    if (error == 0) return true;
    char message[2400];
    std::snprintf(message, sizeof message, "Unable to %s: %s (%s)", what, path, std::strerror(error));
    Shell().ShowMessageM(message);
    return false;
}
} // namespace

bool Runner_CheckRequestedFiles()
{
    constexpr int kAppend = O_WRONLY | O_APPEND | O_CREAT;
    // With both given, the file is played back (the recording is not made).
    return Check(g_bPlayback, g_pszIOFileName, O_RDONLY, "read the playback file") &&
           Check(g_bRecording && !g_bPlayback, g_pszIOFileName, O_WRONLY | O_CREAT, "write the recording file") &&
           Check(g_bOutputFile, g_pszOutputFile, kAppend, "write the output file") &&
           Check(g_bDebugOutputFile, g_pszDebugOutputFile, kAppend, "write the debug output file");
}
