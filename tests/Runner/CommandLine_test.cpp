/*
 * Checks how the runner turns its start arguments into options, through the process-wide globals
 * that a parse writes. Two routes lead there: Runner_ParseLaunchArguments parses argv itself, and
 * Runner_AssembleCommandLine first joins argv and known paths into one text that
 * Runner_ParseCommandLine then splits into tokens and options. The quoting done on the way out has
 * to match the tokenizer's unquoting, so the later tests send arguments through both routes and
 * compare the results. Because the state is global, CommandLineTest puts it back around each of
 * its tests, while a copy taken during static initialisation keeps the start values for the first
 * test.
 */
#include "Files/Runner/CommandLine.h"
#include "Files/Support/Console.h"

#include "support/ConsoleCapture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace
{

// The option values as the process starts, taken before any test or parse sets them: nothing is asked for until a
// command line asks (no debugger link, no trace, no window mode), errors are shown, the interpreter runs and the game
// argument is added.
struct SStartOptions
{
    // Options that start out true are stored negated, so one loop can expect false from the whole
    // array. The size has to follow the initialiser list: a larger array would be filled up with
    // false entries that pass without checking anything.
    bool flags[25];
    const void* texts[9];
    int numbers[2];
};
// Runs as a namespace-scope initialiser, so it sees the real start values only of globals that are
// constant-initialised; C++ does not order dynamic initialisers across source files.
const SStartOptions kAtStart = {
    {g_bCommandLineParsed,
     g_bSleepMarginGiven,
     g_bDebugMode,
     g_bNoExtensions,
     g_bRecording,
     g_bPlayback,
     !g_bInterpreterEnabled,
     g_bNoAudio,
     g_bInAWindow,
     g_bTrace,
     g_bVMTrace,
     !g_bShowErrors,
     g_bSteam,
     g_bIntelClear,
     g_bNetworkDebug,
     g_bDebuggerLink,
     g_bDebuggerWait,
     g_bPhysicsAssertFatal,
     g_bHeadlessNoDefaultGame,
     g_bErrorsNoMessageBox,
     g_bHeadlessRoomExit,
     g_bHeadlessNoSplash,
     !g_bAddGameArgument,
     g_GameFileName[0] != '\0',
     g_DebugDisplayFlags != 0},
    {g_pszCommandLine, g_pszGamePath, g_pszExitGamePath, g_pszDirectory, g_pszIOFileName, g_pszProfileDumpFile,
     g_pszDevHost, g_pszLaunchArgs, g_pszDebuggerPing},
    {g_ParameterCount, g_ProfileDumpFrames},
};

TEST(CommandLineAtStart, NothingIsAskedForBeforeACommandLineIs)
{
    // Reads the copy and not the globals, so the result does not depend on which tests ran before.
    // The index in a failure message is the position in the initialiser of kAtStart.
    for (size_t i = 0; i < std::size(kAtStart.flags); ++i)
        EXPECT_FALSE(kAtStart.flags[i]) << "flag " << i;
    for (size_t i = 0; i < std::size(kAtStart.texts); ++i)
        EXPECT_EQ(kAtStart.texts[i], nullptr) << "text " << i;
    EXPECT_EQ(kAtStart.numbers[0], 0);
    EXPECT_EQ(kAtStart.numbers[1], 0);
}

class CommandLineTest : public ::testing::Test
{
protected:
    // Resetting on both sides shields a test from what earlier code left in the globals, and later
    // tests from what this one sets.
    void SetUp() override { Reset(); }
    void TearDown() override { Reset(); }

    static void Reset()
    {
        // Frees the option texts and empties the parameter list, but the flags have to be put back
        // by hand below. Some, such as g_bNoAudio, g_bInAWindow and g_bDebugMode, are not in that
        // list because the start of a parse clears them.
        Runner_FreeCommandLine();
        g_bOutputFile = g_bDebugOutputFile = g_bSleepMarginGiven = false;
        g_SleepMargin = 10;
        g_ProfileDumpFrames = 0;
        g_bTrace = g_bVMTrace = g_bSteam = g_bIntelClear = g_bNetworkDebug = g_bPhysicsAssertFatal = false;
        g_bDebuggerLink = g_bDebuggerWait = false;
        g_bShowErrors = true;
        g_bHeadlessNoDefaultGame = g_bConsoleQuiet = g_bErrorsNoMessageBox = g_bHeadlessRoomExit = g_bHeadlessNoSplash =
            false;
        // Assembly takes the game argument from this buffer when no game path is set, so a
        // leftover name would show up in another test's line.
        g_GameFileName[0] = '\0';
        g_bAddGameArgument = true;
        // While this is true, Runner_ParseLaunchArguments ignores its arguments.
        g_bCommandLineParsed = false;
        TraceConsole = &g_DummyConsole;
    }

    static std::vector<std::string> Parameters()
    {
        // Copies the tokens into strings, so the result stays valid when a later parse or free
        // replaces the list.
        return std::vector<std::string>(g_ParameterList, g_ParameterList + g_ParameterCount);
    }
};

struct TokenCase
{
    const char* text;
    std::vector<std::string> tokens;
};

// Freeing the command line forgets its text, every option text a parse set and the parameter list.
TEST_F(CommandLineTest, FreeingForgetsEveryOptionText)
{
    // The line is set directly; the options parsed next fill the other ten texts. -record is the
    // one that fills g_pszIOFileName, and -profiledump takes two arguments, a file and a number.
    Runner_SetStringOption(&g_pszCommandLine, "the line");
    Runner_ParseCommandLine("-game g.ios -exit e.ios -dir d -record r -output o -debugoutput do -profiledump p 5 "
                            "ovplayer://x -debuggerping 127.0.0.1:1 -devhost h");
    // Holds the addresses of the pointers, not their values, so the second loop sees what freeing
    // did to the same variables.
    char** const options[] = {&g_pszCommandLine, &g_pszGamePath,     &g_pszExitGamePath,    &g_pszDirectory,
                              &g_pszIOFileName,  &g_pszOutputFile,   &g_pszDebugOutputFile, &g_pszProfileDumpFile,
                              &g_pszLaunchArgs,  &g_pszDebuggerPing, &g_pszDevHost};
    for (size_t i = 0; i < std::size(options); ++i)
        EXPECT_NE(*options[i], nullptr) << "option " << i;
    EXPECT_GT(g_ParameterCount, 0);
    Runner_FreeCommandLine();
    for (size_t i = 0; i < std::size(options); ++i)
        EXPECT_EQ(*options[i], nullptr) << "option " << i;
    EXPECT_EQ(g_ParameterCount, 0);
}

TEST_F(CommandLineTest, TokenizerSplitsOnSeparatorsAndHonoursQuotes)
{
    // Quotes group characters without ending a token: ab"c d"ef is the single token abc def. An
    // empty pair of quotes still makes an empty token, whereas blanks alone make none. Control
    // characters and bytes above ASCII separate tokens outside quotes and are kept inside them.
    // The literal with \x01 is split in two because a following b would be read as part of the hex
    // escape.
    const TokenCase cases[] = {
        {"a b  c", {"a", "b", "c"}},
        {"  \t-noaudio\n", {"-noaudio"}},
        {"-game \"/tmp/my game/x.ios\"", {"-game", "/tmp/my game/x.ios"}},
        {"ab\"c d\"ef g", {"abc def", "g"}},
        {"\"\" x", {"", "x"}},
        {"x \"\"", {"x", ""}},
        {"caf\xC3\xA9s", {"caf", "s"}},
        {"\"caf\xC3\xA9 s\"", {"caf\xC3\xA9 s"}},
        {"a\x01"
         "b",
         {"a", "b"}},
        {"\"open to the end", {"open to the end"}},
        {"   ", {}},
        {"", {}},
    };
    // No reset is needed between cases, since a parse with a text starts the parameter list anew.
    for (const TokenCase& c : cases)
    {
        SCOPED_TRACE(c.text);
        Runner_ParseCommandLine(c.text);
        EXPECT_EQ(Parameters(), c.tokens);
    }
}

TEST_F(CommandLineTest, NextTokenReturnsWhereReadingStopped)
{
    const char* text = "  ab \"c\"d";
    int position = Runner_NextToken(0, text);
    EXPECT_STREQ(g_TokenBuffer, "ab");
    // Index 4 is the blank after ab: reading stops on the separator and does not consume it, and
    // the next call skips it.
    EXPECT_EQ(position, 4);
    position = Runner_NextToken(position, text);
    EXPECT_STREQ(g_TokenBuffer, "cd");
    EXPECT_EQ(position, 9);
    // Index 9 is the terminator. Reading there stays in place and leaves an empty token, so a
    // caller can tell the end by a position that no longer moves.
    EXPECT_EQ(Runner_NextToken(position, text), 9);
    EXPECT_STREQ(g_TokenBuffer, "");
    EXPECT_EQ(Runner_NextToken(0, nullptr), 0);
    // Reading a token also adds it to the parameter list. The two calls that found nothing added
    // no entry, unlike a quoted empty token.
    EXPECT_EQ(g_ParameterCount, 2);
}

TEST_F(CommandLineTest, OverlongTokenIsCutToTheBuffer)
{
    // The buffer keeps TOKEN_BUFFER_SIZE - 1 characters and the terminator. The other 101 are
    // dropped and do not become a second token, so -noaudio is still read as token two.
    std::string text = std::string(TOKEN_BUFFER_SIZE + 100, 'x') + " -noaudio";
    Runner_ParseCommandLine(text.c_str());
    ASSERT_EQ(g_ParameterCount, 2);
    EXPECT_EQ(std::string(g_ParameterList[0]), std::string(TOKEN_BUFFER_SIZE - 1, 'x'));
    EXPECT_TRUE(g_bNoAudio);
}

TEST_F(CommandLineTest, ParameterListHoldsAtMostOneHundredTokens)
{
    std::string text;
    for (int i = 0; i < 150; ++i)
        text += "t" + std::to_string(i) + " ";
    // This is token 151, well past the 100 the list can hold. It still takes effect, so options
    // are not looked up in the stored list.
    text += "-noaudio";
    Runner_ParseCommandLine(text.c_str());
    ASSERT_EQ(g_ParameterCount, MAX_PARAMETERS);
    EXPECT_STREQ(g_ParameterList[0], "t0");
    EXPECT_STREQ(g_ParameterList[MAX_PARAMETERS - 1], "t99");
    EXPECT_TRUE(g_bNoAudio) << "options past the list bound still apply";
}

struct OptionCase
{
    const char* text;
    // Called after the parse, so it reads the globals as the parse left them.
    std::function<bool()> holds;
};

TEST_F(CommandLineTest, EveryOptionSetsWhatItNames)
{
    // Some rows also check side conditions: -record and -playback share one file name but set
    // opposite flags, -debuggerping does not turn the link on, and the last row shows that option
    // names are case-sensitive.
    const OptionCase cases[] = {
        {"-debug",
         [] { return g_bDebugMode && g_DebugDisplayFlags == DEBUG_DISPLAY_OVERLAY && g_bPhysicsAssertFatal; }},
        {"-trace", [] { return g_bTrace; }},
        {"-vmtrace", [] { return g_bVMTrace; }},
        {"-ext", [] { return g_bNoExtensions; }},
        {"-noerrors", [] { return !g_bShowErrors; }},
        {"-oldexec", [] { return !g_bInterpreterEnabled; }},
        {"-noaudio", [] { return g_bNoAudio; }},
        {"-inawindow", [] { return g_bInAWindow; }},
        {"-game \"/a b/c.ios\"", [] { return std::string(g_pszGamePath) == "/a b/c.ios"; }},
        {"-exit back.ios", [] { return std::string(g_pszExitGamePath) == "back.ios"; }},
        {"-dir /tmp", [] { return std::string(g_pszDirectory) == "/tmp"; }},
        {"-record in.rec", [] { return g_bRecording && !g_bPlayback && std::string(g_pszIOFileName) == "in.rec"; }},
        {"-steam", [] { return g_bSteam; }},
        {"-intel", [] { return g_bIntelClear; }},
        {"-audiodebug", [] { return g_DebugDisplayFlags == DEBUG_DISPLAY_AUDIO; }},
        {"-networkdebug", [] { return g_bNetworkDebug; }},
        {"-playback in.rec", [] { return g_bPlayback && !g_bRecording && std::string(g_pszIOFileName) == "in.rec"; }},
        {"-output out.txt", [] { return g_bOutputFile && std::string(g_pszOutputFile) == "out.txt"; }},
        {"-debugoutput dbg.txt",
         [] {
             // The option also redirects TraceConsole, which is why Reset has to restore that
             // pointer.
             return g_bDebugOutputFile && std::string(g_pszDebugOutputFile) == "dbg.txt" &&
                    TraceConsole == DebugConsole;
         }},
        {"-headless",
         []
         {
             return g_bHeadlessNoDefaultGame && g_bConsoleQuiet && g_bErrorsNoMessageBox && g_bHeadlessRoomExit &&
                    g_bHeadlessNoSplash;
         }},
        {"-profiledump prof.txt 25",
         [] { return std::string(g_pszProfileDumpFile) == "prof.txt" && g_ProfileDumpFrames == 25; }},
        {"-sleepmargin 4", [] { return g_SleepMargin == 4 && g_bSleepMarginGiven; }},
        {"-debugger", [] { return g_bDebuggerLink && !g_bDebuggerWait; }},
        {"-debuggerwait", [] { return g_bDebuggerLink && g_bDebuggerWait; }},
        {"-debuggerping 127.0.0.1:6510",
         [] { return !g_bDebuggerLink && std::string(g_pszDebuggerPing) == "127.0.0.1:6510"; }},
        {"-DEBUG -Game x", [] { return !g_bDebugMode && g_pszGamePath == nullptr; }},
    };
    for (const OptionCase& c : cases)
    {
        SCOPED_TRACE(c.text);
        // Needed for each case: flags such as g_bTrace outlive a parse, and a game path left by
        // the -game row would disable -debug and break the null check in the last row.
        Reset();
        Runner_ParseCommandLine(c.text);
        EXPECT_TRUE(c.holds());
    }
}

TEST_F(CommandLineTest, OptionsWithoutEffectAreAcceptedAndListed)
{
    Runner_ParseCommandLine("-software -vanillaGFX -multivb -novb -compresstextures -manualvsync -nodirectinput "
                            "unknown");
    // Seven options and one unknown word: none of them swallows the token after it, and an unknown
    // word is listed like the rest.
    EXPECT_EQ(g_ParameterCount, 8);
    EXPECT_FALSE(g_bNoAudio);
}

TEST_F(CommandLineTest, OptionMissingItsArgumentGetsEmptyTextOrZero)
{
    // At the end of the line the argument is read as an empty token, so the text becomes empty but
    // not null and a number becomes 0. A bare -sleepmargin therefore replaces the 10 set by Reset
    // with 0 and still counts as given.
    const OptionCase cases[] = {
        {"-game", [] { return g_pszGamePath != nullptr && g_pszGamePath[0] == '\0'; }},
        {"-output", [] { return g_bOutputFile && g_pszOutputFile[0] == '\0'; }},
        {"-profiledump", [] { return g_pszProfileDumpFile[0] == '\0' && g_ProfileDumpFrames == 0; }},
        {"-profiledump prof.txt",
         [] { return std::string(g_pszProfileDumpFile) == "prof.txt" && g_ProfileDumpFrames == 0; }},
        {"-sleepmargin", [] { return g_SleepMargin == 0 && g_bSleepMarginGiven; }},
    };
    for (const OptionCase& c : cases)
    {
        SCOPED_TRACE(c.text);
        Reset();
        Runner_ParseCommandLine(c.text);
        EXPECT_TRUE(c.holds());
    }
}

TEST_F(CommandLineTest, LaunchArgumentLosesSchemePrefixAndTrailingSlash)
{
    // After the scheme a double slash is removed as a pair, then one slash at the end. A single
    // leading slash stays, so ovplayer:/x gives /x, but in ovplayer:/ that slash is also the last
    // character and goes.
    const std::pair<const char*, const char*> cases[] = {
        {"ovplayer://level/3/", "level/3"},
        {"ovplayer://level", "level"},
        {"ovplayer:level/", "level"},
        {"ovplayer:/x", "/x"},
        {"ovplayer://", ""},
        {"ovplayer:/", ""},
        {"ovplayer:", ""},
    };
    for (const auto& [token, expected] : cases)
    {
        SCOPED_TRACE(token);
        Runner_ParseCommandLine(token);
        ASSERT_NE(g_pszLaunchArgs, nullptr);
        EXPECT_STREQ(g_pszLaunchArgs, expected);
    }
    Runner_ParseCommandLine("OVPLAYER:x");
    // The empty text is left from the last case. Had the upper-case scheme been recognised, this
    // would be x.
    EXPECT_STREQ(g_pszLaunchArgs, "");
}

TEST_F(CommandLineTest, SecondParseResetsOnlyTheResetFlags)
{
    Runner_ParseCommandLine("-noaudio -trace -debug -inawindow a b");
    EXPECT_TRUE(g_bDebugMode);
    Runner_SetStringOption(&g_pszGamePath, "/game.ios");
    Runner_ParseCommandLine("-debug c");
    EXPECT_FALSE(g_bNoAudio);
    EXPECT_FALSE(g_bInAWindow);
    EXPECT_FALSE(g_bDebugMode) << "-debug has no effect once a game path is known";
    EXPECT_EQ(g_DebugDisplayFlags, 0u);
    // The second line has no -trace, so this value survived from the first parse.
    EXPECT_TRUE(g_bTrace);
    EXPECT_TRUE(g_bPhysicsAssertFatal);
    EXPECT_EQ(Parameters(), (std::vector<std::string>{"-debug", "c"}));

    Runner_ParseCommandLine(nullptr);
    EXPECT_EQ(g_ParameterCount, 2) << "a null text only resets the flags";
}

TEST_F(CommandLineTest, AssemblyAppendsGameAndLogFilesQuoted)
{
    char prog[] = "Kestrova", a1[] = "-noaudio", a2[] = "x";
    char* argv[] = {prog, a1, a2};
    Runner_SetStringOption(&g_pszGamePath, "/data/my game.ios");
    Runner_SetStringOption(&g_pszDebugOutputFile, "/tmp/d b.txt");
    Runner_SetStringOption(&g_pszOutputFile, "/tmp/o.txt");
    CDebugConsoleCapture console;
    Runner_AssembleCommandLine(3, argv);
    // The program name is left out and each part ends in a blank. Arguments are quoted only where
    // needed, as with x, while the appended paths are quoted even without blanks, as with
    // /tmp/o.txt.
    EXPECT_STREQ(g_pszCommandLine,
                 "-noaudio x -game \"/data/my game.ios\" -debugoutput \"/tmp/d b.txt\" -output \"/tmp/o.txt\" ");
    EXPECT_EQ(console.m_Text, std::string("CommandLine: ") + g_pszCommandLine + "\n");

    Runner_ParseCommandLine(g_pszCommandLine);
    EXPECT_EQ(Parameters(), (std::vector<std::string>{"-noaudio", "x", "-game", "/data/my game.ios", "-debugoutput",
                                                      "/tmp/d b.txt", "-output", "/tmp/o.txt"}));
}

TEST_F(CommandLineTest, AssemblyUsesFileNameBufferOrSkipsGameArgument)
{
    char prog[] = "Kestrova";
    char* argv[] = {prog};
    // With no game path set, the name in this buffer becomes the -game argument.
    std::snprintf(g_GameFileName, sizeof(g_GameFileName), "%s", "game.ios");
    Runner_AssembleCommandLine(1, argv);
    EXPECT_STREQ(g_pszCommandLine, "-game \"game.ios\" ");
    Runner_ParseCommandLine(g_pszCommandLine);
    EXPECT_EQ(g_ParameterCount, 2);

    // Assembly keeps a line that already exists, so it has to be dropped before a new one can be
    // built. The flag then suppresses the game argument although the parse above has set
    // g_pszGamePath, and the result is an empty text, not null.
    Runner_SetStringOption(&g_pszCommandLine, nullptr);
    g_bAddGameArgument = false;
    Runner_AssembleCommandLine(1, argv);
    EXPECT_STREQ(g_pszCommandLine, "");
}

TEST_F(CommandLineTest, AssemblyIsBoundedAndKeepsAnExistingLine)
{
    std::vector<std::string> args(100, std::string(200, 'a'));
    // The pointers lead into the strings of args, which must not be changed or resized while argv
    // is in use.
    std::vector<char*> argv{const_cast<char*>("Kestrova")};
    for (std::string& a : args)
        argv.push_back(a.data());
    Runner_AssembleCommandLine(static_cast<int>(argv.size()), argv.data());
    EXPECT_LT(std::strlen(g_pszCommandLine), static_cast<size_t>(COMMAND_LINE_SIZE));

    std::string before = g_pszCommandLine;
    Runner_AssembleCommandLine(1, argv.data());
    EXPECT_EQ(before, g_pszCommandLine);
}

TEST_F(CommandLineTest, LaunchParseQuotesEachArgumentAndRunsOnce)
{
    char prog[] = "/opt/My Games/Kestrova", a1[] = "-game", a2[] = "/x y/g.ios";
    char* argv[] = {prog, a1, a2};
    CDebugConsoleCapture console;
    Runner_ParseLaunchArguments(3, argv, true);
    // With the last parameter true even -game is quoted, and it still works as an option because
    // the tokenizer strips the quotes first.
    EXPECT_TRUE(console.Contains("Command Line = \"/opt/My Games/Kestrova\"  \"-game\"  \"/x y/g.ios\" \n"))
        << console.m_Text;
    EXPECT_TRUE(g_bCommandLineParsed);
    EXPECT_STREQ(g_pszGamePath, "/x y/g.ios");
    // The launch parse lists the program name as token 0, unlike the assembled line, which leaves
    // it out.
    EXPECT_STREQ(g_ParameterList[0], "/opt/My Games/Kestrova");

    char b1[] = "-noaudio";
    char* again[] = {prog, b1};
    // The first call set g_bCommandLineParsed, so this one changes nothing; otherwise -noaudio
    // would have taken effect.
    Runner_ParseLaunchArguments(2, again, false);
    EXPECT_FALSE(g_bNoAudio);
}

TEST_F(CommandLineTest, AnArgumentWithBlanksOrQuotesStaysOneToken)
{
    // Each argument of the program comes back from both parses as the one token it was, never as options.
    struct Case
    {
        const char* argument;
        const char* assembled;
        const char* token;
    };
    const Case cases[] = {
        {"ovplayer://x -record FILE", "\"ovplayer://x -record FILE\" ", "ovplayer://x -record FILE"},
        {"/games/a -record /tmp/r/g.ios", "\"/games/a -record /tmp/r/g.ios\" ", "/games/a -record /tmp/r/g.ios"},
        {"say \"hi\" -noaudio", "\"say \\\"hi\\\" -noaudio\" ", "say \"hi\" -noaudio"},
        {"a\"b", "\"a\\\"b\" ", "a\"b"},
        {"dir\\", "dir\\ ", "dir\\"},
        {"my dir\\", "\"my dir\\\\\" ", "my dir\\"},
        {"tab\there", "\"tab\there\" ", "tab\there"},
        {"/j\xc3\xbcrgen/g.ios", "\"/j\xc3\xbcrgen/g.ios\" ", "/j\xc3\xbcrgen/g.ios"},
        {"-noaudio", "-noaudio ", "-noaudio"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.argument);
        // Without this the line of the previous case would be kept and compared again.
        Runner_FreeCommandLine();
        g_bAddGameArgument = false;
        char prog[] = "Kestrova";
        char* argv[] = {prog, const_cast<char*>(c.argument)};
        Runner_AssembleCommandLine(2, argv);
        EXPECT_STREQ(g_pszCommandLine, c.assembled);
        Runner_ParseCommandLine(g_pszCommandLine);
        EXPECT_EQ(Parameters(), std::vector<std::string>{c.token});
        EXPECT_FALSE(g_bRecording);
        EXPECT_EQ(g_pszIOFileName, nullptr);

        // Rearms the launch parse, which the previous case has already used up.
        g_bCommandLineParsed = false;
        Runner_ParseLaunchArguments(2, argv, false);
        EXPECT_EQ(Parameters(), (std::vector<std::string>{"Kestrova", c.token}));
        EXPECT_FALSE(g_bRecording);
    }
}

// A -game path reaches the loader as the system gave it, whatever it holds: through the launch parse (each argument
// quoted or only where needed) and through the command line assembled from it.
TEST_F(CommandLineTest, GamePathOfAnyCharactersComesBackWhole)
{
    const char* paths[] = {
        "/tmp/a\"b.ios",
        "/tmp/\"quoted\".ios",
        "/tmp/it's.ios",
        "/tmp/my games/x y.ios",
        "/tmp/back\\slash.ios",
        "/tmp/ends\\",
        "/tmp/\\\"mixed\\\\",
        "/tmp/j\xc3\xbcrgen \xe6\x97\xa5.ios",
        "/tmp/tab\tnew\nline",
        "\"",
        "\\",
    };
    for (const char* path : paths)
    {
        SCOPED_TRACE(path);
        for (bool quoteEach : {false, true})
        {
            Reset();
            char prog[] = "Kestrova", option[] = "-game";
            char* argv[] = {prog, option, const_cast<char*>(path)};
            Runner_ParseLaunchArguments(3, argv, quoteEach);
            ASSERT_NE(g_pszGamePath, nullptr);
            EXPECT_STREQ(g_pszGamePath, path) << "launch parse, quoteEach " << quoteEach;

            // The launch parse has just set g_pszGamePath, so assembly would append a second -game
            // and the count below would be 4 instead of 2.
            g_bAddGameArgument = false;
            Runner_AssembleCommandLine(3, argv);
            Runner_ParseCommandLine(g_pszCommandLine);
            EXPECT_STREQ(g_pszGamePath, path) << "assembled: " << g_pszCommandLine;
            EXPECT_EQ(g_ParameterCount, 2) << g_pszCommandLine;
        }
        // The path the shell settles on is appended by the assembly itself.
        Reset();
        Runner_SetStringOption(&g_pszGamePath, path);
        char prog[] = "Kestrova";
        char* argv[] = {prog};
        Runner_AssembleCommandLine(1, argv);
        // Cleared so that the path compared below can only come from parsing the assembled line.
        Runner_SetStringOption(&g_pszGamePath, nullptr);
        Runner_ParseCommandLine(g_pszCommandLine);
        EXPECT_STREQ(g_pszGamePath, path) << "assembled: " << g_pszCommandLine;
    }
}

} // namespace
