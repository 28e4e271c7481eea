// One reader of outside input under libFuzzer: the feed named by TK_FUZZ_READER (fuzz/feeds/ReaderFeed.h). The set-up
// gives the process its own scratch save area and defaults folder before the first input.
#include "fuzz/feeds/ReaderFeed.h"

#include <cstdlib>

namespace
{
const SReaderFeed* s_feed = nullptr;
}

// libFuzzer checks every input for leaks itself. The check at exit would only see the kept game's tables, whose
// holders the static destructors have freed by then, and report the input that happened to run last.
extern "C" const char* __lsan_default_options()
{
    return "leak_check_at_exit=0";
}

// The Vorbis decoder library loses a few bytes of its own on some damaged streams that it refuses to open (the same
// list as the tests', cmake/TestMain.cpp).
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:swrast_dri.so\nleak:libLLVM\nleak:libgallium\nleak:libvorbisidec.so\n";
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    s_feed = ReaderFeed_Find(TK_FUZZ_READER);
    if (s_feed == nullptr) std::abort();
    ReaderFeed_Setup();
    ReaderFeed_KeepGame(true);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > s_feed->maxLength) return 0;
    // A broken promise of the reader counts as a crash.
    if (!s_feed->feed(data, size)) std::abort();
    return 0;
}
