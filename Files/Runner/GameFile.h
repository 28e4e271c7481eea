#pragma once
// The game data file: finding and reading it, the header pre-pass of the first start-up phase and the main pass
// that hands every chunk to its reader in the second phase.
#include "Files/IO/Mac/MappedFile.h"
#include "Files/Runner/GameImage.h"

#include <string>

class IniFile;
struct SCompiledGameInfo;

struct SGameFile
{
    uint8_t* image = nullptr; // the whole file, kept for the life of the process
    SMappedFile mapping;      // the file's mapping when the image is mapped rather than read
    uint32_t size = 0;
    uint32_t memoryDisplaySize = 0; // size + 128, shown by the debug overlay
    SGameImage view;                // base and end used to resolve offsets (set by the pre-pass)
    SCompiledGameInfo* compiled = nullptr;
    std::string gamePath;
    std::string firstGamePath; // the first game run in this process
    std::string optionsFileName;
    IniFile* optionsIni = nullptr;
    uint8_t* tpag = nullptr; // texture page entries, used in place
    uint32_t tpagSize = 0;
    uint32_t globCount = 0; // GLOB: code indices run at script preparation
    const uint8_t* globEntries = nullptr;
};

extern SGameFile g_GameFile;

// Finds and reads the game file, the options file beside it and the debug file. Without a game the start-up ends.
void RunnerLoadGame();
// The header pre-pass over the image. A damaged image ends the start-up with an error (exit status 1, or the end of
// a chained game, after which the result is false).
bool ReadHeaderChunks(uint8_t* image, uint32_t size);
// Why an image cannot be a game at all (a wrong container, a chunk past its end, no header chunk); null when it can.
const char* GameFile_UnusableReason(uint8_t* image, uint32_t size);
// The main pass: every chunk to its reader. False when there is no image, an unknown chunk was met or a chunk is
// damaged.
bool ProcessChunks(uint8_t* image, uint32_t size);
bool LoadGameData();
// Forgets the image and frees the descriptor and the debug file (runner shutdown).
void GameFile_Free();
