/*
 * Runs the Python asset tools as child processes and judges them by exit code and printed text.
 * Good input, the project's own manifest and maps or small ones written here, must give exit code
 * 0, and broken input must give 1 together with the expected message. Text made here goes into a
 * temporary folder that disappears with the test, and the tools get its path. Because messages are
 * compared as substrings, rewording one in a tool breaks the test that expects it.
 */
#include "AssetTools.h"
#include "support/LittleEndian.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace
{
// The project's real manifest, so adding or removing a resource there also changes the totals
// expected in the tests below.
const std::string kManifest = Assets_Source("assets/game.manifest");

std::string ReadFile(const fs::path& path)
{
    // Binary mode keeps the bytes unchanged, since the result is used to compare images and
    // sounds.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Every regular file below `folder`, as paths relative to it.
std::vector<fs::path> FilesBelow(const fs::path& folder)
{
    std::vector<fs::path> out;
    for (const auto& e : fs::recursive_directory_iterator(folder))
        if (e.is_regular_file()) out.push_back(fs::relative(e.path(), folder));
    // Directory iteration has no defined order, so the paths are sorted; two folders with the same
    // content then give equal lists.
    std::sort(out.begin(), out.end());
    return out;
}

// A WAVE file of `count` zero samples, PCM 16-bit mono 22050 Hz.
std::string SilentWave(uint32_t count)
{
    const auto u32 = Test_U32Bytes;
    const auto u16 = Test_U16Bytes;
    // The RIFF size leaves out its own first 8 bytes: 4 for "WAVE", 24 for the format chunk and 8
    // for the data header make 36, plus 2 bytes per sample. A count of 22050 gives 44100 data
    // bytes, which is one second.
    return "RIFF" + u32(36 + count * 2) + "WAVEfmt " + u32(16) + u16(1) + u16(1) + u32(22050) + u32(44100) + u16(2) +
           u16(16) + "data" + u32(count * 2) + std::string(count * 2, '\0');
}
} // namespace

TEST(AssetManifest, CoversTheObjectsRoomsAndResourcesTheGameNeeds)
{
    // Without --assets the checker gets the manifest alone, so this part needs no generated files.
    SToolRun run = Assets_RunPython("tests/Assets/check_assets.py", {"--manifest", kManifest});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    run = Assets_RunPython("tools/assets/manifest.py", {kManifest});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("33 sprites, 14 backgrounds, 6 fonts, 40 sounds, 1 shaders, 2 timelines, 73 objects, "
                              "23 rooms"),
              std::string::npos)
        << run.output;
}

TEST(AssetManifest, ReaderNamesTheFileAndLineOfEachFault)
{
    // The sprite and room lines end in a line break but the object line does not, so a case can
    // add further keys to it before ending it.
    const std::string sprite = "sprite 0 spr_a size=8,8 frames=1 origin=0,0 collision=box files=a_*.png\n";
    const std::string object = "object 0 obj_a sprite=spr_a mask=-1 parent=-1 depth=0 visible=1 solid=0";
    const std::string room = "room 0 rm_a size=8,8 speed=60 colour=0 showcolour=1 persistent=0 view0=0,0,8,8 "
                             "port0=0,0,8,8\n";
    struct SCase
    {
        // The message starts with the line number because it is joined to the file's path below,
        // giving "broken.manifest:2: ..." as the end of the path and the start of the fault.
        std::string text, message;
    } cases[] = {
        {sprite + sprite, ":2: sprite 0 already defined on line 1"},
        {"# comment\n\nbogus 1 x\n", ":3: unknown kind 'bogus'"},
        {sprite + object + "\n", ":2: object lacks 'persistent'"},
        {object + " persistent=0\n", ":1: no sprite named 'spr_a'"},
        {sprite + object + " persistent=0 depth=3\n", ":2: key 'depth' given twice"},
        {room + "instance 1 obj_a x=0 y=0\n", ":2: instance of room 1, which no earlier line defines"},
        {room + "instance 0 obj_none x=0 y=0\n", ":2: no object named 'obj_none'"},
        {"font 0 f file=a.ttf face=\"DejaVu Sans size=9 bold=0 italic=0 chars=32\n", ":1: No closing quotation"},
        {"sound x snd_a file=a.wav group=0 volume=1\n", ":1: bad index 'x'"},
    };
    CTempFolder folder;
    for (const SCase& c : cases)
    {
        // The same name is used for every case, so each text replaces the one before it.
        const std::string path = folder.Write("broken.manifest", c.text);
        SToolRun run = Assets_RunPython("tools/assets/manifest.py", {path});
        EXPECT_EQ(run.exitCode, 1) << c.text;
        EXPECT_NE(run.output.find(path + c.message), std::string::npos) << c.text << "\n" << run.output;
    }

    // Quoted values keep their spaces, comments end lines, and references resolve by name or index.
    const std::string good = sprite + room + object + " persistent=0  # the only object\n" +
                             "instance 0 0 x=1 y=2\nfont 3 fnt file=a.ttf face=\"DejaVu Sans\" size=9 bold=0 "
                             "italic=0 chars=32-126,161\n";
    SToolRun run = Assets_RunPython("tools/assets/manifest.py", {"--fonts", folder.Write("good.manifest", good)});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    // A find from the end limited to position 0 tests a prefix: the output must begin with font 3,
    // its file, its size 9 and the range 32-126 written out as single codes.
    EXPECT_EQ(run.output.rfind("3\ta.ttf\t9\t32,33,", 0), 0u) << run.output;
    // The range includes its end, 126, and the single code 161 closes the line.
    EXPECT_NE(run.output.find(",126,161\n"), std::string::npos) << run.output;
}

