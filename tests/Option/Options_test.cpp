// The option chunk in both layouts, the defaults a main pass starts from, and the "Mac" section of the options file.
#include "Files/Option/Options.h"
#include "Files/Option/OptionsIni.h"
#include "Files/Base/IniFile.h"
#include "Files/IO/Mac/LoadSave.h"
#include "Files/Runner/CommandLine.h"
#include "Files/Runner/HeaderChunk.h"
#include "Files/Shell/Shell.h"
#include "gamedata/OptionWriter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
// A built image with its OPTN chunk located; the image lives in an exactly sized heap block.
class COptionImage
{
public:
    // Builds a whole container in memory and copies it to a malloc block of exactly its length, so
    // the image has no spare bytes behind it. The chunk's size field sits at offset 12 and is kept
    // for Load.
    explicit COptionImage(const SGDOptions& options)
    {
        CGameDataWriter writer;
        GD_WriteOptions(writer, options);
        const auto bytes = writer.Build();
        m_size = bytes.size();
        m_data = static_cast<uint8_t*>(std::malloc(m_size));
        std::memcpy(m_data, bytes.data(), m_size);
        // The first chunk follows the container header.
        std::memcpy(&m_chunkSize, m_data + 12, 4);
    }
    ~COptionImage() { std::free(m_data); }
    // The object owns the malloc block and frees it in its destructor. A copy would hold the same
    // pointer and free it a second time.
    COptionImage(const COptionImage&) = delete;
    COptionImage& operator=(const COptionImage&) = delete;

    // The body starts straight after the four-byte size field: 12 + 4 = 16.
    uint8_t* Chunk() const { return m_data + 16; }
    // A size of 0 stands for the size stored in the image; any other value replaces it, so
    // Load(40) presents the same chunk as if it were cut after 40 bytes. The image's start and
    // length go along with it. The results land in globals, which is why the method can be const.
    bool Load(uint32_t size = 0) const { return Options_LoadChunk(Chunk(), size ? size : m_chunkSize, m_data, m_size); }

private:
    uint8_t* m_data;
    size_t m_size;
    uint32_t m_chunkSize = 0;
};

// The loader writes to globals, so each test has to start from known values and leave known values
// behind. g_bOptionFullScreen is not among those reset here; the cases that compare every switch
// clear it themselves.
class OptionsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // These globals are inputs to a load or values a test may have changed, and they are set
        // by hand beside the call to Options_SetDefaults.
        g_bNewFormatData = false;
        g_bInAWindow = false;
        g_bOptionNewAudio = false;
        g_SleepMargin = 10;
        Options_SetDefaults();
    }
    void TearDown() override
    {
        g_bNewFormatData = false;
        g_SleepMargin = 10;
        Options_SetDefaults();
        g_bOptionNewAudio = false;
    }
};

// Copies the names into strings so that they compare by content, not by pointer. The loop stops at
// g_OptionConstantCount, so comparing the result checks the count and the order together.
std::vector<std::string> ConstantNames()
{
    std::vector<std::string> names;
    for (int i = 0; i < g_OptionConstantCount; ++i)
        names.push_back(g_OptionConstantNames[i]);
    return names;
}
} // namespace

TEST_F(OptionsTest, DefaultsAndNoErrorsUndone)
{
    // The switches are first moved away from their defaults; otherwise the checks after
    // Options_SetDefaults would pass even if it did nothing to them.
    g_bShowErrors = false; // as -noerrors leaves it
    g_bAbortOnAllErrors = true;
    g_bOptionShowCursor = false;
    SpatialIndexEnabled = RoundedCollisionBoxes = true;
    Options_SetDefaults();
    EXPECT_TRUE(g_bShowErrors);
    EXPECT_TRUE(g_bOptionShowCursor);
    EXPECT_EQ(g_OptionWindowColour, 0xFFFFFFu);
    EXPECT_FALSE(g_bOptionSetDisplayMode);
    EXPECT_FALSE(g_bAbortOnAllErrors);
    EXPECT_FALSE(g_bUnsetVariablesAsValue);
    EXPECT_FALSE(SpatialIndexEnabled);
    EXPECT_FALSE(RoundedCollisionBoxes);
    EXPECT_EQ(g_OptionConstantCount, 0);
}

