// The game's own data built in memory from the manifest, the generated asset folder of the build and the code
// table, once per test program; and small readers of the built image.
#pragma once

#include "gamedata/GameBuilder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace GameBuildFixture
{
inline SGDBuildInput RealInput()
{
    SGDBuildInput input;
    input.manifestPath = std::string(TK_TEST_SOURCE_DIR) + "/assets/game.manifest";
    input.assetDir = std::string(TK_TEST_BUILD_DIR) + "/assets";
    return input;
}

inline const std::vector<uint8_t>& RealImage()
{
    static const std::vector<uint8_t> image = []
    {
        std::vector<uint8_t> out;
        std::vector<std::string> errors;
        const bool built = GD_BuildGame(RealInput(), out, errors);
        EXPECT_TRUE(built) << (errors.empty() ? "" : errors.front());
        return out;
    }();
    return image;
}

inline uint32_t Word(const std::vector<uint8_t>& b, size_t at)
{
    uint32_t v = 0;
    if (at + 4 <= b.size()) std::memcpy(&v, b.data() + at, 4);
    return v;
}

// Offset of a chunk's data in the image (0 when absent) and its size.
inline size_t Chunk(const std::vector<uint8_t>& image, const char* tag, uint32_t* size = nullptr)
{
    for (size_t at = 8; at + 8 <= image.size(); at += 8 + Word(image, at + 4))
        if (std::memcmp(image.data() + at, tag, 4) == 0)
        {
            if (size) *size = Word(image, at + 4);
            return at + 8;
        }
    return 0;
}

// Sounds of the SOND chunk whose AUDO entry is a WAVE file.
inline int SoundCount(const std::vector<uint8_t>& image)
{
    const size_t sond = Chunk(image, "SOND"), audo = Chunk(image, "AUDO");
    if (!sond || !audo) return 0;
    int count = 0;
    for (uint32_t i = 0; i < Word(image, sond); ++i)
    {
        const uint32_t entry = Word(image, sond + 4 + 4 * i);
        if (!entry) continue;
        const uint32_t wave = Word(image, audo + 4 + 4 * Word(image, entry + 32));
        if (wave && std::memcmp(image.data() + wave + 4, "RIFF", 4) == 0 && Word(image, entry + 4) == 101 &&
            Word(image, entry + 28) == 0)
            ++count;
    }
    return count;
}
} // namespace GameBuildFixture
