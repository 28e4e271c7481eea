#pragma once
// The option chunk ("OPTN") in either layout: the new one (negative marker, version, 64-bit flags word) or the old
// one (a row of 32-bit fields), followed by the option constants as {name offset, value offset} pairs.
#include "gamedata/GameDataWriter.h"

#include <string>
#include <utility>
#include <vector>

struct SGDOptions
{
    bool newFormat = true;
    uint32_t version = 2;  // new format only; the reader ignores a chunk whose version is not 2
    uint64_t flags = 0x10; // new format: the flag bits as the reader numbers them (show cursor by default)
    // Old-format fields (the new format takes them from flags).
    bool fullScreen = false;
    bool newAudio = false;
    bool showCursor = true;
    bool setDisplayMode = false;
    bool abortOnAllErrors = false;
    bool unsetAsValue = false;
    uint32_t windowColour = 0xFFFFFF;
    std::vector<std::pair<std::string, std::string>> constants; // name, value text
};

CGDChunk& GD_WriteOptions(CGameDataWriter& writer, const SGDOptions& options);
