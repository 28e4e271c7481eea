// Whole files mapped for the loader: a regular file's bytes are there to read and private to the process; what is not
// a non-empty regular file maps nothing, and a FIFO with no writer is refused without waiting.
#include "Files/IO/Mac/MappedFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace
{

class MappedFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "tkmapXXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
    }
    void TearDown() override { fs::remove_all(m_dir); }

    std::string Write(const char* name, const std::string& bytes)
    {
        const std::string path = m_dir + "/" + name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    std::string m_dir;
};

TEST_F(MappedFileTest, ARegularFileIsMappedWholeAndWritesStayPrivate)
{
    const std::string path = Write("game.dat", std::string("FORM\0\x01\x02", 7));
    SMappedFile file;
    ASSERT_TRUE(MappedFile_Open(path.c_str(), &file));
    ASSERT_EQ(file.length, 7u);
    ASSERT_NE(file.data, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(file.data), 7), std::string("FORM\0\x01\x02", 7));
    file.data[0] = 'X'; // copy-on-write: the file keeps its bytes
    std::ifstream in(path, std::ios::binary);
    EXPECT_EQ(in.get(), 'F');
    MappedFile_Close(&file);
    EXPECT_EQ(file.data, nullptr);
    EXPECT_EQ(file.length, 0u);
    MappedFile_Close(&file); // nothing mapped: nothing to do
}

TEST_F(MappedFileTest, WhatIsNotANonEmptyRegularFileMapsNothing)
{
    const std::string fifo = m_dir + "/pipe";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string paths[] = {"", m_dir + "/missing.dat", m_dir, Write("empty.dat", ""), fifo};
    for (const std::string& path : paths)
    {
        SCOPED_TRACE(path);
        SMappedFile file{reinterpret_cast<uint8_t*>(1), 5}; // what was there before is cleared
        EXPECT_FALSE(MappedFile_Open(path.c_str(), &file));
        EXPECT_EQ(file.data, nullptr);
        EXPECT_EQ(file.length, 0u);
    }
    SMappedFile file{reinterpret_cast<uint8_t*>(1), 5};
    EXPECT_FALSE(MappedFile_Open(nullptr, &file));
    EXPECT_EQ(file.length, 0u);
}

} // namespace
