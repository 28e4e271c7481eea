/*
 * Checks a game image and runs the pre-pass over it. Both entry points walk the image with
 * Collect, which gathers the non-empty chunks the pre-pass knows. GameFile_UnusableReason only
 * judges that list, while ReadHeaderChunks sorts it by rank and reads each chunk, stopping at the
 * first failure. The header's newCodeFormat is passed to the code and variable readers, so the
 * header has to come first.
 */
#include "Files/Runner/GameFile.h"

#include "Files/Support/Console.h"
#include "Files/Runner/ChunkWalk.h"
#include "Files/Runner/CodeLink.h"
#include "Files/Runner/GameFileError.h"
#include "Files/Runner/HeaderChunk.h"
#include "Files/Runner/StringChunk.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{
// The chunks the pre-pass acts on, in the order it reads them: the header decides the code format, so it is read
// first wherever it stands in the file.
const char* const kPrePassTags[] = {"GEN7", "GEN8", "GENL", "CODE", "STRG", "VARI"};

// The three header tags share rank 0, then CODE is 1, STRG 2 and VARI 3; for CODE, i is 3 and 3 -
// 2 gives 1. Other tags give -1. The loop bound must match the length of kPrePassTags.
int PrePassRank(const char* tag)
{
    for (int i = 0; i < 6; ++i)
        if (std::strcmp(tag, kPrePassTags[i]) == 0) return i < 3 ? 0 : i - 2;
    return -1;
}

// The context must be a vector of SChunkHeader. Empty chunks are dropped, so a header chunk of
// size 0 counts as no header at all.
bool Collect(const SChunkHeader& chunk, void* context)
{
    if (chunk.size != 0 && PrePassRank(chunk.tag) >= 0)
        static_cast<std::vector<SChunkHeader>*>(context)->push_back(chunk);
    return true;
}

bool ReadChunk(const SChunkHeader& chunk, const SGameImage& image)
{
    switch (PrePassRank(chunk.tag))
    {
        case 0:
            TraceConsole->Output("Get Header Information\n");
            return Header_ReadPrePass(chunk.data, chunk.size, image);
        case 1:
            TraceConsole->Output("Code_Load()\n");
            return Code_ReadChunkHead(chunk.data, chunk.size, image, g_GameHeader.newCodeFormat);
        case 2:
            TraceConsole->Output("ID_STRG\n");
            return String_LoadChunk(chunk.data, chunk.size, image);
        case 3:
            TraceConsole->Output("VARI_Load()\n");
            return Variable_LinkChunk(chunk.data, chunk.size, image, g_GameHeader.newCodeFormat);
        default:
            return true;
    }
}
} // namespace

// Returns null when the image can be used, otherwise a text for the reason. The container itself
// is judged before the chunk list, so the more basic reason wins.
const char* GameFile_UnusableReason(uint8_t* image, uint32_t size)
{
    std::vector<SChunkHeader> chunks;
    const EChunkWalk walk = ChunkWalk_Run(image, size, Collect, &chunks);
    if (walk == EChunkWalk::WrongSize || !ChunkWalk_HasFormTag(image, size)) return "not a game data container";
    if (walk == EChunkWalk::Truncated) return "a chunk runs past the end of the file";
    if (std::none_of(chunks.begin(), chunks.end(), [](const SChunkHeader& c) { return PrePassRank(c.tag) == 0; }))
        return "no header chunk";
    return nullptr;
}

bool ReadHeaderChunks(uint8_t* image, uint32_t size)
{
    // Set before the walk because every reader below receives this view.
    g_GameFile.view = {image, size};
    // Whether this image's own variable chunk registered its names is decided afresh for every image.
    g_CodeVariables.namesRegistered = false;
    std::vector<SChunkHeader> chunks;
    if (ChunkWalk_Run(image, size, Collect, &chunks) == EChunkWalk::Truncated)
    {
        GameFile_FailDamaged("list");
        return false;
    }
    // Chunks found as STRG, GEN8, CODE are read as GEN8, CODE, STRG. The stable sort keeps chunks
    // of equal rank in the order they were collected.
    std::stable_sort(chunks.begin(), chunks.end(),
                     [](const SChunkHeader& a, const SChunkHeader& b)
                     { return PrePassRank(a.tag) < PrePassRank(b.tag); });
    for (const auto& chunk : chunks)
    {
        if (!ReadChunk(chunk, g_GameFile.view))
        {
            GameFile_FailDamaged(chunk.tag);
            return false;
        }
    }
    return true;
}
