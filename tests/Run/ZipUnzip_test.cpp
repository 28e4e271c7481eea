// zip_unzip's extraction: entries land under the destination folder, names that would leave it are refused, and
// the archive's permission bits are applied without set-id or sticky bits.
#include "Files/Command/Command.h"
#include "support/AllocationWatch.h"
#include "support/ConsoleCapture.h"
#include "support/TempSaveArea.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <sys/stat.h>
#include <zip.h>

namespace fs = std::filesystem;

namespace
{
class ZipUnzipTest : public ::testing::Test
{
protected:
    // Entries are written through the save area, so the work folder lies inside it.
    void SetUp() override
    {
        m_root = m_area.SaveFolder() + "zipwork";
        m_out = m_root / "out";
        fs::create_directories(m_out);
    }

    // Writes an archive of (name, text, unix mode or 0) entries.
    std::string MakeArchive(const std::vector<std::tuple<std::string, std::string, unsigned>>& entries)
    {
        const std::string path = (m_root / "test.zip").string();
        int error = 0;
        zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
        EXPECT_NE(archive, nullptr);
        for (const auto& [name, text, mode] : entries)
        {
            // The source frees its copy of the text; an empty entry needs none.
            char* copy = text.empty() ? nullptr : static_cast<char*>(std::malloc(text.size()));
            if (copy != nullptr) text.copy(copy, text.size());
            zip_source_t* source = zip_source_buffer(archive, copy, text.size(), copy != nullptr ? 1 : 0);
            const zip_int64_t index = zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_RAW);
            EXPECT_GE(index, 0) << name;
            if (mode != 0)
                zip_file_set_external_attributes(archive, static_cast<zip_uint64_t>(index), 0, ZIP_OPSYS_UNIX,
                                                 (mode | 0100000u) << 16);
        }
        EXPECT_EQ(zip_close(archive), 0);
        return path;
    }

    static std::string Read(const fs::path& path)
    {
        std::ifstream in(path);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    CTempSaveArea m_area;
    fs::path m_root, m_out;
};
} // namespace

TEST_F(ZipUnzipTest, ExtractsInsideTheFolderAndRefusesClimbingNames)
{
    const std::string archive = MakeArchive({{"a.txt", "alpha", 0},
                                             {"sub/b.txt", "beta", 0},
                                             {"../escape.txt", "bad", 0},
                                             {"sub/../../escape2.txt", "bad", 0},
                                             {"/tmp/tkzip-absolute.txt", "bad", 0},
                                             {"empty.txt", "", 0}});
    char names[6][256] = {};
    EXPECT_EQ(Command_ZipUnzip(archive.c_str(), m_out.c_str(), 6, 256, &names[0][0]), 6);
    EXPECT_EQ(Read(m_out / "a.txt"), "alpha");
    EXPECT_EQ(Read(m_out / "sub" / "b.txt"), "beta");
    EXPECT_FALSE(fs::exists(m_root / "escape.txt"));
    EXPECT_FALSE(fs::exists(m_root / "escape2.txt"));
    EXPECT_FALSE(fs::exists("/tmp/tkzip-absolute.txt"));
    // An empty entry is counted but writes no file.
    EXPECT_FALSE(fs::exists(m_out / "empty.txt"));
    EXPECT_EQ(std::string(names[1]), m_out.string() + "/sub/b.txt");
}

