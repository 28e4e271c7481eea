/*
 * Turns command-line text into option values, flags and a list of tokens, and builds such text
 * from process arguments. Runner_ParseCommandLine pulls tokens one by one through
 * Runner_NextToken, which leaves each in the shared g_TokenBuffer and adds a copy to the parameter
 * list. Runner_QuoteArgument is the counterpart of the tokenizer, so the two must agree on
 * separators, quotes and backslashes. The assembled line reuses option values that are already
 * set, so what was parsed earlier shapes it.
 */
#include "Files/Runner/CommandLine.h"

#include "Files/Support/Console.h"
#include "Files/Support/MemoryManager.h"

#include <cstdlib>
#include <cstring>
#include <string>

char* g_pszCommandLine = nullptr;
char g_TokenBuffer[TOKEN_BUFFER_SIZE];
char* g_ParameterList[MAX_PARAMETERS];
int g_ParameterCount = 0;
bool g_bCommandLineParsed = false;

char* g_pszGamePath = nullptr;
char* g_pszExitGamePath = nullptr;
char* g_pszDirectory = nullptr;
char* g_pszIOFileName = nullptr;
char* g_pszProfileDumpFile = nullptr;
char* g_pszDebuggerPing = nullptr;
char* g_pszDevHost = nullptr;
int g_ProfileDumpFrames = 0;
char* g_pszLaunchArgs = nullptr;
bool g_bSleepMarginGiven = false;

bool g_bDebugMode = false;
bool g_bNoExtensions = false;
bool g_bRecording = false;
bool g_bPlayback = false;
bool g_bInterpreterEnabled = true;
bool g_bNoAudio = false;
bool g_bInAWindow = false;
unsigned int g_DebugDisplayFlags = 0;

bool g_bTrace = false;
bool g_bVMTrace = false;
bool g_bShowErrors = true;
bool g_bSteam = false;
bool g_bIntelClear = false;
bool g_bNetworkDebug = false;
bool g_bDebuggerLink = false;
bool g_bDebuggerWait = false;
bool g_bPhysicsAssertFatal = false;
bool g_bHeadlessNoDefaultGame = false;
bool g_bErrorsNoMessageBox = false;
bool g_bHeadlessRoomExit = false;
bool g_bHeadlessNoSplash = false;

char g_GameFileName[GAME_FILE_NAME_SIZE];
bool g_bAddGameArgument = true;

static const char LAUNCH_SCHEME[] = "ovplayer:";
static const char LAUNCH_SCHEME_SLASHES[] = "ovplayer://";

// Bytes below 33 read as signed chars: blank, controls and every byte from 0x80.
static bool CommandLine_IsSeparator(char c)
{
    return static_cast<signed char>(c) < 33;
}

static char* CommandLine_Copy(const char* text)
{
    size_t length = std::strlen(text);
    char* copy = static_cast<char*>(TK_ALLOC(length + 1));
    std::memcpy(copy, text, length + 1);
    return copy;
}

void Runner_SetStringOption(char** option, const char* text)
{
    // The old value is released before text is copied, so text must not point into the string
    // being replaced.
    TK_FREE(*option);
    *option = text != nullptr ? CommandLine_Copy(text) : nullptr;
}

static void CommandLine_ClearParameters()
{
    // Only the first g_ParameterCount slots hold owned copies, so the count has to stay in step
    // with the list.
    for (int i = 0; i < g_ParameterCount; ++i)
    {
        TK_FREE(g_ParameterList[i]);
        g_ParameterList[i] = nullptr;
    }
    g_ParameterCount = 0;
}

