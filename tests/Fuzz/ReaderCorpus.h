// Replays the corpus of each reader fuzz target (fuzz/corpus/<reader>) through the same feed the target uses. Every
// file is an input the fuzzer kept for its coverage or one that once found a fault; each must end cleanly, keep the
// reader's promises and leave nothing behind.
#pragma once

#include "fuzz/feeds/ReaderFeed.h"
#include "support/LeakCheck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

inline void ReplayReaderCorpora(bool inGame)
{
    namespace fs = std::filesystem;
    for (const SReaderFeed& feed : ReaderFeed_All())
    {
        if (feed.inGame != inGame) continue;
        SCOPED_TRACE(feed.name);
        const fs::path folder = fs::path(TK_TEST_SOURCE_DIR) / "fuzz/corpus" / feed.name;
        std::vector<fs::path> files;
        if (fs::is_directory(folder))
            for (const auto& entry : fs::directory_iterator(folder))
                if (entry.is_regular_file()) files.push_back(entry.path());
        std::sort(files.begin(), files.end());
        EXPECT_FALSE(files.empty()) << folder;
        for (const fs::path& file : files)
        {
            std::ifstream in(file, std::ios::binary);
            const std::vector<uint8_t> input(std::istreambuf_iterator<char>(in), {});
            EXPECT_TRUE(feed.feed(input.data(), input.size())) << file.filename().string();
        }
    }
    EXPECT_TRUE(LeakCheck_Clean());
}
