// The game data builder: the real manifest builds and gives the same bytes every time; broken inputs are refused
// with file:line messages and no output; the manifest reader, the page packer and the audio chunk layouts.
#include "GameData/GameBuildFixture.h"

#include "gamedata/AudioGroupWriter.h"
#include "gamedata/GameDataWriter.h"
#include "gamedata/GameManifest.h"
#include "gamedata/ImagePacker.h"
#include "gamedata/TexturePageWriter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <sys/wait.h>

namespace fs = std::filesystem;
using GameBuildFixture::Word;

namespace
{
// A file that cannot be opened gives an empty string rather than an error, so a caller that needs
// the text must check for that, as SetUp does with the manifest.
std::string ReadText(const std::string& path)
{
    std::ifstream file(path);
    std::stringstream s;
    s << file.rdbuf();
    return s.str();
}

void WriteBytes(const fs::path& path, const std::vector<uint8_t>& bytes)
{
    // The stream is a temporary that closes at the end of this statement, so the bytes are on disk
    // before a builder or a child process reads the file.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Replaces the one occurrence of `from` (the test fails when it is not there).
std::string Replace(std::string text, const std::string& from, const std::string& to)
{
    // Just the first hit is changed, so `from` has to be long enough to name a single place in the
    // text.
    const size_t at = text.find(from);
    // A non-fatal check, since the fatal gtest macros cannot be used in a function that returns a
    // value. On a miss the text comes back unedited, and the caller's own checks then run on the
    // good manifest.
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// A 16-bit mono WAVE file with a few samples; other channel counts and sample sizes as asked.
std::vector<uint8_t> Wave(uint16_t channels, uint16_t bits)
{
    std::vector<uint8_t> b;
    // WAVE numbers are little-endian: 22050 is 0x5622 and goes out as 22 56 00 00.
    auto u32 = [&](uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            b.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    auto u16 = [&](uint16_t v)
    {
        b.push_back(static_cast<uint8_t>(v));
        b.push_back(static_cast<uint8_t>(v >> 8));
    };
    b.insert(b.end(), {'R', 'I', 'F', 'F'});
    // The RIFF length counts everything after itself: 4 bytes of "WAVE", 24 of format chunk, 8 of
    // data header and 8 of samples, 44 in all, for a file of 52 bytes. Change it together with the
    // sample data below.
    u32(36 + 8);
    b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    u32(16);
    // Format 1 is plain PCM, so the sample size or the channel count is the one thing a reader can
    // object to.
    u16(1);
    u16(channels);
    u32(22050);
    // Bytes per second, here and per frame below, follow from the arguments, which keeps the
    // header consistent for each variant: 16-bit stereo gives 22050 * 2 * 16 / 8 = 88200 and 4.
    u32(22050u * channels * bits / 8);
    u16(static_cast<uint16_t>(channels * bits / 8));
    u16(bits);
    b.insert(b.end(), {'d', 'a', 't', 'a'});
    u32(8);
    // Eight zero bytes divide evenly for each variant used here: eight 8-bit mono samples or two
    // 16-bit stereo frames.
    b.insert(b.end(), 8, 0);
    return b;
}

// Gives each test a scratch folder of its own and the text of the real manifest. Tests edit copies
// of that text, so a refusal can be put down to the one edit.
class GameBuilderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The process id and the test name keep test processes that run at the same time out of
        // each other's folders.
        m_dir = fs::temp_directory_path() / ("tk_builder_" + std::to_string(getpid()) + "_" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(m_dir);
        m_manifest = ReadText(GameBuildFixture::RealInput().manifestPath);
        // A fatal failure in SetUp skips the test body, so no test goes on to edit an empty
        // manifest. TearDown still runs and removes the folder.
        ASSERT_FALSE(m_manifest.empty());
    }
    void TearDown() override { fs::remove_all(m_dir); }

    // Builds a variant of the manifest; the messages of a refused build.
    bool Build(const std::string& text, std::vector<std::string>& errors, std::vector<uint8_t>* image = nullptr)
    {
        // A copy of the real input in which just the manifest text is replaced; the other fields
        // keep their real values.
        SGDBuildInput input = GameBuildFixture::RealInput();
        input.manifestText = text;
        std::vector<uint8_t> out;
        const bool built = GD_BuildGame(input, out, errors);
        // Checked on each call: a successful build has output and a refused one leaves `out`
        // empty, with no half-written image.
        EXPECT_EQ(built, !out.empty());
        if (image) *image = out;
        return built;
    }

    fs::path m_dir;
    std::string m_manifest;
};
} // namespace

TEST_F(GameBuilderTest, RealGameBuildsToTheSameBytesEveryTime)
{
    const std::vector<uint8_t>& first = GameBuildFixture::RealImage();
    ASSERT_FALSE(first.empty());
    std::vector<uint8_t> second;
    std::vector<std::string> errors;
    ASSERT_TRUE(GD_BuildGame(GameBuildFixture::RealInput(), second, errors));
    EXPECT_TRUE(first == second);
    // The build step of the bundle made the same file from the same inputs.
    const fs::path bundled = fs::path(TK_TEST_BUILD_DIR) / "Kestrova.app/Contents/Resources/game.ios";
    // The bundle must have been built before this test runs; it is not made here.
    ASSERT_TRUE(fs::exists(bundled));
    std::ifstream file(bundled, std::ios::binary);
    // Braces rather than parentheses, which could be parsed as a function declaration. Binary mode
    // and stream-buffer iterators take each byte as it is, whitespace included.
    const std::vector<uint8_t> onDisk{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    EXPECT_TRUE(onDisk == first);

    // Chunk order: the options before the audio chunks, the page entries before the textures; no code chunks.
    std::vector<std::string> tags;
    // The walk starts after the file's own 8-byte header. Each chunk is a 4-byte tag, a 4-byte
    // length and a body the length does not count beyond itself, so a chunk at 8 with length 100
    // is followed by one at 116. The loop condition keeps the tag and length reads inside the
    // image.
    for (size_t at = 8; at + 8 <= first.size(); at += 8 + Word(first, at + 4))
        tags.emplace_back(reinterpret_cast<const char*>(first.data() + at), 4);
    const std::vector<std::string> expected = {"GEN8", "OPTN", "SOND", "AGRP", "TPAG", "SPRT", "BGND", "SCPT",
                                               "SHDR", "FONT", "TMLN", "OBJT", "ROOM", "TXTR", "AUDO", "STRG"};
    EXPECT_EQ(tags, expected);
    // Texture pages are at most 2048 x 2048 (PNG header width and height).
    const size_t txtr = GameBuildFixture::Chunk(first, "TXTR");
    // The chunk body starts with the page count, followed by one absolute file offset per page.
    for (uint32_t i = 0; i < Word(first, txtr); ++i)
    {
        // Two hops: the offset table leads to the page's entry, and the second word of that entry
        // is the file offset of its PNG data.
        const uint32_t png = Word(first, Word(first, txtr + 4 + 4 * i) + 4);
        // PNG stores numbers big-endian while Word reads little-endian. A width of 2048 is stored
        // as 00 00 08 00, read as 0x00080000 and swapped back to 0x00000800.
        auto be = [&](size_t at) { return __builtin_bswap32(Word(first, at)); };
        // A PNG opens with 8 signature bytes, then the length and type of its IHDR chunk, 4 bytes
        // each, which puts the width at 16 and the height at 20.
        EXPECT_LE(be(png + 16), 2048u);
        EXPECT_LE(be(png + 20), 2048u);
    }
}

TEST_F(GameBuilderTest, BrokenManifestsAreRefusedWithTheirMessage)
{
    // A map with two players, a sprite with a frame of another size, an 8-bit sound.
    std::string map = ReadText(std::string(TK_TEST_SOURCE_DIR) + "/assets/maps/building.txt");
    // The search begins after the first line break, so the first line stays as it is, and the
    // first '.' below it becomes a second 'P'. The map must have such a '.', as the result of find
    // is used as an index unchecked.
    map[map.find('.', map.find('\n') + 1)] = 'P';
    std::ofstream(m_dir / "two_players.txt") << map;
    fs::create_directories(m_dir / "hole");
    // Frame 0 is 8 x 8 and frame 1 is 10 x 8, with 4 bytes per pixel (256 and 320 bytes). The
    // first matches the size the manifest line declares, so the refusal has to name f_1.
    for (int k = 0; k < 2; ++k)
        WriteBytes(m_dir / "hole" / ("f_" + std::to_string(k) + ".png"),
                   GD_EncodePNG(8 + 2 * k, 8, std::vector<uint8_t>((8 + 2 * k) * 8 * 4, 255)));
    WriteBytes(m_dir / "eight_bit.wav", Wave(1, 8));
    // 16-bit like a good sound, so that the channel count is the sole thing wrong with it.
    WriteBytes(m_dir / "stereo.wav", Wave(2, 16));
    const std::string dir = m_dir.string();

    // `edit` turns the good manifest into the broken one, `message` is a part of the expected
    // refusal, and `what` labels the case when a check fails.
    struct SCase
    {
        const char* what;
        std::function<std::string(const std::string&)> edit;
        std::string message;
    };
    // Some edits capture `dir` by reference, so it has to outlive this list. Files made by this
    // test are named by their full path, the shipped ones by a path relative to the assets.
    const std::vector<SCase> cases = {
        {"unknown creation code",
         [](const std::string& m)
         { return Replace(m, "code=ovl_RoomCC_rm_language_574_Create", "code=ovl_RoomCC_rm_language_999_Create"); },
         "creation code 'ovl_RoomCC_rm_language_999_Create' is no compiled unit"},
        {"unknown room code",
         [](const std::string& m) { return Replace(m, "code=ovl_Room_rm_setup_Create", "code=ovl_Room_rm_x_Create"); },
         "room creation code 'ovl_Room_rm_x_Create' is no compiled unit"},
        {"missing PNG",
         [](const std::string& m)
         { return Replace(m, "files=sprites/spr_hole_*.png", "files=sprites/spr_gone_*.png"); },
         "cannot read image 'sprites/spr_gone_0.png'"},
        {"frames of different sizes",
         [&](const std::string& m)
         {
             // frames goes up to 2 along with the new pattern, to agree with the two files on
             // disk; otherwise the count could be what is refused instead of the size.
             return Replace(m, "size=8,8 frames=1 origin=4,4 collision=box files=sprites/spr_hole_*.png",
                            "size=8,8 frames=2 origin=4,4 collision=box files=" + dir + "/hole/f_*.png");
         },
         "/hole/f_1.png' is 10 x 8, not 8 x 8"},
        {"sprite 0 with 9 frames",
         [](const std::string& m)
         { return Replace(m, "sprite 0 spr_player size=40,40 frames=10", "sprite 0 spr_player size=40,40 frames=9"); },
         "sprite 0 'spr_player' has 9 frames; the game's code needs 10"},
        {"map with two players",
         [&](const std::string& m) { return Replace(m, "map=maps/building.txt", "map=" + dir + "/two_players.txt"); },
         "two_players.txt: 2 players, expected 1"},
        {"missing sound file",
         [](const std::string& m) { return Replace(m, "file=sounds/snd_pistol.wav", "file=sounds/snd_gone.wav"); },
         "cannot read sound file 'sounds/snd_gone.wav'"},
        {"sound file that is a folder",
         [&](const std::string& m) { return Replace(m, "file=sounds/snd_pistol.wav", "file=" + dir + "/hole"); },
         "cannot read sound file '" + dir + "/hole'"},
        {"8-bit sound",
         [&](const std::string& m)
         { return Replace(m, "file=sounds/snd_pistol.wav", "file=" + dir + "/eight_bit.wav"); },
         "is not 16-bit"},
        {"stereo sound",
         [&](const std::string& m) { return Replace(m, "file=sounds/snd_pistol.wav", "file=" + dir + "/stereo.wav"); },
         "is not mono"},
        {"parent cycle",
         [](const std::string& m)
         {
             // Giving object 9 the parent 1 closes a loop only while object 1 has object 9 among
             // its ancestors in the real manifest. Pick another pair if that changes.
             return Replace(m, "object 9 obj_enemy_parent sprite=-1 mask=-1 parent=-1",
                            "object 9 obj_enemy_parent sprite=-1 mask=-1 parent=1");
         },
         "parent cycle"},
        {"duplicate room index",
         [](const std::string& m) { return Replace(m, "room 14 rm_map_lab", "room 13 rm_map_lab"); },
         "room 13 already defined on line"},
        {"duplicate object name",
         [](const std::string& m) { return Replace(m, "object 30 obj_unused_30", "object 30 obj_player"); },
         "object name 'obj_player' used twice"},
        {"object with events in the table missing",
         [](const std::string& m) { return Replace(m, "object 30 obj_unused_30", "# object 30 obj_unused_30"); },
         "game/CodeTable.inc:"},
        {"collision with a missing object",
         [](const std::string& m) { return Replace(m, "object 3 obj_wall", "object 74 obj_wall"); },
         "ovl_Object_obj_player_Collision_3: collision with object 3, which the manifest lacks"},
        {"time line the table needs missing",
         [](const std::string& m) { return Replace(m, "timeline 1 tln_threeshot_enemy", "timeline 1 tln_other"); },
         "the manifest has no time line 'tln_threeshot_enemy'"},
        {"a font character without a glyph",
         [](const std::string& m)
         { return Replace(m, "size=9 bold=0 italic=0 chars=32-126", "size=9 bold=0 italic=0 chars=57344,32-126"); },
         "has no glyph for U+E000"},
        {"a line height that is no positive number",
         [](const std::string& m) { return Replace(m, "lineheight=23", "lineheight=0"); },
         "lineheight must be a positive number of pixels"},
        {"room order not 0-22",
         [](const std::string& m)
         {
             // The instance line moves along with its room. Left at room 22 it would name a room
             // that no earlier line defines, and that message would come in place of the one about
             // the order.
             return Replace(Replace(m, "room 22 rm_map_cave", "room 23 rm_map_cave"), "instance 22 obj_pause",
                            "instance 23 obj_pause");
         },
         "the room lines must give rooms 0 to 22 in order"},
    };
    // Each case starts again from the untouched m_manifest, so edits do not add up.
    for (const SCase& c : cases)
    {
        std::vector<std::string> errors;
        EXPECT_FALSE(Build(c.edit(m_manifest), errors)) << c.what;
        std::string all;
        for (const std::string& e : errors)
            all += e + "\n";
        // All messages are joined first, so the expected one may stand anywhere and further
        // messages are allowed.
        EXPECT_NE(all.find(c.message), std::string::npos) << c.what << ":\n" << all;
    }
    // The object that lacks names its unit's line of the table.
    std::vector<std::string> errors;
    Build(Replace(m_manifest, "object 30 obj_unused_30", "# object 30 obj_unused_30"), errors);
    ASSERT_FALSE(errors.empty());
    // The search text starts at the colon after the line number, so the test does not depend on
    // where the unit stands in the table.
    EXPECT_NE(errors[0].find(": ovl_Object_obj_unused_30_Create_0: the manifest has no object 'obj_unused_30'"),
              std::string::npos)
        << errors[0];
}

// Units of the table that name no known event, no room or no moment of the manifest.
TEST_F(GameBuilderTest, TableUnitsTheManifestCannotPlaceAreRefused)
{
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"ovl_Object_obj_player_Jump_0", "'Jump' is no known event"},
        {"ovl_Object_obj_player_Step", "not an object-event name (ovl_Object_<object>_<Event>_<n>)"},
        {"ovl_Room_rm_nowhere_Create", "the manifest has no room 'rm_nowhere'"},
        {"ovl_RoomCC_rm_nowhere_600_Create", "the manifest has no room 'rm_nowhere'"},
        {"Timeline_tln_threeshot_3", "time line 'tln_threeshot' has no moment 3"},
    };
    const std::vector<SGDUnit>& table = GD_GameUnits();
    for (const auto& [name, message] : cases)
    {
        // A copy, because the table from GD_GameUnits is shared and the added unit must not reach
        // the next case.
        std::vector<SGDUnit> units = table;
        // The kind follows from the start of the name; rfind with position 0 is a "starts with"
        // test. "ovl_RoomCC_rm_nowhere_600_Create" becomes an Instance, while
        // "ovl_Object_obj_player_Step" matches no earlier prefix and becomes an Event.
        const EGDUnitKind kind = name[0] == 'T'                      ? EGDUnitKind::Moment
                                 : name.rfind("ovl_RoomCC_", 0) == 0 ? EGDUnitKind::Instance
                                 : name.rfind("ovl_Room_", 0) == 0   ? EGDUnitKind::Room
                                                                     : EGDUnitKind::Event;
        // The new unit's index is its position at the end of the table. 999 is its line number,
        // which comes back in the expected message. The name's characters belong to `cases`, which
        // outlives `units`.
        units.push_back({static_cast<int32_t>(units.size()), name.c_str(), kind, 999});
        SGDBuildInput input = GameBuildFixture::RealInput();
        // The input holds a pointer, so `units` has to live until the build returns.
        input.units = &units;
        std::vector<uint8_t> image;
        std::vector<std::string> errors;
        EXPECT_FALSE(GD_BuildGame(input, image, errors)) << name;
        // Exactly one message: the units of the real table all find their place, and the added one
        // is reported once.
        ASSERT_EQ(errors.size(), 1u) << name;
        EXPECT_EQ(errors[0], "game/CodeTable.inc:999: " + name + ": " + message);
    }
}

TEST_F(GameBuilderTest, ManifestMessagesNameFileAndLine)
{
    SGDManifest m;
    std::vector<std::string> errors;
    // The comment and the blank line count as lines, so the sprite line is number 3.
    EXPECT_FALSE(GD_ParseManifest("# head\n\nsprite 0 a size=1,1 size=2,2\n", "x.manifest", m, errors));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "x.manifest:3: key 'size' given twice");
    // Cleared before each parse, so that at(0) cannot be a message from an earlier one.
    errors.clear();
    EXPECT_FALSE(GD_ParseManifest("object 0 a sprite=spr mask=-1 parent=-1 depth=0 visible=1 solid=0 persistent=0\n",
                                  "y", m, errors));
    EXPECT_EQ(errors.at(0), "y:1: no sprite named 'spr'");
    errors.clear();
    EXPECT_FALSE(GD_ParseManifest("thing 0 a\n", "y", m, errors));
    EXPECT_EQ(errors.at(0), "y:1: unknown kind 'thing'");
    errors.clear();
    EXPECT_FALSE(GD_ParseManifest("instance 0 obj x=1 y=2\n", "y", m, errors));
    EXPECT_EQ(errors.at(0), "y:1: instance of room 0, which no earlier line defines");

