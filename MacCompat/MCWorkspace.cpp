/*
 * Starts helper programs for the rest of the application, either without waiting (OpenURL) or by
 * reading their output to the end and returning the exit status (RunCapture). Both first look at
 * the shared hook s_hook, and when one is set it is called instead and no process is created.
 * HasProgram searches PATH itself and does not consult the hook.
 */
#include "MacCompat/MCWorkspace.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <spawn.h>
#include <string_view>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace
{
MCSpawnHook s_hook;

// The pointers refer to argv's own strings, so argv must stay alive and unchanged until the spawn
// call returns. The closing null marks the end of the list for posix_spawnp.
std::vector<char*> ArgumentVector(const std::vector<std::string>& argv)
{
    std::vector<char*> pointers;
    for (const std::string& argument : argv)
        pointers.push_back(const_cast<char*>(argument.c_str()));
    pointers.push_back(nullptr);
    return pointers;
}

// Reaps the opener on a thread of its own: the frame never waits for it and it leaves no zombie behind.
void ReapLater(pid_t child)
{
    std::thread([child] { waitpid(child, nullptr, 0); }).detach();
}
} // namespace

void MCWorkspace_SetSpawnHook(MCSpawnHook hook)
{
    s_hook = std::move(hook);
}

void MCWorkspace_OpenURL(const char* url)
{
    const std::vector<std::string> argv = {"xdg-open", url};
    if (s_hook)
    {
        s_hook(argv, nullptr);
        return;
    }
    std::vector<char*> pointers = ArgumentVector(argv);
    pid_t child = 0;
    // child holds a process number only on success, so a failed start must not reach ReapLater.
    if (posix_spawnp(&child, argv[0].c_str(), nullptr, nullptr, pointers.data(), environ) != 0) return;
    ReapLater(child);
}

bool MCWorkspace_HasProgram(const char* name)
{
    const char* path = std::getenv("PATH");
    if (name == nullptr || path == nullptr) return false;
    std::string_view rest(path);
    while (!rest.empty())
    {
        const size_t colon = rest.find(':');
        const std::string folder(rest.substr(0, colon));
        rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
        // An empty PATH entry stands for the current directory.
        const std::string candidate = (folder.empty() ? "." : folder) + "/" + name;
        struct stat info;
        // The regular-file test is needed because directories usually carry the execute bit too.
        if (stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(candidate.c_str(), X_OK) == 0)
            return true;
    }
    return false;
}

int MCWorkspace_RunCapture(const std::vector<std::string>& argv, std::string* output)
{
    if (argv.empty()) return -1;
    if (s_hook) return s_hook(argv, output);
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    std::vector<char*> pointers = ArgumentVector(argv);
    pid_t child = 0;
    const int started = posix_spawnp(&child, argv[0].c_str(), &actions, nullptr, pointers.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent must give up its write end before reading; otherwise read would never report end
    // of file.
    close(pipeEnds[1]);
    if (started != 0)
    {
        close(pipeEnds[0]);
        return -1;
    }
    char buffer[4096];
    for (;;)
    {
        const ssize_t n = read(pipeEnds[0], buffer, sizeof buffer);
        // Output is appended to what the string already holds. With a null output the pipe is
        // still drained, so the child cannot block on a full one.
        if (n > 0 && output != nullptr) output->append(buffer, static_cast<size_t>(n));
        if (n == 0 || (n < 0 && errno != EINTR)) break;
    }
    close(pipeEnds[0]);
    int status = 0;
    // Waiting comes after the reading: a child with more output than the pipe holds would
    // otherwise never exit.
    while (waitpid(child, &status, 0) < 0 && errno == EINTR)
    {
    }
    // A child ended by a signal gives -1, the same answer as a failed start.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
