// url_open of a file name that only the game folder holds opens that file as a file URL.
#include "Platform/PlatformFixture.h"

#include "MacCompat/MCWorkspace.h"

#include <filesystem>

namespace
{
class UrlOpenBundle : public PlatformTest
{
protected:
    void SetUp() override
    {
        PlatformTest::SetUp();
        MCWorkspace_SetSpawnHook(
            [this](const std::vector<std::string>& argv, std::string*)
            {
                m_spawned.push_back(argv);
                return 0;
            });
    }
    void TearDown() override
    {
        MCWorkspace_SetSpawnHook({});
        PlatformTest::TearDown();
    }
    std::vector<std::vector<std::string>> m_spawned;
};
} // namespace

TEST_F(UrlOpenBundle, AFileOfTheGameFolderOpensAsAFileURL)
{
    CTempSaveArea::Write(m_area->InGame("bundled.txt"), "x");
    const std::string url = "file://" + std::filesystem::canonical(m_area->InGame("bundled.txt")).string();
    EXPECT_EQ(Real("url_open", {std::string("bundled.txt")}), 0);
    EXPECT_EQ(m_spawned, (std::vector<std::vector<std::string>>{{"xdg-open", url}}));
    EXPECT_EQ(LastError(), "");
}