    // Quotes keep spaces and '#'; a '#' outside quotes ends the line even inside a word; names resolve to indices.
    errors.clear();
    ASSERT_TRUE(GD_ParseManifest("font 2 f file=a.ttf face=\"Big # Face\" size=9 bold=0 italic=0 chars=65#x\n"
                                 "sprite 4 spr size=1,1 frames=1 origin=0,0 collision=box files=s_*.png\n"
                                 "object 1 o sprite=spr mask=4 parent=-1 depth=-3 visible=1 solid=0 persistent=1\n"
                                 "room 0 r size=1,1 speed=60 colour=0x0000FF showcolour=1 persistent=0 view0=0,0,1,1 "
                                 "port0=0,0,1,1\ninstance 0 o x=1 y=2 # comment\n",
                                 "z", m, errors))
        << errors.at(0);
    // Entries are looked up by the index on their line, not by position: this is the only font,
    // yet it is found at 2. The quotes themselves are not part of the value.
    EXPECT_EQ(m.Of("font").at(2).Text("face"), "Big # Face");
    EXPECT_EQ(m.Of("font").at(2).Text("chars"), "65");
    // The name 'spr' has been replaced by the index of that sprite, kept as text.
    EXPECT_EQ(m.Of("object").at(1).Text("sprite"), "4");
    EXPECT_EQ(m.instances.at(0).objectIndex, 1);
    int64_t colour = 0;
    EXPECT_TRUE(GD_ManifestInt(m.Of("room").at(0).Text("colour"), colour));
    EXPECT_EQ(colour, 0xFF);
    std::vector<uint16_t> chars;
    ASSERT_TRUE(GD_ManifestChars("65-67,32,66", chars));
    // The result is sorted and free of duplicates: 66 is both inside 65-67 and listed alone, and
    // appears once.
    EXPECT_EQ(chars, (std::vector<uint16_t>{32, 65, 66, 67}));
    // A range that runs backwards is refused, not swapped.
    EXPECT_FALSE(GD_ManifestChars("67-65", chars));
}

