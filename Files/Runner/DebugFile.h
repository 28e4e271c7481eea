#pragma once
// The optional debug-information file (".tkdebug") beside the game file: line tables, debugger instance data and
// sources.
#include <cstdint>

struct SDebugFile
{
    uint8_t* image = nullptr;
    uint32_t size = 0;
    const uint8_t* lineTables = nullptr; // DBGI data + 4
    uint32_t instanceCount = 0;          // INST
    const uint8_t* instances = nullptr;
    const uint8_t* sources = nullptr; // SCPT data + 4
};

extern SDebugFile g_DebugFile;

// Reads the debug file that belongs to a game file name, when it exists in the bundle.
void DebugFile_Load(const char* gameFileName);
void DebugFile_Free();
