// A whole file read the way run-time resources are found: the save area's copy first, then the game folder's.
#include "Files/Support/FileBytes.h"

#include "support/TempSaveArea.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
std::vector<uint8_t> Bytes(const std::string& text)
{
    return std::vector<uint8_t>(text.begin(), text.end());
}

TEST(FileBytes, TheSaveAreaIsReadBeforeTheGameFolder)
{
    CTempSaveArea area;
    CTempSaveArea::Write(area.InSave("both.dat"), std::string("saved\0copy", 10));
    CTempSaveArea::Write(area.InGame("both.dat"), "shipped");
    CTempSaveArea::Write(area.InGame("shipped.dat"), "from the game");
    CTempSaveArea::Write(area.InSave("saved.dat"), "from the save area");
    CTempSaveArea::Write(area.InSave("empty.dat"), "");

    const struct
    {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"both.dat", std::string("saved\0copy", 10)},
        {"shipped.dat", "from the game"},
        {"saved.dat", "from the save area"},
        {"empty.dat", ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> bytes = Bytes("left over");
        EXPECT_TRUE(File_ReadSaveOrBundle(c.name, &bytes));
        EXPECT_EQ(bytes, Bytes(c.bytes));
    }

    // A file neither holds is no answer: what the caller had is kept.
    std::vector<uint8_t> bytes = Bytes("kept");
    EXPECT_FALSE(File_ReadSaveOrBundle("missing.dat", &bytes));
    EXPECT_EQ(bytes, Bytes("kept"));
}
} // namespace
