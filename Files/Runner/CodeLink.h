#pragma once
// Linking of the code, function and variable chunks: every function and variable reference in the bytecode gets its
// runtime id, written over the reference chain that the file stores in the operand words; old-format bytecode is
// rewritten to the current opcode numbering.
#include "Files/Runner/GameImage.h"

// The code chunk as recorded by the pre-pass (before it, the code count is the compiled code's).
struct SCodeChunk
{
    bool present = false;
    int32_t count = 0;
    const uint8_t* entries = nullptr; // the table of entry offsets
    uint32_t start = 0;               // file offsets of the chunk's data: all bytecode lies in [start, end)
    uint32_t end = 0;
};
extern SCodeChunk g_CodeChunk;

// Variable counts set by the variable chunk (or the compiled code) and the variable chunk's place.
struct SCodeVariables
{
    int32_t globals = 0;
    int32_t instances = 0;
    int32_t locals = 0;
    const uint8_t* chunk = nullptr;
    uint32_t words = 0;
    // This image's variable chunk registered its names (new format): the registry is kept for the realm's members.
    bool namesRegistered = false;
};
extern SCodeVariables g_CodeVariables;
// The instance-variable count (the compiled code's, once it has been prepared): the slot count of plain objects.
int Code_GetInstanceVariableCount();

// Old opcode numbering (5 bits) to the current one.
extern const uint8_t g_OldOpcodeRemap[32];
uint32_t Code_RemapOldInstruction(uint32_t word);

// Pre-pass: the code count and the entry table; every entry and its bytecode must lie inside the image.
bool Code_ReadChunkHead(uint8_t* data, uint32_t size, const SGameImage& image, bool newFormat);
// Main pass: walks (new format) or rewrites (old format) the bytecode of every entry.
bool Code_LinkChunk(uint8_t* data, uint32_t size, const SGameImage& image, bool newFormat);
// Main pass: resolves every function name and writes its id over its reference chain.
bool Function_LinkChunk(uint8_t* data, uint32_t size, const SGameImage& image, bool newFormat);
// Pre-pass: registers every variable name and writes its id over its reference chain.
bool Variable_LinkChunk(uint8_t* data, uint32_t size, const SGameImage& image, bool newFormat);

enum class EChainKind
{
    Function,   // the whole operand word is the distance, then the id
    Variable,   // low 28 bits: the distance, then the id; the top 4 bits are kept
    OldVariable // as Variable, but the distance has 29 bits
};
// Follows a reference chain from the instruction at file offset first for count references. False when a reference
// lies outside the code chunk: linking writes only into bytecode.
bool CodeLink_WriteChain(const SGameImage& image, uint32_t first, uint32_t count, int32_t id, EChainKind kind);
