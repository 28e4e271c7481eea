// The working directory of the game's code: the folder of the game data file, taken once when the file is loaded.
// The working_directory variable and the file layer's name mapping read it.
#pragma once

// A tracked text; null until it is computed (an empty text when the game path has no folder part).
extern char* WorkingDirectory;

// Unless the working directory is already known: the game path up to and including its last '/' (or, without one,
// its last '\\'), else an empty text; the result is logged to the trace console.
void Variable_InitWorkingDirectory(const char* gamePath);
// Forgets it (game end), so that the next game load computes it again.
void Variable_FreeWorkingDirectory();
