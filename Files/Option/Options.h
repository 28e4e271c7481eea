#pragma once
// Game-wide options from the data file's option chunk ("OPTN"): their values with the defaults every main pass of
// the loader starts from, the chunk reader, and the game's option constants (names and value texts in file order).
#include <cstddef>
#include <cstdint>

// Option values. Those marked "not reset" keep their value across main passes.
extern bool g_bOptionNewAudio;           // new audio engine (not reset; false at start)
extern bool g_bOptionShowCursor;         // show the mouse cursor
extern uint32_t g_OptionWindowColour;    // window colour, 24-bit RGB
extern bool g_bOptionSetDisplayMode;     // switch the display mode at start
extern bool g_bAbortOnAllErrors;         // every shown error counts as fatal
extern bool g_bUnsetVariablesAsValue;    // an unknown variable reads as 12345678.9
extern bool SpatialIndexEnabled;         // instance boxes and collisions use the spatial index
extern bool RoundedCollisionBoxes;       // bounding boxes are rounded, not truncated
extern bool g_bOptionFullScreen;         // full-screen field, stored only
extern uint32_t g_OptionDrawColour;      // "@@DrawColour" (not reset): the default draw colour
extern uint32_t g_OptionGameStartColour; // the draw colour restored at game start (not reset)
extern int g_OptionVersionMajor;         // "VersionMajor" (not reset)
extern int g_OptionVersionMinor;         // "VersionMinor" (not reset)

// The option constants other than the special "@@" entries: copies of their names and value texts.
extern int g_OptionConstantCount;
extern char** g_OptionConstantNames;
extern char** g_OptionConstantValues;

// Bits of the new-format flags word.
enum : uint64_t
{
    kOptionFlagFullScreen = 1ull << 0,
    kOptionFlagNewAudio = 1ull << 2,
    kOptionFlagShowCursor = 1ull << 4,
    kOptionFlagSetDisplayMode = 1ull << 7,
    kOptionFlagAbortOnAllErrors = 1ull << 21,
    kOptionFlagUnsetAsValue = 1ull << 22,
    kOptionFlagSpatialIndex = 1ull << 26,
    kOptionFlagRoundedBoxes = 1ull << 27,
};

// Resets the option values at the start of a main pass (also turns -noerrors off again) and frees the constants.
void Options_SetDefaults();
// Reads the option chunk. Offsets inside it are file offsets, checked against the image; false when the chunk is
// malformed (too short, a negative constant count, a constant outside the image).
bool Options_LoadChunk(const uint8_t* data, uint32_t size, const uint8_t* base, size_t imageSize);
// The audio readers are chosen by this option.
bool Options_UseNewAudio();
// Frees the option constants.
void Options_FreeConstants();
