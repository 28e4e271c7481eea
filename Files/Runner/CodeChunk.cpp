/*
 * Checks the code chunk of a game image, records where it lies, and walks its bytecode instruction
 * by instruction, rewriting old-format words in place. Both passes find an entry's bytecode
 * through LocateBytecode, which confines it to the chunk. The walk does not use the recorded
 * g_CodeChunk and makes its own bounds checks.
 */
#include "Files/Runner/CodeLink.h"

#include "Files/Code/OperandSize.h"

SCodeChunk g_CodeChunk;

const uint8_t g_OldOpcodeRemap[32] = {0x00, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E,
                                      0x0F, 0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x15, 0x15, 0x15, 0x15,
                                      0x15, 0x16, 0x17, 0x18, 0x19, 0x1A, 0x1B, 0x1C, 0x1D, 0x1F};

// Must be applied once per word, because remapping is not repeatable: opcode 0x01 becomes 0x05,
// and a second pass would make that 0x09. The top three bits of the word are kept. As an example,
// 0x13000000 becomes 0x15000300.
uint32_t Code_RemapOldInstruction(uint32_t word)
{
    const uint32_t top = word >> 24;
    const uint32_t opcode = g_OldOpcodeRemap[top & 0x1F];
    uint32_t result = (word & ~(0x1Fu << 24)) | (opcode << 24);
    // The old comparison opcodes collapse into one; bits 8 to 15 keep which comparison it was.
    if (opcode == 0x15) result = (result & ~0xFF00u) | ((top * 256 - 4096) & 0xFF00u);
    return result;
}

namespace
{
struct SBytecode
{
    uint64_t start;
    uint64_t length;
    bool shared;
};

// Locates an entry's bytecode; false when the entry is not inside the image or its bytecode not inside the code
// chunk (the only place the linkers write to).
bool LocateBytecode(const SGameImage& image, const uint8_t* chunk, uint32_t size, uint32_t entry, bool newFormat,
                    SBytecode* out)
{
    if (!GameImage_Contains(image, entry, newFormat ? 20 : 8)) return false;
    const uint8_t* p = image.base + entry;
    out->length = GameImage_U32(p + 4);
    if (newFormat)
    {
        const int32_t distance = static_cast<int32_t>(GameImage_U32(p + 12));
        // The distance is signed and counts from its own field at entry + 12, so bytecode may lie
        // before its entry: entry 1000 with distance -512 gives 500.
        const int64_t start = static_cast<int64_t>(entry) + 12 + distance;
        if (start < 0) return false;
        out->start = static_cast<uint64_t>(start);
        out->shared = GameImage_U32(p + 16) != 0;
    }
    else
    {
        out->start = entry + 8ull;
        out->shared = false;
    }
    const uint64_t chunkStart = GameImage_OffsetOf(image, chunk);
    // The order of the tests matters: each subtraction is reached only once the test before it has
    // ruled out a wrap below zero.
    return out->start >= chunkStart && out->length <= size && out->start - chunkStart <= size - out->length;
}

bool EntryTableFits(const uint8_t* data, uint32_t size)
{
    // Dividing the space avoids the overflow that count * 4 could have. A chunk of 20 bytes has
    // room for at most 4 entries.
    return size >= 4 && GameImage_U32(data) <= (size - 4) / 4;
}
} // namespace

bool Code_ReadChunkHead(uint8_t* data, uint32_t size, const SGameImage& image, bool newFormat)
{
    if (!EntryTableFits(data, size)) return false;
    const uint32_t count = GameImage_U32(data);
    for (uint32_t i = 0; i < count; ++i)
    {
        SBytecode code;
        const uint32_t entry = GameImage_U32(data + 4 + 4 * i);
        if (!LocateBytecode(image, data, size, entry, newFormat, &code) ||
            GameImage_String(image, GameImage_U32(image.base + entry)) == nullptr)
            return false;
    }
    // Recorded only after every entry has passed, so a false return leaves g_CodeChunk as it was.
    g_CodeChunk.present = true;
    g_CodeChunk.count = static_cast<int32_t>(count);
    g_CodeChunk.entries = data + 4;
    g_CodeChunk.start = GameImage_OffsetOf(image, data);
    g_CodeChunk.end = g_CodeChunk.start + size;
    return true;
}

bool Code_LinkChunk(uint8_t* data, uint32_t size, const SGameImage& image, bool newFormat)
{
    if (!EntryTableFits(data, size)) return false;
    const uint32_t count = GameImage_U32(data);
    for (uint32_t i = 0; i < count; ++i)
    {
        SBytecode code;
        if (!LocateBytecode(image, data, size, GameImage_U32(data + 4 + 4 * i), newFormat, &code)) return false;
        if (code.shared) continue;
        const uint64_t end = code.start + code.length;
        for (uint64_t pos = code.start; pos < end;)
        {
            if (end - pos < 4) return false;
            uint8_t* p = image.base + pos;
            uint32_t word = GameImage_U32(p);
            if (!newFormat)
            {
                word = Code_RemapOldInstruction(word);
                // Only instruction words are rewritten; the operands behind them are stepped over
                // below.
                GameImage_PutU32(p, word);
            }
            pos += 4;
            // Bit 30 marks an instruction with operands, and bits 16 to 23 select their size. The
            // remap leaves these bits alone, so the test works for both formats.
            if (word & 0x40000000u) pos += VM_GetOperandSize(static_cast<int>((word >> 16) & 0xFF));
            if (pos > end) return false;
        }
    }
    return true;
}