TEST_F(OptionsTest, NewFormatFlags)
{
    SGDOptions o;
    // The cursor flag is left out although the defaults have the cursor on, so the load has to
    // switch it off. The rounded box flag is left out too, to show that it does not follow the
    // spatial index flag.
    o.flags = kOptionFlagNewAudio | kOptionFlagSetDisplayMode | kOptionFlagAbortOnAllErrors | kOptionFlagUnsetAsValue |
              kOptionFlagSpatialIndex | kOptionFlagFullScreen; // show cursor clear
    o.windowColour = 0x123456;
    COptionImage image(o);
    ASSERT_TRUE(image.Load());
    EXPECT_TRUE(g_bOptionNewAudio);
    EXPECT_TRUE(Options_UseNewAudio());
    EXPECT_FALSE(g_bOptionShowCursor);
    EXPECT_TRUE(g_bOptionSetDisplayMode);
    EXPECT_TRUE(g_bAbortOnAllErrors);
    EXPECT_TRUE(g_bUnsetVariablesAsValue);
    EXPECT_TRUE(SpatialIndexEnabled);
    EXPECT_FALSE(RoundedCollisionBoxes);
    EXPECT_TRUE(g_bOptionFullScreen);
    EXPECT_EQ(g_OptionWindowColour, 0x123456u);

    // The same image, with its full screen flag still set, is loaded again. Running in a window
    // overrides that flag, so the switch must go from true to false.
    g_bInAWindow = true;
    ASSERT_TRUE(image.Load());
    EXPECT_FALSE(g_bOptionFullScreen);
    g_bInAWindow = false;
}

// The switches the option chunk sets, in one record so that a case can name the one it expects.
struct SOptionSwitches
{
    // Everything starts as false, so a table row needs to name only the switch it expects to be
    // on.
    bool fullScreen = false, newAudio = false, showCursor = false, setDisplayMode = false;
    bool abortOnAllErrors = false, unsetAsValue = false, spatialIndex = false, roundedBoxes = false;
    // The defaulted comparison covers all eight members, so a switch that is on by mistake fails a
    // case just as a missing one does.
    bool operator==(const SOptionSwitches&) const = default;
};

// Lets a failed EXPECT_EQ print the record as eight digits in member order; with only newAudio set
// it reads 01000000.
std::ostream& operator<<(std::ostream& out, const SOptionSwitches& s)
{
    return out << s.fullScreen << s.newAudio << s.showCursor << s.setDisplayMode << s.abortOnAllErrors << s.unsetAsValue
               << s.spatialIndex << s.roundedBoxes;
}

// The values are matched to the members by position. All are bool, so two swapped entries would
// still compile and report the wrong switch.
SOptionSwitches CurrentSwitches()
{
    return {g_bOptionFullScreen, g_bOptionNewAudio,        g_bOptionShowCursor, g_bOptionSetDisplayMode,
            g_bAbortOnAllErrors, g_bUnsetVariablesAsValue, SpatialIndexEnabled, RoundedCollisionBoxes};
}

