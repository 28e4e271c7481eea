// Feeds arbitrary images to the whole game load: both start-up phases with every chunk reader, the first room's
// start with its instances and one frame (none when built with TK_FUZZ_LOAD_ONLY, which reaches depth faster). A
// failed load must end cleanly; the sanitizers report any access outside the image. Failures end a chained game
// instead of the process, so one run tries many images.
#include "fuzz/feeds/ReaderFeed.h"
#include "support/LoaderRun.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // The process's own save area and defaults folder.
    ReaderFeed_Setup();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20)) return 0;
    SLoaderRunSteps steps;
#ifdef TK_FUZZ_LOAD_ONLY
    steps.loadOnly = true;
#endif
    LoaderRun_With(data, size, steps);
    return 0;
}