// Every call overwrites g_TokenBuffer, so a caller that wants to keep a token must copy it first.
// At the end of the text the buffer is left empty and nothing is added to the list, whereas a
// quoted empty argument does add an empty entry.
int Runner_NextToken(int position, const char* text)
{
    g_TokenBuffer[0] = '\0';
    if (text == nullptr || text[position] == '\0') return position;

    while (CommandLine_IsSeparator(text[position]))
    {
        // The terminating zero is itself below 33 and counts as a separator, so without this test
        // the skipping would run past the end of the text.
        if (text[position] == '\0') return position;
        ++position;
    }

    // Characters past the token buffer's capacity are consumed but dropped.
    int length = 0;
    bool quoted = false;
    for (char c = text[position]; c != '\0'; c = text[++position])
    {
        if (c == '"')
        {
            // A quote only switches the mode and is not stored, and it may stand in the middle of
            // a token: a"b c"d reads as the single token ab cd. Without a closing quote the token
            // runs to the end of the text.
            quoted = !quoted;
            continue;
        }
        // Inside quotes a backslash keeps a following quote or backslash as a plain character, so that any argument
        // can be carried through the text (see Runner_QuoteArgument); a backslash before anything else is itself.
        if (quoted && c == '\\' && (text[position + 1] == '"' || text[position + 1] == '\\')) c = text[++position];
        // Stops on the separator without consuming it; the next call skips it.
        if (!quoted && CommandLine_IsSeparator(c)) break;
        if (length < TOKEN_BUFFER_SIZE - 1) g_TokenBuffer[length++] = c;
    }
    g_TokenBuffer[length] = '\0';

    if (g_ParameterCount < MAX_PARAMETERS) g_ParameterList[g_ParameterCount++] = CommandLine_Copy(g_TokenBuffer);
    return position;
}

static void CommandLine_SetLaunchArgs(const char* token)
{
    std::string value = token;
    if (!value.empty() && value.back() == '/') value.pop_back();
    size_t skip = std::strncmp(token, LAUNCH_SCHEME_SLASHES, sizeof(LAUNCH_SCHEME_SLASHES) - 1) == 0
                      ? sizeof(LAUNCH_SCHEME_SLASHES) - 1
                      : sizeof(LAUNCH_SCHEME) - 1;
    // "ovplayer:/" loses its slash and is shorter than the long prefix.
    value = skip < value.size() ? value.substr(skip) : std::string();
    Runner_SetStringOption(&g_pszLaunchArgs, value.c_str());
}

