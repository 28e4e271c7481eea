// The runner's command line: assembly from the process arguments, the tokenizer, the options and what they set,
// and the parameter list the game reads back (parameter_count, parameter_string).
#pragma once

#include "Files/Support/Console.h"
#include "Files/Support/Time.h"

#include <string>

constexpr int COMMAND_LINE_SIZE = 8192;
constexpr int TOKEN_BUFFER_SIZE = 4096;
constexpr int MAX_PARAMETERS = 100;
constexpr int GAME_FILE_NAME_SIZE = 1024;

// Command line assembled by Runner_Main (or by Runner_ChainGame); null until one exists.
extern char* g_pszCommandLine;
// The token most recently read.
extern char g_TokenBuffer[TOKEN_BUFFER_SIZE];
// Copies of every token read by the last parse, option arguments included; at most MAX_PARAMETERS, further tokens
// are parsed but not listed.
extern char* g_ParameterList[MAX_PARAMETERS];
extern int g_ParameterCount;

// Set once the launch parse has run (by the application delegate or the OpenGL view, whichever comes first).
extern bool g_bCommandLineParsed;

// Option values. Strings are owned copies (null when not given). The options of the console and the clock set the
// core's settings, declared with it: -output (g_pszOutputFile, g_bOutputFile), -debugoutput (g_pszDebugOutputFile,
// g_bDebugOutputFile) and -headless (g_bConsoleQuiet) in Files/Support/Console.h, -sleepmargin (g_SleepMargin) in
// Files/Support/Time.h.
extern char* g_pszGamePath;        // -game, also set by the application delegate
extern char* g_pszExitGamePath;    // -exit: the game to return to when this one ends
extern char* g_pszDirectory;       // -dir
extern char* g_pszIOFileName;      // -record / -playback
extern char* g_pszProfileDumpFile; // -profiledump file
extern char* g_pszDebuggerPing;    // -debuggerping host:port: where the runner announces itself to a debugger
extern char* g_pszDevHost;         // -devhost address[:port]: the development host the person chose for this run
extern int g_ProfileDumpFrames;    // -profiledump frames
extern char* g_pszLaunchArgs;      // from an "ovplayer:" token
extern bool g_bSleepMarginGiven;   // -sleepmargin was given

// Flags reset at the start of every parse.
extern bool g_bDebugMode;          // -debug
extern bool g_bNoExtensions;       // -ext: extension calls return at once
extern bool g_bRecording;          // -record
extern bool g_bPlayback;           // -playback
extern bool g_bInterpreterEnabled; // cleared by -oldexec
extern bool g_bNoAudio;            // -noaudio
extern bool g_bInAWindow;          // -inawindow
extern unsigned int g_DebugDisplayFlags;

constexpr unsigned int DEBUG_DISPLAY_OVERLAY = 0x2;
constexpr unsigned int DEBUG_DISPLAY_AUDIO = 0x10;
constexpr unsigned int DEBUG_DISPLAY_STREAMED_AUDIO = 0x20;

// Flags kept across parses.
extern bool g_bTrace;                 // -trace
extern bool g_bVMTrace;               // -vmtrace
extern bool g_bShowErrors;            // cleared by -noerrors
extern bool g_bSteam;                 // -steam
extern bool g_bIntelClear;            // -intel: screen clears draw a rectangle
extern bool g_bNetworkDebug;          // -networkdebug
extern bool g_bDebuggerLink;          // -debugger: open the debugger server on 127.0.0.1
extern bool g_bDebuggerWait;          // -debuggerwait: the same, and the game waits for the debugger
extern bool g_bPhysicsAssertFatal;    // -debug: physics assertion failures are fatal errors
extern bool g_bHeadlessNoDefaultGame; // -headless: the loader does not look for a default game file
extern bool g_bErrorsNoMessageBox;    // -headless: errors show no message box
extern bool g_bHeadlessRoomExit;      // -headless: room start may end the process
extern bool g_bHeadlessNoSplash;      // -headless: no start-up splash loop

// Game file chosen at launch: the name buffer, and whether Runner_Main appends a -game argument.
extern char g_GameFileName[GAME_FILE_NAME_SIZE];
extern bool g_bAddGameArgument;

// Reads the token starting at position into g_TokenBuffer, appends it to the parameter list and returns the position
// where reading stopped. Bytes below 33 as signed chars (controls, blank, 0x80..0xFF) separate tokens outside quotes.
int Runner_NextToken(int position, const char* text);

// The argument as a piece of command-line text that the tokenizer reads back as exactly that one token: as it is
// when it holds no separator or quote and always is not set, otherwise in double quotes with each quote and backslash
// written after a backslash.
std::string Runner_QuoteArgument(const char* argument, bool always);

// Parses a whole command line and sets the option values and flags.
void Runner_ParseCommandLine(const char* text);

// Builds g_pszCommandLine from the process arguments (argv[0] excluded), the -game argument and the log files, when
// no command line exists yet. Text that does not fit is cut at a whole argument.
void Runner_AssembleCommandLine(int argc, char** argv);

// Parses the process arguments (argv[0] included) joined by blanks, each in double quotes when quoteEach is set;
// logs the text and runs once per process (g_bCommandLineParsed).
void Runner_ParseLaunchArguments(int argc, char** argv, bool quoteEach);

// Sets a string option to an owned copy of text (null clears it).
void Runner_SetStringOption(char** option, const char* text);

// Frees every option string, the parameter list and the command line.
void Runner_FreeCommandLine();