TEST_F(GameBuilderTest, ProgramRefusesWithoutLeavingAnOutputFile)
{
    const fs::path program = fs::path(TK_TEST_BUILD_DIR) / "tk_build_game";
    ASSERT_TRUE(fs::exists(program));
    const fs::path manifest = m_dir / "broken.manifest", out = m_dir / "game.ios", log = m_dir / "log.txt";
    std::ofstream(manifest) << Replace(m_manifest, "file=sounds/snd_pistol.wav", "file=sounds/snd_gone.wav");
    // An output file already exists before the run, so the check below shows that a refusal
    // removes an old build, not just that it writes no new one.
    std::ofstream(out) << "an earlier build";
    const std::string assets = std::string(TK_TEST_BUILD_DIR) + "/assets";
    // Single quotes let the paths contain spaces, though not a single quote. The messages go to
    // stderr, which is sent to the log file.
    const std::string command = "'" + program.string() + "' '" + manifest.string() + "' '" + assets + "' '" +
                                out.string() + "' 2>'" + log.string() + "'";
    const int status = std::system(command.c_str());
    // std::system returns a wait status, and WEXITSTATUS means something only when the process
    // ended by itself rather than by a signal.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_FALSE(fs::exists(out));
    EXPECT_FALSE(fs::exists(out.string() + ".tmp"));
    EXPECT_NE(ReadText(log.string()).find(manifest.string() + ":"), std::string::npos) << ReadText(log.string());
    EXPECT_NE(ReadText(log.string()).find("cannot read sound file 'sounds/snd_gone.wav'"), std::string::npos);

    // --check on the real manifest succeeds and writes nothing.
    const std::string check = "'" + program.string() + "' --check '" + GameBuildFixture::RealInput().manifestPath +
                              "' '" + assets + "' 2>'" + log.string() + "'";
    EXPECT_EQ(std::system(check.c_str()), 0) << ReadText(log.string());
    // The refused run above removed this file, so if it were here now, the check run would have
    // written it.
    EXPECT_FALSE(fs::exists(out));
}

