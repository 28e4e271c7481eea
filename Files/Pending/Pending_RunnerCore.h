// Placeholders for the runner core not built yet: whether compiled code is linked and the game-end hook of the error
// report. The work that builds each part deletes its entries here.
#pragma once

// True when the game's code is the linked compiled code (not bytecode).
extern bool g_bCompiledCodeLinked;

// The runner's game-end hook, empty on this platform.
void Runner_GameEndHook();
