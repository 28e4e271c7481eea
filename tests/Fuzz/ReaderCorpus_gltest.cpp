// The corpora of the readers that work in a running game: run-time images and fonts, saved games, debugger packets
// and the download's archive expander.
#include "Fuzz/ReaderCorpus.h"

TEST(ReaderCorpus, EveryInputOfTheInGameReadersEndsCleanly)
{
    ReplayReaderCorpora(true);
}
