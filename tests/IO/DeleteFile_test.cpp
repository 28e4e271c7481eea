// The platform's file removal: a file goes, a missing file, a null and an empty path change nothing and report
// nothing.
#include "Files/IO/Mac/DeleteFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;

TEST(MacDeleteFile, RemovesTheFileAndIgnoresWhatIsNotThere)
{
    std::string pattern = (fs::temp_directory_path() / "tkdeleteXXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const fs::path dir = pattern;
    const fs::path file = dir / "sav\xC3\xA9.txt"; // a UTF-8 name
    std::ofstream(file) << "data";
    ASSERT_TRUE(fs::exists(file));
    Mac_DeleteFile(file.c_str());
    EXPECT_FALSE(fs::exists(file));
    Mac_DeleteFile(file.c_str());
    Mac_DeleteFile(nullptr);
    Mac_DeleteFile("");
    EXPECT_TRUE(fs::exists(dir));
    fs::remove_all(dir);
}