// Only the flags set just below return to their defaults. String options and the other flags keep
// what an earlier parse gave them unless the new text sets them again.
void Runner_ParseCommandLine(const char* text)
{
    g_bDebugMode = false;
    g_bNoExtensions = false;
    g_bRecording = false;
    g_bPlayback = false;
    g_bInterpreterEnabled = true;
    g_bNoAudio = false;
    g_bInAWindow = false;
    g_DebugDisplayFlags = 0;

    // A null text still resets the flags above but leaves the parameter list of the last parse in
    // place.
    if (text == nullptr) return;
    // Emptied first, so the list holds only the tokens of this text.
    CommandLine_ClearParameters();

    int position = 0;
    // Reads an option's argument into g_TokenBuffer (empty at the end of the text).
    auto readArgument = [&]() { position = Runner_NextToken(position, text); };

    while (text[position] != '\0')
    {
        // Each call moves at least one character forward, so the loop ends. Tokens that match no
        // option below are ignored here but remain in the parameter list.
        position = Runner_NextToken(position, text);
        // This points at the shared buffer, so after readArgument it shows the argument and no
        // longer the option. The argument may therefore be read only once a branch has been
        // chosen.
        const char* token = g_TokenBuffer;
        auto is = [token](const char* option) { return std::strcmp(token, option) == 0; };

        if (is("-debug"))
        {
            // The order of options matters: "-debug -game x" switches debug mode on, while "-game
            // x -debug" does not. A game path left from before this parse has the same effect.
            if (g_pszGamePath == nullptr)
            {
                g_bDebugMode = true;
                g_DebugDisplayFlags = DEBUG_DISPLAY_OVERLAY;
                g_bPhysicsAssertFatal = true;
            }
        }
        else if (is("-trace"))
            g_bTrace = true;
        else if (is("-vmtrace"))
            g_bVMTrace = true;
        else if (is("-ext"))
            g_bNoExtensions = true;
        else if (is("-noerrors"))
            g_bShowErrors = false;
        else if (is("-oldexec"))
            g_bInterpreterEnabled = false;
        else if (is("-noaudio"))
            g_bNoAudio = true;
        else if (is("-inawindow"))
            g_bInAWindow = true;
        else if (is("-game"))
        {
            // The next token is taken whatever it looks like, so "-game -debug" makes "-debug" the
            // path. As the last token, "-game" stores an empty string rather than null.
            readArgument();
            Runner_SetStringOption(&g_pszGamePath, g_TokenBuffer);
        }
        else if (is("-exit"))
        {
            readArgument();
            Runner_SetStringOption(&g_pszExitGamePath, g_TokenBuffer);
        }
        else if (is("-dir"))
        {
            readArgument();
            Runner_SetStringOption(&g_pszDirectory, g_TokenBuffer);
        }
        else if (is("-record"))
        {
            g_bRecording = true;
            readArgument();
            // Shares its file name with -playback, so the later of the two options decides it.
            Runner_SetStringOption(&g_pszIOFileName, g_TokenBuffer);
        }
        else if (is("-steam"))
            g_bSteam = true;
        else if (is("-software"))
        {
        }
        else if (is("-intel"))
            g_bIntelClear = true;
        else if (is("-audiodebug"))
            g_DebugDisplayFlags |= DEBUG_DISPLAY_AUDIO;
        else if (is("-networkdebug"))
            g_bNetworkDebug = true;
        else if (is("-debugger"))
            g_bDebuggerLink = true;
        else if (is("-debuggerwait"))
            g_bDebuggerLink = g_bDebuggerWait = true;
        else if (is("-debuggerping"))
        {
            readArgument();
            Runner_SetStringOption(&g_pszDebuggerPing, g_TokenBuffer);
        }
        else if (is("-devhost"))
        {
            readArgument();
            Runner_SetStringOption(&g_pszDevHost, g_TokenBuffer);
        }
        else if (is("-vanillaGFX"))
        {
        }
        else if (is("-playback"))
        {
            g_bPlayback = true;
            readArgument();
            Runner_SetStringOption(&g_pszIOFileName, g_TokenBuffer);
        }
        else if (is("-output"))
        {
            readArgument();
            Runner_SetStringOption(&g_pszOutputFile, g_TokenBuffer);
            g_bOutputFile = true;
        }
        else if (is("-debugoutput"))
        {
            TraceConsole = DebugConsole;
            readArgument();
            Runner_SetStringOption(&g_pszDebugOutputFile, g_TokenBuffer);
            g_bDebugOutputFile = true;
        }
        else if (is("-headless"))
        {
            g_bHeadlessNoDefaultGame = true;
            g_bConsoleQuiet = true;
            g_bErrorsNoMessageBox = true;
            g_bHeadlessRoomExit = true;
            g_bHeadlessNoSplash = true;
        }
        else if (is("-profiledump"))
        {
            readArgument();
            Runner_SetStringOption(&g_pszProfileDumpFile, g_TokenBuffer);
            // Takes two arguments, the file and then the frame count; a missing or non-numeric
            // count becomes 0.
            readArgument();
            g_ProfileDumpFrames = std::atoi(g_TokenBuffer);
        }
        else if (std::strncmp(token, LAUNCH_SCHEME, sizeof(LAUNCH_SCHEME) - 1) == 0)
            CommandLine_SetLaunchArgs(token);
        else if (is("-sleepmargin"))
        {
            readArgument();
            g_SleepMargin = std::atoi(g_TokenBuffer);
            // Kept apart from the value, so a margin of 0 that was asked for can be told from none
            // given.
            g_bSleepMarginGiven = true;
        }
        else if (is("-multivb") || is("-novb") || is("-compresstextures") || is("-manualvsync") || is("-nodirectinput"))
        {
        }
    }
}

