// Feeds arbitrary bytes to the stream frame reader and to the reliable datagram receiver over socket pairs. Frame
// sizes and datagram fields come from the peer, so the sanitizers must see no access outside the buffers and no
// allocation driven past the frame limit.
#include "support/NetworkFeed.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 16)) return 0;
    NetworkFeed_Once(data, size);
    return 0;
}
