#include "Files/Runner/CodeLink.h"

bool CodeLink_WriteChain(const SGameImage& image, uint32_t first, uint32_t count, int32_t id, EChainKind kind)
{
    // Each reference owns a distinct operand word, so a longer chain than the code chunk holds words is damaged.
    if (count > (g_CodeChunk.end - g_CodeChunk.start) / 4) return false;
    int64_t pos = first;
    for (uint32_t i = 0; i < count; ++i)
    {
        // The instruction and its operand word must lie in the code chunk.
        uint32_t word;
        if (pos < g_CodeChunk.start || pos + 8 > g_CodeChunk.end ||
            !GameImage_ReadU32(image, static_cast<uint64_t>(pos) + 4, &word))
            return false;
        int32_t distance;
        uint32_t linked;
        switch (kind)
        {
            case EChainKind::Function:
                distance = static_cast<int32_t>(word);
                linked = static_cast<uint32_t>(id);
                break;
            case EChainKind::Variable:
                distance = static_cast<int32_t>(word << 4) >> 4;
                linked = (word & 0xF0000000u) | (static_cast<uint32_t>(id) & 0x0FFFFFFFu);
                break;
            case EChainKind::OldVariable:
            default:
                distance = static_cast<int32_t>(word << 3) >> 3;
                linked = (word & 0xF0000000u) | (static_cast<uint32_t>(id) & 0x0FFFFFFFu);
                break;
        }
        GameImage_WriteU32(image, static_cast<uint64_t>(pos) + 4, linked);
        pos += distance;
    }
    return true;
}
