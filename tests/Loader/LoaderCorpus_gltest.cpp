// The whole game load over the fuzz target's regression corpus and the writer-made seeds. Each file of
// fuzz/corpus/gamefile once crashed or upset a sanitizer; named "refused-*" it must be refused, named "any-*" it
// only has to load or fail cleanly. None may leave a block behind.
#include "support/LeakCheck.h"
#include "support/LoaderRun.h"
#include "support/LoaderSeeds.h"

#include "gamedata/GlobWriter.h"
#include "gamedata/HeaderWriter.h"
#include "gamedata/TexturePageWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;

std::vector<uint8_t> ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST(LoaderCorpus, EverySeedLoadsAndRunsAFrame)
{
    for (const auto& [name, image] : LoaderSeeds_All())
    {
        ASSERT_FALSE(image.empty()) << name;
        EXPECT_TRUE(LoaderRun_Once(image.data(), image.size())) << name;
    }
    EXPECT_TRUE(LeakCheck_Clean());
}

TEST(LoaderCorpus, NothingOfAnEarlierImageOutlivesIt)
{
    // The first image has global code (GLOB) and texture pages; the next one has neither, so nothing may still point
    // into the first, which is freed by then.
    CGameDataWriter writer;
    SGDHeader header;
    header.version = 15;
    header.roomOrder = {0};
    GD_WriteHeader(writer, header);
    GD_WriteGlob(writer, {0});
    GD_WriteTpag(writer, {SGDPageEntry{.w = 16, .h = 16, .tex = 0}});
    const std::vector<uint8_t> withGlob = writer.Build();
    LoaderRun_Once(withGlob.data(), withGlob.size());
    for (const auto& [name, image] : LoaderSeeds_All())
        EXPECT_TRUE(LoaderRun_Once(image.data(), image.size())) << name;
}

TEST(LoaderCorpus, EveryRegressionInputFailsCleanly)
{
    fs::path folder = fs::path(TK_TEST_SOURCE_DIR) / "fuzz/corpus/gamefile";
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.is_regular_file()) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    ASSERT_FALSE(files.empty());
    for (const fs::path& file : files)
    {
        SCOPED_TRACE(file.filename().string());
        std::vector<uint8_t> image = ReadFile(file);
        const bool ran = LoaderRun_Once(image.data(), image.size());
        if (file.filename().string().rfind("refused-", 0) == 0)
        {
            EXPECT_FALSE(ran);
        }
    }
    EXPECT_TRUE(LeakCheck_Clean());
}
} // namespace
