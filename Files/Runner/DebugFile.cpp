/*
 * Loads the optional debug file beside a game and records where its chunks lie. DebugFile_Load
 * reads the image, and the chunk walk calls RecordChunk, which stores pointers into that image in
 * g_DebugFile. Nothing is copied out, so the pointers are usable only until DebugFile_Free.
 */
#include "Files/Runner/DebugFile.h"

#include "Files/Support/Console.h"
#include "Files/IO/Mac/LoadSave.h"
#include "Files/Runner/ChunkWalk.h"
#include "Files/Runner/GameImage.h"
#include "Files/Support/MemoryManager.h"

#include <cstdlib>
#include <cstring>
#include <string>

SDebugFile g_DebugFile;

namespace
{
bool RecordChunk(const SChunkHeader& chunk, void*)
{
    TraceConsole->Output("Process Chunk: %s   %d\n", chunk.tag, static_cast<int>(chunk.size));
    // Each recorded chunk starts with a 32-bit word.
    if (chunk.size < 4) return true;
    if (std::strcmp(chunk.tag, "DBGI") == 0)
        g_DebugFile.lineTables = chunk.data + 4;
    else if (std::strcmp(chunk.tag, "INST") == 0)
    {
        // For INST the leading word is kept as the count; the other two recorded chunks just skip
        // theirs.
        g_DebugFile.instanceCount = GameImage_U32(chunk.data);
        g_DebugFile.instances = chunk.data + 4;
    }
    else if (std::strcmp(chunk.tag, "SCPT") == 0)
        g_DebugFile.sources = chunk.data + 4;
    return true;
}
} // namespace

void DebugFile_Load(const char* gameFileName)
{
    std::string name = gameFileName;
    // Replaces the extension: "maps/game.dat" becomes "maps/game.tkdebug".
    const size_t dot = name.find_last_of('.');
    if (dot != std::string::npos) name.erase(dot);
    name += ".tkdebug";
    if (!LoadSave_BundleFileExists(name.c_str())) return;
    int32_t length = 0;
    uint8_t* image = static_cast<uint8_t*>(LoadSave_ReadBundleFile(name.c_str(), &length));
    if (image == nullptr) return;
    g_DebugFile.image = image;
    g_DebugFile.size = static_cast<uint32_t>(length);
    // The walk may have recorded chunks before it met the truncated one, so the results are
    // cleared afterwards. The image itself stays owned until DebugFile_Free.
    if (ChunkWalk_Run(image, g_DebugFile.size, RecordChunk, nullptr) == EChunkWalk::Truncated)
    {
        // A damaged debug file gives no debug information rather than pointers past its end.
        g_DebugFile.lineTables = g_DebugFile.instances = g_DebugFile.sources = nullptr;
        g_DebugFile.instanceCount = 0;
    }
}

void DebugFile_Free()
{
    MemoryManager::Free(g_DebugFile.image);
    // Resets the pointers into the freed image along with it.
    g_DebugFile = SDebugFile();
}
