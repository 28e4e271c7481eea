// url_open of a file name that only the game folder holds opens that file as a file URL.
#include "Platform/UrlOpenFixture.h"

#include <filesystem>

using UrlOpenBundle = UrlOpenTest;

TEST_F(UrlOpenBundle, AFileOfTheGameFolderOpensAsAFileURL)
{
    CTempSaveArea::Write(m_area->InGame("bundled.txt"), "x");
    const std::string url = "file://" + std::filesystem::canonical(m_area->InGame("bundled.txt")).string();
    EXPECT_EQ(Real("url_open", {std::string("bundled.txt")}), 0);
    EXPECT_EQ(m_spawned, (std::vector<std::vector<std::string>>{{"xdg-open", url}}));
    EXPECT_EQ(LastError(), "");
}
