// The desktop's shared services: opening URLs with the desktop's handler (xdg-open) and running helper programs
// (the file panels run zenity). Programs are started with posix_spawn and an argument vector, never through a shell.
#pragma once

#include <functional>
#include <string>
#include <vector>

// Starts xdg-open with the URL and does not wait for the outcome.
void MCWorkspace_OpenURL(const char* url);
// Whether a program of that name is found on PATH.
bool MCWorkspace_HasProgram(const char* name);
// Runs the program (argv[0] searched on PATH), collects its standard output and waits for it; the exit status, or -1
// when it could not be started.
int MCWorkspace_RunCapture(const std::vector<std::string>& argv, std::string* output);

// Tests replace the spawning: the hook receives the argument vector (and the output to fill when the caller waits)
// and answers the exit status. An empty hook restores real spawning.
using MCSpawnHook = std::function<int(const std::vector<std::string>& argv, std::string* output)>;
void MCWorkspace_SetSpawnHook(MCSpawnHook hook);
