// The corpora of the readers that need no running game: ini text, JSON, CSV, the defaults file, gamepad mappings,
// buffer files, zip archives, playback files and Ogg streams.
#include "Fuzz/ReaderCorpus.h"

TEST(ReaderCorpus, EveryInputOfTheFileReadersEndsCleanly)
{
    ReplayReaderCorpora(false);
}