TEST_F(ZipUnzipTest, AppliesReadAndWriteBitsButNeverExecuteOrSetId)
{
    const std::string archive = MakeArchive({{"run.sh", "#!/bin/sh\n", 04755}, {"plain.txt", "x", 0}});
    EXPECT_EQ(Command_ZipUnzip(archive.c_str(), m_out.c_str(), 0, 0, nullptr), 2);
    struct stat info = {};
    ASSERT_EQ(stat((m_out / "run.sh").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0644u);
}

TEST_F(ZipUnzipTest, AnEntryTakesTheMemoryOfItsDataNotOfTheSizeItsHeadersDeclare)
{
    std::string big(200000, '\0');
    for (size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<char>('a' + (i * 7919) % 26);
    const std::string archive = MakeArchive({{"big.bin", big, 0}, {"a.txt", "alpha", 0}});
    // The second entry's headers (local and central) claim 0xF0000000 bytes for its five.
    std::fstream file(archive, std::ios::in | std::ios::out | std::ios::binary);
    std::string bytes(std::istreambuf_iterator<char>(file), {});
    int patched = 0;
    for (const auto& [signature, sizeAt] : {std::pair<std::string, size_t>{"PK\3\4", 22}, {"PK\1\2", 24}})
        for (size_t at = bytes.find(signature); at != std::string::npos; at = bytes.find(signature, at + 4))
        {
            if (bytes[at + sizeAt] != 5 || bytes[at + sizeAt + 1] != 0) continue;
            bytes.replace(at + sizeAt, 4, std::string("\0\0\0\xF0", 4));
            ++patched;
        }
    ASSERT_EQ(patched, 2);
    file.seekp(0);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    file.close();

    int32_t count = 0;
    const size_t largest =
        AllocationWatch_Largest([&] { count = Command_ZipUnzip(archive.c_str(), m_out.c_str(), 0, 0, nullptr); });
    EXPECT_EQ(count, 2);
    EXPECT_EQ(Read(m_out / "big.bin"), big);
    EXPECT_EQ(Read(m_out / "a.txt"), "alpha");
    if (AllocationWatch_Available())
    {
        EXPECT_LT(largest, size_t(1) << 20);
    }
}

TEST_F(ZipUnzipTest, AMissingArchiveGivesNothing)
{
    EXPECT_EQ(Command_ZipUnzip((m_root / "none.zip").c_str(), m_out.c_str(), 0, 0, nullptr), 0);
}

// The written path is the destination, a slash and the entry's name. An entry whose path would not fit is skipped
// and reported, never written under a shortened name; one that just fits is written.
TEST_F(ZipUnzipTest, AnEntryWhosePathDoesNotFitIsSkipped)
{
    // An entry name of folders of 200 characters that makes the whole path the given length.
    const auto nameFor = [&](size_t pathLength)
    {
        const size_t length = pathLength - m_out.string().size() - 1;
        std::string name;
        while (name.size() + 201 < length)
            name += std::string(200, char('a' + name.size() / 201 % 26)) + "/";
        return name + std::string(length - name.size(), 'z');
    };
    const std::string fits = nameFor(1023), tooLong = nameFor(1024);
    ASSERT_EQ(m_out.string().size() + 1 + fits.size(), 1023u);
    ASSERT_EQ(fits.substr(0, fits.rfind('/')), tooLong.substr(0, tooLong.rfind('/')));
    const std::string archive = MakeArchive({{fits, "fits", 0}, {tooLong, "too long", 0}});
    CDebugConsoleCapture console;
    EXPECT_EQ(Command_ZipUnzip(archive.c_str(), m_out.c_str(), 0, 0, nullptr), 2);
    EXPECT_EQ(Read(m_out / fits), "fits");
    EXPECT_FALSE(fs::exists(m_out / tooLong));
    // Nothing else was written beside the entry that fits: no file under a shortened name.
    size_t files = 0;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(m_out))
        files += entry.is_regular_file();
    EXPECT_EQ(files, 1u);
    EXPECT_TRUE(console.Contains("UNZIP: the path of entry " + tooLong + " is too long; skipped")) << console.m_Text;
}

// An archive's expanded size is the sum of its entries' sizes, beside its own size on disk; a missing archive or one
// that is no archive has none.
TEST_F(ZipUnzipTest, ExpandedSizeSumsTheEntriesBesideTheArchivesOwnSize)
{
    const std::string archive = MakeArchive({{"a.txt", std::string(1000, 'a'), 0}, {"d/b.txt", "bb", 0}, {"e", "", 0}});
    uint64_t expanded = 1, packed = 1;
    ASSERT_TRUE(Command_ZipExpandedSize(archive.c_str(), &expanded, &packed));
    EXPECT_EQ(expanded, 1002u);
    EXPECT_EQ(packed, fs::file_size(archive));
    EXPECT_FALSE(Command_ZipExpandedSize((m_root / "none.zip").c_str(), &expanded, &packed));
    EXPECT_EQ(expanded, 0u);
    EXPECT_EQ(packed, 0u);
    std::ofstream(m_root / "text.zip") << "no archive";
    EXPECT_FALSE(Command_ZipExpandedSize((m_root / "text.zip").c_str(), &expanded, &packed));
    EXPECT_FALSE(Command_ZipExpandedSize(nullptr, &expanded, &packed));
}
