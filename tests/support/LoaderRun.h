// One whole load of an arbitrary game image in this process, as the program does it: the start-up's two phases
// (every chunk reader, code linking), the first room's start with its instances, one frame, and the end of the run.
// A load that fails ends the run rather than the process, so one process can try many images; the fuzz target and
// the regression test over its corpus both run images through here. Needs no window: it makes its own hidden
// OpenGL surface on first use.
#pragma once

#include <cstddef>
#include <cstdint>

struct SCompiledGameInfo;

// Hands the runner the image in place of a data file, with whatever compiled code goes with it.
using LoaderRunFill = void (*)(SCompiledGameInfo* info, uint8_t* data, uint32_t size);

// What a run does besides the start-up.
struct SLoaderRunSteps
{
    // Without a fill the image runs on its own bytecode; with one (the game's CompiledGame_FillWithData) it runs with
    // that compiled code.
    LoaderRunFill fill = nullptr;
    // Ends the run once the start-up is done (the load and the first room's start), without its frame.
    bool loadOnly = false;
    // Called while the game runs, before its frame: puts some other input through the running game.
    void (*during)(void* context) = nullptr;
    void* context = nullptr;
};

// Makes what every run needs once per process (the hidden OpenGL surface); the runs make it on first use, a caller
// that times a run makes it first. False when it cannot be made.
bool LoaderRun_Prepare();

// Runs the image; true when the game entered its main loop.
bool LoaderRun_With(const uint8_t* data, size_t size, const SLoaderRunSteps& steps);
// The same with a fill alone: the start-up, one frame and the end of the run.
bool LoaderRun_Once(const uint8_t* data, size_t size, LoaderRunFill fill = nullptr);
// The same with the game file at a path, found and read by the runner itself as the program reads its game; with
// loadOnly the run ends once the first room has started, before its frame.
bool LoaderRun_File(const char* path, bool loadOnly = false);
// The same with the steps' loadOnly and during (their fill is not used: the runner reads the file itself).
bool LoaderRun_File(const char* path, const SLoaderRunSteps& steps);

// A run kept open between calls, for inputs put through one running game: the start-up of the image (true when the
// game entered its main loop), then frames (true while the game still runs), until LoaderRun_End ends it.
bool LoaderRun_Begin(const uint8_t* data, size_t size, LoaderRunFill fill = nullptr);
bool LoaderRun_Frame();
void LoaderRun_End();
