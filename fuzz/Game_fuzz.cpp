// Feeds arbitrary images to the whole game load with the game's own compiled code installed, as the program runs its
// data file: seeded with the game's data file, it reaches the readers and the first room's start along the paths the
// real game takes. The size limit admits the game's data file with room to grow.
#include "game/CompiledGame.h"
#include "support/LoaderRun.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (16u << 20)) return 0;
    LoaderRun_Once(data, size, &CompiledGame_FillWithData);
    return 0;
}
