// Feeds arbitrary images to the whole game load: both start-up phases with every chunk reader, the first room's
// start with its instances and one frame. A failed load must end cleanly; the sanitizers report any access outside
// the image. Failures end a chained game instead of the process, so one run tries many images.
#include "support/LoaderRun.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20)) return 0;
    LoaderRun_Once(data, size);
    return 0;
}
