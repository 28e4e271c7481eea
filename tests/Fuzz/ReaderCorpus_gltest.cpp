// The corpora of the readers that work in a running game: run-time images and fonts, saved games, debugger packets
// and the download's archive expander.
#include "Fuzz/ReaderCorpus.h"

#include <cstdlib>

TEST(ReaderCorpus, EveryInputOfTheInGameReadersEndsCleanly)
{
    // The GL programs are built when first drawn with, some late in the run: the driver's on-disk program cache is
    // still writing them from a thread of its own when the process ends, and the leak checker's stop of every thread
    // at exit crashes on that thread. The cache is off for this program.
    setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
    ReplayReaderCorpora(true);
}