std::string Runner_QuoteArgument(const char* argument, bool always)
{
    // An empty argument is quoted too, since bare it would vanish between the blanks. A backslash
    // alone does not force quotes, because the tokenizer treats it as an ordinary character
    // outside them.
    bool plain = !always && argument[0] != '\0';
    for (const char* c = argument; *c != '\0' && plain; ++c)
        plain = !CommandLine_IsSeparator(*c) && *c != '"';
    if (plain) return argument;
    std::string quoted = "\"";
    for (const char* c = argument; *c != '\0'; ++c)
    {
        // For example, the argument a b"c is written as "a b\"c".
        if (*c == '"' || *c == '\\') quoted += '\\';
        quoted += *c;
    }
    return quoted + "\"";
}

// Appends piece when it fits whole in the command-line buffer; returns whether it did.
static bool CommandLine_Append(std::string& line, const std::string& piece)
{
    // An exact fit is refused as well: the line stays at 8191 characters or fewer, which leaves
    // room for the terminating zero in the 8192-byte buffer.
    if (line.size() + piece.size() >= static_cast<size_t>(COMMAND_LINE_SIZE)) return false;
    line += piece;
    return true;
}

void Runner_AssembleCommandLine(int argc, char** argv)
{
    if (g_pszCommandLine != nullptr) return;

    std::string line;
    // An argument that does not fit is left out whole, and shorter ones after it may still be
    // added.
    for (int i = 1; i < argc; ++i)
        CommandLine_Append(line, Runner_QuoteArgument(argv[i], false) + " ");
    if (g_bAddGameArgument)
    {
        // A path already set as an option goes before the launch file name. Option and path are
        // appended as one piece, so "-game" never ends up without its argument. It follows the
        // process arguments, so a parse of this line lets it override an earlier "-game".
        const char* path = g_pszGamePath != nullptr ? g_pszGamePath : g_GameFileName;
        CommandLine_Append(line, "-game " + Runner_QuoteArgument(path, true) + " ");
    }
    if (g_pszDebugOutputFile != nullptr)
        CommandLine_Append(line, "-debugoutput " + Runner_QuoteArgument(g_pszDebugOutputFile, true) + " ");
    if (g_pszOutputFile != nullptr)
        CommandLine_Append(line, "-output " + Runner_QuoteArgument(g_pszOutputFile, true) + " ");

    // The full size is allocated whatever the length of the line.
    g_pszCommandLine = static_cast<char*>(TK_ALLOC(COMMAND_LINE_SIZE));
    std::memcpy(g_pszCommandLine, line.c_str(), line.size() + 1);
    DebugConsole->Output("CommandLine: %s\n", g_pszCommandLine);
}

void Runner_ParseLaunchArguments(int argc, char** argv, bool quoteEach)
{
    if (g_bCommandLineParsed) return;
    std::string line;
    // Starts at argv[0], so the program name becomes the first entry of the parameter list.
    for (int i = 0; i < argc; ++i)
    {
        if (i > 0) line += ' ';
        line += Runner_QuoteArgument(argv[i], quoteEach);
        // With quoteEach, two blanks separate the arguments and one ends the text. The tokenizer
        // skips runs of blanks, so no extra tokens appear.
        if (quoteEach) line += ' ';
    }
    DebugConsole->Output("Command Line = %s\n", line.c_str());
    Runner_ParseCommandLine(line.c_str());
    g_bCommandLineParsed = true;
}

void Runner_FreeCommandLine()
{
    CommandLine_ClearParameters();
    // The two log file names belong to the console's settings but are owned copies like the rest.
    // Each pointer becomes null, so a new command line can be assembled afterwards;
    // g_bCommandLineParsed stays set.
    for (char** option : {&g_pszGamePath, &g_pszExitGamePath, &g_pszDirectory, &g_pszIOFileName, &g_pszOutputFile,
                          &g_pszDebugOutputFile, &g_pszProfileDumpFile, &g_pszLaunchArgs, &g_pszCommandLine,
                          &g_pszDebuggerPing, &g_pszDevHost})
        Runner_SetStringOption(option, nullptr);
}
