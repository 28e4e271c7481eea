// A text file name that names a folder of the save area cannot be opened for reading: the open says so on the debug
// console with the path and gives no slot.
#include "File/FileFixture.h"
#include "support/ConsoleCapture.h"

#include <filesystem>

namespace
{
using FileSlotFolders = FileTest;
} // namespace

TEST_F(FileSlotFolders, AFolderIsNoTextFile)
{
    std::filesystem::create_directories(InSave("adir"));
    CDebugConsoleCapture debug;
    EXPECT_EQ(Real("file_text_open_read", {std::string("adir")}), -1);
    EXPECT_NE(debug.m_Text.find("ERROR!!! :: Failed to open file: "), std::string::npos) << debug.m_Text;
    EXPECT_NE(debug.m_Text.find("adir\n"), std::string::npos) << debug.m_Text;
}