// Each flag bit of the new layout, and each field of the old one, sets its own switch and no other.
TEST_F(OptionsTest, EachFlagSetsOnlyItsOwnSwitch)
{
    // Options_SetDefaults is not called between these cases, so a load must also clear what the
    // previous one set. The first row, with no flags, expects even the cursor to be off, although
    // it is on by default.
    const struct
    {
        uint64_t flag;
        SOptionSwitches expected;
    } flags[] = {
        {0, {}},
        {kOptionFlagFullScreen, {.fullScreen = true}},
        {kOptionFlagNewAudio, {.newAudio = true}},
        {kOptionFlagShowCursor, {.showCursor = true}},
        {kOptionFlagSetDisplayMode, {.setDisplayMode = true}},
        {kOptionFlagAbortOnAllErrors, {.abortOnAllErrors = true}},
        {kOptionFlagUnsetAsValue, {.unsetAsValue = true}},
        {kOptionFlagSpatialIndex, {.spatialIndex = true}},
        {kOptionFlagRoundedBoxes, {.roundedBoxes = true}},
    };
    for (const auto& c : flags)
    {
        SCOPED_TRACE(testing::Message() << "flag " << std::hex << c.flag);
        g_bOptionFullScreen = false;
        SGDOptions o;
        o.flags = c.flag;
        COptionImage image(o);
        ASSERT_TRUE(image.Load());
        EXPECT_EQ(CurrentSwitches(), c.expected);
    }

    // The old layout has a field for each switch instead of flag bits, so each row carries a small
    // function that sets one field. The index switches have no row because this layout does not
    // touch them.
    const struct
    {
        void (*set)(SGDOptions&);
        SOptionSwitches expected;
    } fields[] = {
        {[](SGDOptions&) {}, {}},
        {[](SGDOptions& o) { o.fullScreen = true; }, {.fullScreen = true}},
        {[](SGDOptions& o) { o.newAudio = true; }, {.newAudio = true}},
        {[](SGDOptions& o) { o.showCursor = true; }, {.showCursor = true}},
        {[](SGDOptions& o) { o.setDisplayMode = true; }, {.setDisplayMode = true}},
        {[](SGDOptions& o) { o.abortOnAllErrors = true; }, {.abortOnAllErrors = true}},
        {[](SGDOptions& o) { o.unsetAsValue = true; }, {.unsetAsValue = true}},
    };
    for (size_t i = 0; i < std::size(fields); ++i)
    {
        SCOPED_TRACE(testing::Message() << "old field " << i);
        // The old layout keeps the index switches as they were.
        Options_SetDefaults();
        g_bOptionFullScreen = false;
        SGDOptions o;
        o.newFormat = false;
        // Cleared first, so that the cursor can come on only through the row that sets it.
        o.showCursor = false;
        fields[i].set(o);
        COptionImage image(o);
        ASSERT_TRUE(image.Load());
        EXPECT_EQ(CurrentSwitches(), fields[i].expected);
    }
}

// With the runner-version flag both index switches are on whatever the flags say; the old layout never sets them.
TEST_F(OptionsTest, RunnerVersionForcesIndexSwitchesInNewFormatOnly)
{
    // Must be set before the load, since the loader looks at it while it applies the flags.
    g_bNewFormatData = true;
    COptionImage fresh(SGDOptions{});
    ASSERT_TRUE(fresh.Load());
    EXPECT_TRUE(SpatialIndexEnabled);
    EXPECT_TRUE(RoundedCollisionBoxes);

    // The first load turned both index switches on, so they are put back before the old layout is
    // tried. g_bNewFormatData stays true, which means the false results below come from the layout
    // alone.
    Options_SetDefaults();
    SGDOptions old;
    old.newFormat = false;
    COptionImage oldImage(old);
    ASSERT_TRUE(oldImage.Load());
    EXPECT_FALSE(SpatialIndexEnabled);
    EXPECT_FALSE(RoundedCollisionBoxes);
}

TEST_F(OptionsTest, UnknownVersionLeavesDefaults)
{
    SGDOptions o;
    // An unknown version is not an error: the load still returns true but takes nothing from the
    // chunk. Each value given here differs from the one in force, so any field that was read after
    // all would show up below.
    o.version = 3;
    o.flags = kOptionFlagNewAudio | kOptionFlagAbortOnAllErrors;
    o.windowColour = 0;
    o.constants = {{"@@SleepMargin", "3"}, {"A", "1"}};
    COptionImage image(o);
    EXPECT_TRUE(image.Load());
    EXPECT_FALSE(g_bOptionNewAudio);
    EXPECT_FALSE(g_bAbortOnAllErrors);
    EXPECT_TRUE(g_bOptionShowCursor);
    EXPECT_EQ(g_OptionWindowColour, 0xFFFFFFu);
    EXPECT_EQ(g_SleepMargin, 10);
    EXPECT_EQ(g_OptionConstantCount, 0);
}