TEST(AssetGenerators, WriteEveryResourceOfTheManifestTheSameWayTwice)
{
    CTempFolder folder;
    const std::string first = folder.Sub("first"), second = folder.Sub("second");
    SToolRun run =
        Assets_RunPython("tools/assets/generate.py", {"--manifest", kManifest, "--out", first, "--jobs", "2"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    run = Assets_RunPython("tests/Assets/check_assets.py", {"--manifest", kManifest, "--assets", first});
    EXPECT_EQ(run.exitCode, 0) << run.output;

    // Fixed seeds and no time stamps: a second run writes the same bytes.
    run = Assets_RunPython("tools/assets/generate.py", {"--manifest", kManifest, "--out", second, "--jobs", "2"});
    // This must stop the test on failure, as listing a folder that was never made would throw.
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const std::vector<fs::path> files = FilesBelow(first);
    EXPECT_EQ(files.size(), 115u + 14u + 40u + 10u + 2u); // frames, backgrounds, sounds, maps, shader sources
    // The names must agree before the contents are compared, because the loop opens each path of
    // the first list in both folders.
    ASSERT_EQ(files, FilesBelow(second));
    for (const fs::path& f : files)
        EXPECT_EQ(ReadFile(fs::path(first) / f), ReadFile(fs::path(second) / f)) << f;

    // The checker notices a frame of the wrong size, a missing sound, a silent one and a wrong length.
    fs::copy_file(fs::path(first) / "sprites/spr_bullet_0.png", fs::path(first) / "sprites/spr_player_3.png",
                  fs::copy_options::overwrite_existing);
    // The damage is done to the first folder after the comparison above, which needs it intact.
    fs::remove(fs::path(first) / "sounds/snd_pistol.wav");
    folder.Write("first/sounds/snd_zm3.wav", SilentWave(22050));
    // The music lasts 24 seconds, far beyond the 0.3 to 0.8 allowed for this sound.
    fs::copy_file(fs::path(first) / "sounds/snd_music.wav", fs::path(first) / "sounds/snd_minigun_start.wav",
                  fs::copy_options::overwrite_existing);
    run = Assets_RunPython("tests/Assets/check_assets.py", {"--manifest", kManifest, "--assets", first});
    EXPECT_EQ(run.exitCode, 1);
    // One run has to report all four faults, so the checker may not stop at the first.
    for (const char* expected :
         {"sprite 0 frame 3: 8 x 4, the manifest says 40 x 40", "sound 16: sounds/snd_pistol.wav is missing",
          "sound 34 (snd_zm3): silent", "sound 18 (snd_minigun_start): 24.00 s, expected 0.3 to 0.8 s"})
        EXPECT_NE(run.output.find(expected), std::string::npos) << expected << "\n" << run.output;
}

TEST(AssetMaps, TheTenMapsFollowTheRules)
{
    std::vector<std::string> maps;
    for (const auto& e : fs::directory_iterator(Assets_Source("assets/maps")))
        maps.push_back(e.path().string());
    // Every entry of the folder is counted, so an extra file of another kind there fails this too.
    ASSERT_EQ(maps.size(), 10u);
    SToolRun run = Assets_RunPython("tests/Assets/check_maps.py", maps);
    EXPECT_EQ(run.exitCode, 0) << run.output;
}

TEST(AssetMaps, BrokenMapsAreRefusedWithTheRuleTheyBreak)
{
    // A valid map; each case changes one thing.
    const std::vector<std::string> rows = {"####################", "#..P..............1#", "#..................#",
                                           "#..................#", "#.....####.........#", "#.....####.........#",
                                           "#..................#", "#..3.........4.....#", "#..................#",
                                           "#........##........#", "#........##........#", "#..5...........6...#",
                                           "#..................#", "#2.................#", "####################"};
    // The title line carries the name and the theme, separated by a bar, and the grid follows it.
    auto text = [](std::vector<std::string> r, const std::string& title = "Test | building")
    {
        std::string out = title + "\n";
        for (const std::string& row : r)
            out += row + "\n";
        return out;
    };
    // Replaces one row in a copy, leaving the valid map intact for the next case. Rows count from
    // 0 without the title, as in the checker's messages: a gap made in row 6 is reported at row 6.
    auto with = [&](int row, const std::string& line)
    {
        std::vector<std::string> r = rows;
        r[row] = line;
        return text(r);
    };
    struct SCase
    {
        // An empty message marks the valid map: exit code 0 is then expected, and searching for an
        // empty text always succeeds.
        std::string text, message;
    } cases[] = {
        {text(rows), ""},
        {text(rows, "Test | moon"), "unknown theme 'moon'"},
        {with(6, "...................#"), "border open at row 6"},
        {with(8, "#.........P........#"), "2 players, expected 1"},
        {with(2, "#..#...............#"), "the two cells below the player are not free floor"},
        {with(11, "#..5...............#"), "5 soldiers, expected 6 to 8"},
        {with(11, "#..5...........7...#"), "soldiers must be numbered 1..n once each, found 123457"},
        {with(1, "#..P1..............#"), "soldier 1 starts within 6 cells of the player"},
        {with(9, "####################"), "floor cells cannot be reached"},
        {with(9, "#........#.#.......#"), "passage narrower than 2 cells at column 10, row 9"},
        {with(6, "#.........#........#"), "walls touch only at a corner at column 10, row 6"},
    };
    CTempFolder folder;
    for (const SCase& c : cases)
    {
        SToolRun run = Assets_RunPython("tests/Assets/check_maps.py", {folder.Write("map.txt", c.text)});
        EXPECT_EQ(run.exitCode, c.message.empty() ? 0 : 1) << c.text << run.output;
        EXPECT_NE(run.output.find(c.message), std::string::npos) << c.text << "\n" << run.output;
    }
}
