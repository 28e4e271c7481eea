// Expansion of the game archive: entries land below the folder, names that leave it are refused, and the archive's
// permission bits are not applied.
#include "Http/ZipFixture.h"

#include "Files/Runner/ArchiveExpand.h"
#include "Mac_Runner/MacHttp.h"
#include "MacCompat/MCHTTPClient.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

TEST(ArchiveExpand, EntryNamesThatLeaveTheFolderAreRefused)
{
    // Only a whole path part of ".." is refused, so "a/..b/c" passes. "a/b/.." is refused although
    // it would resolve to a folder inside, and so are absolute and empty names.
    const std::pair<const char*, bool> cases[] = {
        {"assets/game.ios", true}, {"a/..b/c", true}, {"dir/", true}, {"../evil", false}, {"a/../../evil", false},
        {"/etc/evil", false},      {"a/b/..", false}, {"..", false},  {"", false},
    };
    for (const auto& [name, safe] : cases)
        EXPECT_EQ(Runner_IsSafeArchiveEntryName(name), safe) << name;
    EXPECT_FALSE(Runner_IsSafeArchiveEntryName(nullptr));
}

TEST(ArchiveExpand, WritesSafeEntriesCountsThemAndIgnoresArchiveModes)
{
    // The process id keeps runs at the same time apart, and remove_all clears what an earlier run
    // with the same id left.
    std::filesystem::path root = std::filesystem::temp_directory_path() / ("tk_unzip_" + std::to_string(getpid()));
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root / "out");
    std::string archive = (root / "pack.zip").string();
    // Mode 04777 asks for set-user-id and full access for everyone, so a bit that was carried over
    // would show in the check below.
    ASSERT_TRUE(WriteZip(archive,
                         {{"assets/game.ios", "game data"},
                          {"empty.txt", ""},
                          {"../escaped.txt", "no"},
                          {"/tmp/tk_unzip_absolute.txt", "no"},
                          {"run.sh", "#!/bin/sh\n"}},
                         04777));

    // The count is 3 for game.ios, empty.txt and run.sh; the two refused names add nothing and do
    // not stop the entries after them.
    EXPECT_EQ(Runner_ExpandArchive(archive.c_str(), (root / "out").c_str()), 3);
    EXPECT_EQ(ReadWholeFile((root / "out/assets/game.ios").string()), "game data");
    EXPECT_FALSE(std::filesystem::exists(root / "out/empty.txt")) << "an empty entry counts without a file";
    // Seen from root/out, "../escaped.txt" would have landed here.
    EXPECT_FALSE(std::filesystem::exists(root / "escaped.txt"));
    EXPECT_FALSE(std::filesystem::exists("/tmp/tk_unzip_absolute.txt"));
    struct stat info = {};
    ASSERT_EQ(stat((root / "out/run.sh").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & (S_ISUID | S_IXUSR | S_IXGRP | S_IXOTH | S_IWOTH), 0u);

    // An archive that cannot be opened counts as 0 entries.
    EXPECT_EQ(Runner_ExpandArchive((root / "missing.zip").c_str(), (root / "out").c_str()), 0);
    std::filesystem::remove_all(root);
}

TEST(HttpPlatform, RequestHeaderLinesAndResponseHeaderText)
{
    // "bad line" has no ": " and "B: x: y" has two; both are dropped and the lines around them are
    // kept.
    auto headers = Mac_SplitRequestHeaders("A: 1\r\nbad line\r\nB: x: y\r\nC: 3");
    ASSERT_EQ(headers.size(), 2u);
    EXPECT_EQ(headers[0].name, "A");
    EXPECT_EQ(headers[0].value, "1");
    EXPECT_EQ(headers[1].name, "C");
    EXPECT_EQ(headers[1].value, "3");
    EXPECT_TRUE(Mac_SplitRequestHeaders(nullptr).empty());

    EXPECT_EQ(Mac_ResponseHeaderText({{"A", "1"}, {"B", "2"}}), "A: 1\r\nB: 2\r\n");
    // The header name matches whatever its case. A value that is no number, a negative one and a
    // missing header all answer -1.
    EXPECT_EQ(Mac_ContentLength({{"content-length", "42"}}), 42);
    EXPECT_EQ(Mac_ContentLength({{"Content-Length", "lots"}}), -1);
    EXPECT_EQ(Mac_ContentLength({{"Content-Length", "-5"}}), -1);
    EXPECT_EQ(Mac_ContentLength({}), -1);
}

} // namespace
