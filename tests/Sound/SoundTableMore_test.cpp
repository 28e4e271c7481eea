// The legacy sound table's offset table read to the end of its chunk.
#include "Files/Sound/Sound_Main.h"
#include "gamedata/SoundWriter.h"
#include "support/ConsoleCapture.h"

#include <cstring>
#include <gtest/gtest.h>

namespace
{

// The chunk may end with its offset table (the entries lie elsewhere in the image): a sound whose offset is the
// chunk's last word is read like the others, and an offset the chunk does not hold whole is not read.
TEST(LegacySoundTable, TheLastOffsetTheChunkHoldsIsRead)
{
    CGameDataWriter writer;
    GD_WriteSounds(writer, {SGDSound{true, "snd_a", 0, ".wav", "a.wav", 0, 1.0f, 0.0f, 0, 1},
                            SGDSound{true, "snd_b", 0, ".wav", "b.wav", 0, 1.0f, 0.0f, 0, 1},
                            SGDSound{true, "snd_c", 0, ".wav", "c.wav", 0, 1.0f, 0.0f, 0, 1}});
    std::vector<uint8_t> image = writer.Build();
    const uint32_t at = writer.ChunkDataOffset("SOND");
    const struct
    {
        uint32_t size;
        int count;
    } cases[] = {{16, 3}, {15, 2}, {12, 2}, {11, 1}, {8, 1}, {7, 0}, {4, 0}, {3, 0}};
    CDebugConsoleCapture console;
    for (const auto& c : cases)
    {
        Sound_ResetTable();
        EXPECT_TRUE(Sound_Init(image.data() + at, c.size, image.data(), image.size())) << c.size;
        EXPECT_EQ(Sound_Count(), c.count) << c.size;
        const char* names[3] = {"snd_a", "snd_b", "snd_c"};
        for (int i = 0; i < c.count; ++i)
            EXPECT_EQ(Sound_Find(names[i]), i) << c.size;
        Sound_FreeAll();
    }
}

} // namespace