TEST(ImagePacker, BordersRepeatTheEdgesAndOrderIsFixed)
{
    // A 2 x 1 image (red, green) and a 1 x 3 image (blue rows).
    SGDPackImage a{2, 2, 1, {255, 0, 0, 255, 0, 255, 0, 255}};
    SGDPackImage b{1, 1, 3, {0, 0, 255, 255, 0, 0, 200, 255, 0, 0, 100, 255}};
    std::vector<SGDPackPlace> places, again;
    std::vector<SGDPackPage> pages, pagesAgain;
    std::string error;
    ASSERT_TRUE(GD_PackImages({a, b}, places, pages, error));
    // The same images in the opposite order must fill the page with the same pixels, so the layout
    // cannot depend on the order of the input.
    ASSERT_TRUE(GD_PackImages({b, a}, again, pagesAgain, error));
    EXPECT_TRUE(pages[0].rgba == pagesAgain[0].rgba);
    ASSERT_EQ(pages.size(), 1u);
    const SGDPackPage& page = pages[0];
    // Word reads the four RGBA bytes little-endian, so a pixel appears as 0xAABBGGRR: opaque red
    // is 0xFF0000FF and opaque blue 0xFFFF0000.
    auto pixel = [&](int x, int y) { return Word(page.rgba, (static_cast<size_t>(y) * page.width + x) * 4); };
    // The taller image comes first; 2 px of border on every side.
    EXPECT_EQ(places[1].x, 2);
    EXPECT_EQ(places[1].y, 2);
    // The left border of `b`, its one pixel of width, its right border, then the left border of
    // `a`: x = 7.
    EXPECT_EQ(places[0].x, 2 + 1 + 2 + 2);
    const int ax = places[0].x, ay = places[0].y;
    EXPECT_EQ(pixel(ax - 2, ay - 2), 0xFF0000FFu); // corner: red
    // `a` covers x offsets 0 and 1 and y offset 0, so (3, 2) is the outermost border pixel at the
    // bottom right and repeats the last pixel, green.
    EXPECT_EQ(pixel(ax + 3, ay + 2), 0xFF00FF00u); // right and below: green
    EXPECT_EQ(pixel(places[1].x, places[1].y - 1), 0xFFFF0000u);
    // `b` has rows 0 to 2, so row 4 is the outer border row below. It repeats the last row, whose
    // blue value of 100 is 0x64.
    EXPECT_EQ(pixel(places[1].x + 2, places[1].y + 4), 0xFF640000u); // below the last row
    // An image that cannot fit a page is refused.
    SGDPackImage huge{3, 2046, 1, std::vector<uint8_t>(2046 * 4, 0)};
    // This call is given `pages` again, so `page` and `pixel`, which refer into it, must not be
    // used after it.
    EXPECT_FALSE(GD_PackImages({huge}, places, pages, error));
    EXPECT_NE(error.find("2046 x 1"), std::string::npos);
}

