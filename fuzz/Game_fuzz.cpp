// Feeds arbitrary images to the whole game load with the game's own compiled code installed, as the program runs its
// data file: seeded with the game's data file, it reaches the readers and the first room's start along the paths the
// real game takes (and its first frame, unless built with TK_FUZZ_LOAD_ONLY). The size limit admits the game's data
// file with room to grow.
#include "fuzz/feeds/ReaderFeed.h"
#include "game/CompiledGame.h"
#include "support/LoaderRun.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // The process's own save area and defaults folder.
    ReaderFeed_Setup();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (16u << 20)) return 0;
    SLoaderRunSteps steps;
    steps.fill = &CompiledGame_FillWithData;
#ifdef TK_FUZZ_LOAD_ONLY
    steps.loadOnly = true;
#endif
    LoaderRun_With(data, size, steps);
    return 0;
}
