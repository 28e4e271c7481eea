// Feeds arbitrary bytes to the stream frame reader and to the reliable datagram receiver over socket pairs. Frame
// sizes and datagram fields come from the peer, so the sanitizers must see no access outside the buffers and no
// allocation driven past the frame limit. The readers report a refused frame on the debug console, so the process is
// set up as the other feeds' are: the runtime's and the shell's tables installed, a scratch save area of its own.
#include "fuzz/feeds/ReaderFeed.h"
#include "support/NetworkFeed.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    ReaderFeed_Setup();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 16)) return 0;
    NetworkFeed_Once(data, size);
    return 0;
}
