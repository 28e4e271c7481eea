// A secure map file that only the game folder holds is loaded from there, and one the save area holds as well is
// loaded from the save area.
#include "DataStructures/DSFixture.h"
#include "support/TempSaveArea.h"

#include <filesystem>

namespace
{
class DSSecureBundle : public DSTest
{
protected:
    CTempSaveArea m_area;
};
} // namespace

TEST_F(DSSecureBundle, TheGameFoldersFileLoadsWhenTheSaveAreaHasNone)
{
    const char* name = "tk_secure_bundled.dat";
    const double m = Real("ds_map_create");
    Call("ds_map_add", {m, "from", "game"});
    EXPECT_EQ(Real("ds_map_secure_save", {m, name}), 0);
    ASSERT_TRUE(std::filesystem::exists(m_area.InSave(name)));
    std::filesystem::rename(m_area.InSave(name), m_area.InGame(name));

    const double loaded = Real("ds_map_secure_load", {name});
    ASSERT_GE(loaded, 0);
    EXPECT_EQ(Text("ds_map_find_value", {loaded, "from"}), "game");

    // A copy in the save area wins over the game folder's.
    Call("ds_map_replace", {m, "from", "save"});
    EXPECT_EQ(Real("ds_map_secure_save", {m, name}), 0);
    const double again = Real("ds_map_secure_load", {name});
    ASSERT_GE(again, 0);
    EXPECT_EQ(Text("ds_map_find_value", {again, "from"}), "save");
}