TEST_F(OptionsTest, OldFormatFields)
{
    // Each value differs from what SetUp leaves, for example a hidden cursor against the default
    // of a shown one, so a field that was skipped would fail its check.
    SGDOptions o;
    o.newFormat = false;
    o.newAudio = true;
    o.showCursor = false;
    o.windowColour = 0xABCDEF;
    o.setDisplayMode = true;
    o.abortOnAllErrors = true;
    o.unsetAsValue = true;
    o.constants = {{"Old", "x"}};
    COptionImage image(o);
    ASSERT_TRUE(image.Load());
    EXPECT_TRUE(g_bOptionNewAudio);
    EXPECT_FALSE(g_bOptionShowCursor);
    EXPECT_EQ(g_OptionWindowColour, 0xABCDEFu);
    EXPECT_TRUE(g_bOptionSetDisplayMode);
    EXPECT_TRUE(g_bAbortOnAllErrors);
    EXPECT_TRUE(g_bUnsetVariablesAsValue);
    EXPECT_EQ(ConstantNames(), std::vector<std::string>{"Old"});
}

// The special entries set their values, leave the arrays and lower the count; the rest keep file order.
TEST_F(OptionsTest, SpecialConstantsAndVersions)
{
    g_SleepMargin = 25; // as -sleepmargin 25 leaves it
    SGDOptions o;
    // Six entries go in and the two that begin with @@ are taken out, leaving four. The version
    // entries set their numbers but stay in the list.
    o.constants = {{"First", "a"},         {"@@SleepMargin", "4"}, {"VersionMajor", "3"}, {"@@DrawColour", "0x00FF80"},
                   {"VersionMinor", "12"}, {"Last", "z"}};
    COptionImage image(o);
    ASSERT_TRUE(image.Load());
    // The value from the chunk replaces the 25 that was there before the load.
    EXPECT_EQ(g_SleepMargin, 4);
    EXPECT_EQ(g_OptionDrawColour, 0x00FF80u);
    // The single @@DrawColour entry sets both the draw colour and the game start colour.
    EXPECT_EQ(g_OptionGameStartColour, 0x00FF80u);
    EXPECT_EQ(g_OptionVersionMajor, 3);
    EXPECT_EQ(g_OptionVersionMinor, 12);
    EXPECT_EQ(ConstantNames(), (std::vector<std::string>{"First", "VersionMajor", "VersionMinor", "Last"}));
    // Last was entry 5 and is now entry 3. Finding its value there shows that the values move up
    // together with the names.
    EXPECT_STREQ(g_OptionConstantValues[3], "z");
}

// The text follows the C prefix rules: 0x means hexadecimal, a leading 0 means octal and anything
// else is decimal, so "010" gives 8 and "10" gives 10.
TEST_F(OptionsTest, DrawColourBases)
{
    const struct
    {
        const char* text;
        uint32_t value;
    } cases[] = {{"0x10", 16}, {"010", 8}, {"10", 10}, {"16777215", 0xFFFFFF}};
    for (const auto& c : cases)
    {
        SGDOptions o;
        o.constants = {{"@@DrawColour", c.text}};
        COptionImage image(o);
        ASSERT_TRUE(image.Load());
        EXPECT_EQ(g_OptionDrawColour, c.value) << c.text;
        EXPECT_EQ(g_OptionConstantCount, 0);
    }
}

// A chunk that is cut short, claims a negative or oversized constant count, or points outside the image is refused
// and changes nothing.
TEST_F(OptionsTest, MalformedChunksChangeNothing)
{
    SGDOptions o;
    o.flags = kOptionFlagAbortOnAllErrors;
    o.constants = {{"A", "1"}};
    {
        COptionImage image(o);
        // Only 40 bytes are offered, so the constant count at offset 60 already lies beyond the
        // end.
        EXPECT_FALSE(image.Load(40));
        // Read as a signed number this is -2147483648, so a check against an upper limit alone
        // would let it through.
        uint32_t count = 0x80000000u;
        std::memcpy(image.Chunk() + 60, &count, 4);
        EXPECT_FALSE(image.Load());
        // The chunk holds a single constant, so a count of 2 claims an entry that is not there.
        count = 2;
        std::memcpy(image.Chunk() + 60, &count, 4);
        EXPECT_FALSE(image.Load());
    }
    {
        // A fresh image is needed because the count in the first one has been overwritten.
        COptionImage image(o);
        const uint32_t outside = 0x7FFFFFF0u;
        // The word at 68 belongs to the entry of the only constant, which comes after the count at
        // 60. It now points far beyond the end of the image.
        std::memcpy(image.Chunk() + 68, &outside, 4);
        EXPECT_FALSE(image.Load());
    }
    // The flags in these chunks are intact. This would be true if a loader applied them before it
    // had checked the constants.
    EXPECT_FALSE(g_bAbortOnAllErrors);
    EXPECT_EQ(g_OptionConstantCount, 0);
}

