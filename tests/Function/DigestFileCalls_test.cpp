// md5_file and sha1_file read a file of the game folder when the save area has none of that name, and the save
// area's copy when both have one.
#include "Platform/PlatformFixture.h"

namespace
{
using DigestFileCalls = PlatformTest;
} // namespace

TEST_F(DigestFileCalls, TheGameFoldersFileIsDigestedWhenTheSaveAreaHasNone)
{
    CTempSaveArea::Write(m_area->InGame("bundled.txt"), "abc");
    EXPECT_EQ(Text("md5_file", {std::string("bundled.txt")}), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(Text("sha1_file", {std::string("bundled.txt")}), "a9993e364706816aba3e25717850c26c9cd0d89d");

    // An empty file of the game folder has the digests of no bytes.
    CTempSaveArea::Write(m_area->InGame("nothing.txt"), "");
    EXPECT_EQ(Text("md5_file", {std::string("nothing.txt")}), "d41d8cd98f00b204e9800998ecf8427e");

    CTempSaveArea::Write(m_area->InSave("bundled.txt"), "");
    EXPECT_EQ(Text("md5_file", {std::string("bundled.txt")}), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(LastError(), "");
}
