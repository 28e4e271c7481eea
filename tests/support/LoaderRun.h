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

// Runs the image; true when the game entered its main loop. Without a fill the image runs on its own bytecode; with
// one (the game's CompiledGame_FillWithData) it runs with that compiled code.
bool LoaderRun_Once(const uint8_t* data, size_t size, LoaderRunFill fill = nullptr);
// The same with the game file at a path, found and read by the runner itself as the program reads its game.
bool LoaderRun_File(const char* path);
