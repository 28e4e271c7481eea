// Arbitrary bytes through the runner's readers of outside input, each through the entry the runner itself uses (the
// built-in or the loader function): the fuzz targets and the replay test of their corpora both feed inputs through
// here. A feed ends cleanly whatever its input; the sanitizers report any fault.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

struct SReaderFeed
{
    // The target's name and its corpus folder under fuzz/corpus.
    const char* name;
    // Puts one input through the reader; false when the reader broke a promise it makes (a value that does not
    // survive a write and a read back), which the fuzz target treats as a crash.
    bool (*feed)(const uint8_t* data, size_t size);
    // The feed runs inside a running game (a writer-made seed game), so it needs an OpenGL surface.
    bool inGame;
    // Inputs longer than this are skipped.
    size_t maxLength;
};

// Every feed, in a fixed order.
const std::vector<SReaderFeed>& ReaderFeed_All();
// The feed of that name, or null.
const SReaderFeed* ReaderFeed_Find(const char* name);

// Once per process: the runner's built-ins, no message boxes, no display or sound device, and a scratch folder that
// holds the save area (XDG_DATA_HOME), the defaults (XDG_CONFIG_HOME) and the game folder, removed at exit, so that
// nothing is written into the real home folder.
void ReaderFeed_Setup();
// The scratch folder's root.
const std::string& ReaderFeed_Root();

// Writes the bytes as a file of the save area; false when it cannot.
bool ReaderFeed_WriteSaveFile(const char* name, const uint8_t* data, size_t size);

// Calls a registered built-in as compiled code would, with real and text arguments; its real result, or -1 when it
// left none (a text result is handed to text when given).
using FeedArg = std::variant<double, std::string>;
double ReaderFeed_Call(const char* name, const std::vector<FeedArg>& arguments, std::string* text = nullptr);

// Runs the writer-made seed game and calls during(context) while it runs, before its one frame.
bool ReaderFeed_InGame(void (*during)(void* context), void* context);
// With keep set, the seed game stays running from one input to the next (a frame after each), started afresh every
// few hundred inputs: many times faster than a start-up per input, for the fuzz targets. Off, every input gets a
// fresh game, as the replay test runs them.
void ReaderFeed_KeepGame(bool keep);

// The feeds, by family.
bool ReaderFeed_Ini(const uint8_t* data, size_t size);
bool ReaderFeed_Json(const uint8_t* data, size_t size);
bool ReaderFeed_Csv(const uint8_t* data, size_t size);
bool ReaderFeed_Defaults(const uint8_t* data, size_t size);
bool ReaderFeed_GamepadMapping(const uint8_t* data, size_t size);
bool ReaderFeed_Buffer(const uint8_t* data, size_t size);
bool ReaderFeed_Zip(const uint8_t* data, size_t size);
bool ReaderFeed_Playback(const uint8_t* data, size_t size);
bool ReaderFeed_Ogg(const uint8_t* data, size_t size);
bool ReaderFeed_Image(const uint8_t* data, size_t size);
bool ReaderFeed_Font(const uint8_t* data, size_t size);
bool ReaderFeed_SavedGame(const uint8_t* data, size_t size);
bool ReaderFeed_DebugPackets(const uint8_t* data, size_t size);
bool ReaderFeed_Download(const uint8_t* data, size_t size);
