// The header of named resource numbers: every entry of a kind becomes a constant of the kind's namespace under a
// valid C++ name, empty slots give none, and names that come out as the same identifier are refused.
#include "gamedata/GameManifest.h"
#include "gamedata/ResourceIdWriter.h"

#include <gtest/gtest.h>

namespace
{
// Begins with a space and ends with a newline, so it can be appended straight to "object 0 name"
// and completes exactly one manifest line.
const char* const kObjectKeys = " sprite=-1 mask=-1 parent=-1 depth=0 visible=1 solid=0 persistent=0\n";

// Returns false both when the manifest does not parse and when the names clash; errors tells
// which. After a parse failure the header is left untouched.
bool Write(const std::string& manifestText, const std::vector<SGDScriptName>& scripts, std::string& header,
           std::vector<std::string>& errors)
{
    SGDManifest manifest;
    if (!GD_ParseManifest(manifestText, "m.manifest", manifest, errors)) return false;
    return GD_WriteResourceIds(manifest, scripts, header, errors);
}
} // namespace

TEST(ResourceIdWriter, NamesBecomeValidIdentifiers)
{
    // C++ keywords get an underscore behind, a leading digit gets one in front, and characters not
    // allowed in a name turn into underscores. Upper and lower case stay as they are.
    const std::pair<const char*, const char*> cases[] = {
        {"obj_player", "obj_player"}, {"continue", "continue_"}, {"3d_box", "_3d_box"},
        {"a-b.c", "a_b_c"},           {"int", "int_"},           {"Tile2", "Tile2"},
    };
    for (const auto& [name, id] : cases)
        EXPECT_EQ(GD_ResourceIdentifier(name), id) << name;
}

TEST(ResourceIdWriter, OneConstantPerEntryInItsKindsNamespace)
{
    // The object and the timeline share the name obj_a on purpose: names need to be unique only
    // within one namespace. The jump from 0 to 7 leaves slots that must give no constant.
    const std::string text =
        std::string("object 0 obj_a") + kObjectKeys + "object 7 do" + kObjectKeys + "timeline 3 obj_a moments=0\n";
    std::string header;
    std::vector<std::string> errors;
    ASSERT_TRUE(Write(text, {{4, "scr_go"}}, header, errors)) << (errors.empty() ? "" : errors.front());
    const std::string objects = "namespace Obj\n{\ninline constexpr int obj_a = 0;\ninline constexpr int do_ = 7;\n}";
    EXPECT_NE(header.find(objects), std::string::npos) << header;
    EXPECT_NE(header.find("namespace TimeLine\n{\ninline constexpr int obj_a = 3;\n}"), std::string::npos);
    EXPECT_NE(header.find("namespace Script\n{\ninline constexpr int scr_go = 4;\n}"), std::string::npos);
    // A kind without entries still gets its namespace, with nothing in it.
    EXPECT_NE(header.find("namespace Room\n{\n}"), std::string::npos);
}

TEST(ResourceIdWriter, NamesThatClashAreRefusedWithTheirLine)
{
    const std::string text = std::string("object 0 a-b") + kObjectKeys + "object 1 a_b" + kObjectKeys;
    std::string header;
    std::vector<std::string> errors;
    EXPECT_FALSE(Write(text, {}, header, errors));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "m.manifest:2: 'a_b' and 'a-b' both name the constant Obj::a_b");

    errors.clear();
    // Scripts do not come from the manifest, so an empty one will do, and the error names the code
    // table without a line number. Equal names clash even with different indices.
    EXPECT_FALSE(Write("", {{0, "go"}, {1, "go"}}, header, errors));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "game/CodeTable.inc: 'go' and 'go' both name the constant Script::go");
}