// The audio group chunk: a count, an offset per group and each group's name (its reader belongs to the audio engine).
TEST(AudioGroupWriter, CountOffsetsAndNames)
{
    CGameDataWriter writer;
    GD_WriteAgrp(writer, {std::string("audiogroup_default"), std::nullopt});
    const std::vector<uint8_t> image = writer.Build();
    const size_t agrp = GameBuildFixture::Chunk(image, "AGRP");
    // Chunk gives 0 for a tag it does not find; without this check the reads below would start at
    // the head of the file.
    ASSERT_NE(agrp, 0u);
    EXPECT_EQ(Word(image, agrp), 2u);
    const uint32_t first = Word(image, agrp + 4), second = Word(image, agrp + 8);
    // Three steps: the offset table gives the group's entry, the entry's word gives the file
    // offset of the name, and the characters there end with a zero byte.
    EXPECT_STREQ(reinterpret_cast<const char*>(image.data() + Word(image, first)), "audiogroup_default");
    EXPECT_EQ(Word(image, Word(image, first) - 4), 18u); // the pooled string's length word
    // A group without a name still has an entry of its own, which keeps the numbering of the
    // groups intact; just the name offset inside it is 0.
    ASSERT_NE(second, 0u);
    EXPECT_EQ(Word(image, second), 0u); // a group without a name
}