TEST(OptionsIni, IniTextQuotesAndLimit)
{
    char out[kOptionsIniTextCapacity];
    Options_IniText("\"My Game\"", out, sizeof(out));
    EXPECT_STREQ(out, "My Game");
    Options_IniText("Plain", out, sizeof(out));
    EXPECT_STREQ(out, "Plain");
    // A lone quote is both the first and the last character, and the result must be an empty
    // string.
    Options_IniText("\"", out, sizeof(out));
    EXPECT_STREQ(out, "");
    // 2000 characters are more than the buffer takes, so the text is cut to the capacity less one,
    // which leaves room for the closing zero.
    const std::string longText(2000, 'n');
    Options_IniText(longText.c_str(), out, sizeof(out));
    EXPECT_EQ(std::strlen(out), size_t(kOptionsIniTextCapacity - 1));
}

TEST(OptionsIni, MacSectionKeys)
{
    g_bOrientLandscapeFlipped = true; // absent: keeps its value
    g_bTrace = false;
    g_bDebugMode = false;
    IniFile ini(nullptr, false);
    // The MajorVersion of 9 under [Other] must not be picked up. The switches accept words as well
    // as numbers: True, 3 and 1 turn one on, False turns it off.
    ASSERT_TRUE(
        ini.OpenText("[Other]\nMajorVersion=9\n[Mac]\nDisplayName=\"Kestrova\"\nMajorVersion=2\nMinorVersion=5\n"
                     "OrientLandscape=True\nOrientPortrait=3\nOrientPortraitFlipped=False\nTrace=1\n"));
    EXPECT_STREQ(ini.ReadString("Mac", "DisplayName", nullptr), "Kestrova");
    Options_ReadMacSection(&ini);
    EXPECT_EQ(g_AboutVersionMajor, 2);
    EXPECT_EQ(g_AboutVersionMinor, 5);
    // The text has no BuildVersion key and a missing key leaves the number alone, so this relies
    // on it being 0 beforehand.
    EXPECT_EQ(g_AboutVersionBuild, 0);
    EXPECT_TRUE(g_bOrientLandscape);
    EXPECT_TRUE(g_bOrientPortrait);
    EXPECT_FALSE(g_bOrientPortraitFlipped);
    EXPECT_TRUE(g_bOrientLandscapeFlipped);
    EXPECT_TRUE(g_bTrace);
    EXPECT_FALSE(g_bDebugMode);
    g_bTrace = false;
    g_AboutVersionMajor = 1;
    g_AboutVersionMinor = 0;
}

namespace
{
// The shell services are plain function pointers that cannot carry state, so the replacements
// record what they receive in these globals.
std::string g_ShellName, g_ShellCopyright;
std::vector<bool> g_ShellOrientations;
void ShellTakeName(const char* name)
{
    g_ShellName = name;
}
void ShellTakeCopyright(const char* copyright)
{
    g_ShellCopyright = copyright;
}
// The order is landscape, portrait, then the two flipped ones, which is not the order of the keys
// in the texts below. The first case therefore expects true, false, false, true.
void ShellTakeOrientations(bool landscape, bool portrait, bool landscapeFlipped, bool portraitFlipped)
{
    g_ShellOrientations = {landscape, portrait, landscapeFlipped, portraitFlipped};
}
} // namespace

// The section hands the name, the copyright and the allowed orientations to the shell; a Debug key of 0 turns the
// debug mode off, any other number turns it on with the overlay and fatal physics assertions.
TEST(OptionsIni, MacSectionHandsItsKeysToTheShellAndSetsTheDebugSwitches)
{
    const SShellServices& application = Shell();
    // A copy of the current table with three entries replaced, so the other services stay as they
    // were.
    SShellServices mine = application;
    mine.Window_PropagateGameName = ShellTakeName;
    mine.Window_PropagateCopyright = ShellTakeCopyright;
    mine.Platform_SetAllowedOrientations = ShellTakeOrientations;
    Shell_Install(&mine);
    const unsigned int savedFlags = g_DebugDisplayFlags;
    const bool savedFatal = g_bPhysicsAssertFatal, savedDebug = g_bDebugMode, savedTrace = g_bTrace;
    // Each row is a section text and the state expected after reading it from the same starting
    // values. Debug=2 must leave the display flags equal to DEBUG_DISPLAY_OVERLAY; Debug=0 turns
    // only the mode off and leaves the flags at 0x100.
    const struct
    {
        const char* text;
        const char* name;
        const char* copyright;
        std::vector<bool> orientations;
        bool debug;
        unsigned int flags;
        bool fatal;
        bool trace;
    } cases[] = {
        {"[Mac]\nDisplayName=\"My Game\"\nCopyright=\"(c) Someone\"\nBuildVersion=7\nOrientLandscape=1\n"
         "OrientLandscapeFlipped=False\nOrientPortrait=0\nOrientPortraitFlipped=True\nDebug=2\nTrace=0\n",
         "My Game",
         "(c) Someone",
         {true, false, false, true},
         true,
         DEBUG_DISPLAY_OVERLAY,
         true,
         false},
        {"[Mac]\nDisplayName=Plain\nCopyright=Mine\nOrientLandscape=False\nOrientLandscapeFlipped=7\n"
         "OrientPortrait=True\nOrientPortraitFlipped=0\nDebug=0\nTrace=5\n",
         "Plain",
         "Mine",
         {false, true, true, false},
         false,
         0x100u,
         false,
         true},
        // No Debug or Trace key: both are left as they were.
        {"[Mac]\nDisplayName=A\nCopyright=B\n", "A", "B", {false, false, false, false}, true, 0x100u, false, true},
    };
    for (const auto& c : cases)
    {
        // Set again for each case so that nothing carries over. The debug and trace switches start
        // on, which lets the last row show that missing keys leave them on.
        g_DebugDisplayFlags = 0x100u;
        g_bPhysicsAssertFatal = false;
        g_bDebugMode = true;
        g_bTrace = true;
        g_bOrientLandscape = g_bOrientLandscapeFlipped = g_bOrientPortrait = g_bOrientPortraitFlipped = false;
        g_ShellName.clear();
        g_ShellCopyright.clear();
        // An empty list never equals the four expected values, so a case fails if the orientations
        // are not handed over, even when all four are false.
        g_ShellOrientations.clear();
        IniFile ini(nullptr, false);
        ASSERT_TRUE(ini.OpenText(c.text));
        Options_ReadMacSection(&ini);
        EXPECT_EQ(g_ShellName, c.name) << c.text;
        EXPECT_EQ(g_ShellCopyright, c.copyright) << c.text;
        EXPECT_EQ(g_ShellOrientations, c.orientations) << c.text;
        EXPECT_EQ(g_bDebugMode, c.debug) << c.text;
        EXPECT_EQ(g_DebugDisplayFlags, c.flags) << c.text;
        EXPECT_EQ(g_bPhysicsAssertFatal, c.fatal) << c.text;
        EXPECT_EQ(g_bTrace, c.trace) << c.text;
    }
    // Only the first case has a BuildVersion key; the 7 must survive the two sections after it.
    EXPECT_EQ(g_AboutVersionBuild, 7);
    // A null file must be accepted without a crash. The call comes before the globals are put
    // back, so the restoring lines have the last word.
    Options_ReadMacSection(nullptr);
    Shell_Install(&application);
    g_DebugDisplayFlags = savedFlags;
    g_bPhysicsAssertFatal = savedFatal;
    g_bDebugMode = savedDebug;
    g_bTrace = savedTrace;
    g_bOrientLandscape = g_bOrientLandscapeFlipped = g_bOrientPortrait = g_bOrientPortraitFlipped = false;
    // MacSectionKeys reads a section without a build number and expects 0, so the 7 must not stay
    // behind.
    g_AboutVersionBuild = 0;
}
