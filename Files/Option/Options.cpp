/*
 * Holds the game options and fills them from the option chunk, which comes in two layouts told
 * apart by the sign of its first word. The reader for each layout only gathers fields into
 * SOptionFields; Options_LoadChunk then checks the constants, and only after that writes the
 * globals and copies the constant texts. Options_SetDefaults should run before a load, since the
 * old layout passes some current values through and an unknown version leaves them all standing.
 */
#include "Files/Option/Options.h"

#include "Files/Base/StringValue.h"
#include "Files/Graphics/Views.h"
#include "Files/Runner/CommandLine.h"
#include "Files/Runner/GameImage.h"
#include "Files/Runner/HeaderChunk.h"
#include "Files/Support/MemoryManager.h"
#include "Files/Support/Time.h"

#include <cstdlib>
#include <cstring>

bool g_bOptionNewAudio = false;
bool g_bOptionShowCursor = true;
uint32_t g_OptionWindowColour = 0xFFFFFF;
bool g_bOptionSetDisplayMode = false;
bool g_bAbortOnAllErrors = false;
bool g_bUnsetVariablesAsValue = false;
bool SpatialIndexEnabled = false;
bool RoundedCollisionBoxes = false;
bool g_bOptionFullScreen = false;
uint32_t g_OptionDrawColour = 0;
uint32_t g_OptionGameStartColour = 0;
int g_OptionVersionMajor = 0;
int g_OptionVersionMinor = 0;

int g_OptionConstantCount = 0;
char** g_OptionConstantNames = nullptr;
char** g_OptionConstantValues = nullptr;

namespace
{
constexpr char kSleepMarginName[] = "@@SleepMargin";
constexpr char kDrawColourName[] = "@@DrawColour";

// In both layouts the constant count is the last word of the header, at 60 or 140, and the
// constant table follows directly.
constexpr uint32_t kNewFormatHeaderSize = 64;
constexpr uint32_t kOldFormatHeaderSize = 144;

// The fields both formats share, gathered before any is applied so that a malformed chunk changes nothing.
struct SOptionFields
{
    bool fullScreen;
    bool newAudio;
    bool showCursor;
    uint32_t windowColour;
    bool setDisplayMode;
    bool abortOnAllErrors;
    bool unsetAsValue;
    bool spatialIndex;
    bool roundedBoxes;
    uint32_t constantCount;
    const uint8_t* constants;
};

// Copying the bytes avoids an unaligned 64-bit read, as the chunk data need not lie on an 8-byte
// boundary.
int64_t Read64(const uint8_t* p)
{
    int64_t v;
    std::memcpy(&v, p, 8);
    return v;
}

void ReadNewFormat(const uint8_t* data, SOptionFields& f)
{
    const uint64_t flags = static_cast<uint64_t>(Read64(data + 8));
    f.fullScreen = (flags & kOptionFlagFullScreen) != 0;
    f.newAudio = (flags & kOptionFlagNewAudio) != 0;
    f.showCursor = (flags & kOptionFlagShowCursor) != 0;
    f.setDisplayMode = (flags & kOptionFlagSetDisplayMode) != 0;
    f.abortOnAllErrors = (flags & kOptionFlagAbortOnAllErrors) != 0;
    f.unsetAsValue = (flags & kOptionFlagUnsetAsValue) != 0;
    // New-format data turns this option and the rounded boxes on whatever the flag bits say.
    f.spatialIndex = (flags & kOptionFlagSpatialIndex) != 0 || g_bNewFormatData;
    f.roundedBoxes = (flags & kOptionFlagRoundedBoxes) != 0 || g_bNewFormatData;
    f.windowColour = GameImage_U32(data + 20);
    f.constantCount = GameImage_U32(data + 60);
    f.constants = data + kNewFormatHeaderSize;
}

void ReadOldFormat(const uint8_t* data, SOptionFields& f)
{
    f.fullScreen = GameImage_U32(data + 0) != 0;
    f.newAudio = GameImage_U32(data + 8) != 0;
    f.showCursor = GameImage_U32(data + 16) != 0;
    f.windowColour = GameImage_U32(data + 32);
    f.setDisplayMode = GameImage_U32(data + 36) != 0;
    f.abortOnAllErrors = GameImage_U32(data + 128) != 0;
    f.unsetAsValue = GameImage_U32(data + 132) != 0;
    // Nothing is read for these two options in the old layout. Their current values are carried
    // along so that applying the fields leaves them unchanged.
    f.spatialIndex = SpatialIndexEnabled;
    f.roundedBoxes = RoundedCollisionBoxes;
    f.constantCount = GameImage_U32(data + 140);
    f.constants = data + kOldFormatHeaderSize;
}

char** AllocTextArray(int count)
{
    // The array starts zeroed, so entries not yet filled are null. A count of 0 gives a null
    // array.
    return count > 0 ? static_cast<char**>(TK_ALLOC_CLEAR(sizeof(char*) * size_t(count))) : nullptr;
}
} // namespace

void Options_FreeConstants()
{
    for (int i = 0; i < g_OptionConstantCount; ++i)
    {
        if (g_OptionConstantNames != nullptr) TK_FREE(g_OptionConstantNames[i]);
        if (g_OptionConstantValues != nullptr) TK_FREE(g_OptionConstantValues[i]);
    }
    TK_FREE(g_OptionConstantNames);
    TK_FREE(g_OptionConstantValues);
    g_OptionConstantNames = nullptr;
    g_OptionConstantValues = nullptr;
    // The count must go to 0 with the arrays: it bounds the loop above on the next call and is the
    // write position when constants are loaded.
    g_OptionConstantCount = 0;
}

// The full-screen option keeps its value here, as do the options marked "not reset".
void Options_SetDefaults()
{
    g_bOptionShowCursor = true;
    g_OptionWindowColour = 0xFFFFFF;
    g_bOptionSetDisplayMode = false;
    g_bAbortOnAllErrors = false;
    g_bUnsetVariablesAsValue = false;
    SpatialIndexEnabled = false;
    RoundedCollisionBoxes = false;
    g_bShowErrors = true;
    Options_FreeConstants();
}

bool Options_UseNewAudio()
{
    return g_bOptionNewAudio;
}

bool Options_LoadChunk(const uint8_t* data, uint32_t size, const uint8_t* base, size_t imageSize)
{
    // Both the layout and the version are read from these 8 bytes.
    if (size < 8) return false;
    // A set top bit marks the new layout; in the old one this word is the full-screen field.
    const bool newFormat = static_cast<int32_t>(GameImage_U32(data)) < 0;
    if (newFormat && GameImage_U32(data + 4) != 2) return true; // another version: ignored, defaults stay

    SOptionFields f{};
    const uint32_t headerSize = newFormat ? kNewFormatHeaderSize : kOldFormatHeaderSize;
    // Both readers use fixed offsets up to the end of the header, and the subtraction below must
    // not wrap. A new-format chunk of 80 bytes leaves 16 for constants, so a count of 3 fails.
    if (size < headerSize) return false;
    if (newFormat)
        ReadNewFormat(data, f);
    else
        ReadOldFormat(data, f);

    // The constant table must lie inside the chunk and each of its texts inside the image.
    if (static_cast<int32_t>(f.constantCount) < 0 || f.constantCount > (size - headerSize) / 8) return false;
    const SGameImage image{const_cast<uint8_t*>(base), imageSize};
    const int n = static_cast<int>(f.constantCount);
    // All texts are checked before any option is applied; this also lets the lookups below be used
    // without null checks.
    for (int i = 0; i < n; ++i)
    {
        if (GameImage_String(image, GameImage_U32(f.constants + 8 * i)) == nullptr ||
            GameImage_String(image, GameImage_U32(f.constants + 8 * i + 4)) == nullptr)
            return false;
    }

    g_bOptionNewAudio = f.newAudio;
    g_bOptionShowCursor = f.showCursor;
    g_OptionWindowColour = f.windowColour;
    GR_Window_SetColour(f.windowColour);
    g_bOptionSetDisplayMode = f.setDisplayMode;
    g_bAbortOnAllErrors = f.abortOnAllErrors;
    g_bUnsetVariablesAsValue = f.unsetAsValue;
    SpatialIndexEnabled = f.spatialIndex;
    RoundedCollisionBoxes = f.roundedBoxes;
    // Running in a window overrides the full-screen field.
    g_bOptionFullScreen = f.fullScreen && !g_bInAWindow;

    // Each constant takes 8 bytes, the offset of its name and then that of its value. For constant
    // 2 they are at 16 and 20.
    auto name = [&](int i) { return GameImage_String(image, GameImage_U32(f.constants + 8 * i)); };
    auto value = [&](int i) { return GameImage_String(image, GameImage_U32(f.constants + 8 * i + 4)); };

    // Special entries are taken off the count so that the arrays fit exactly: of 5 constants with
    // one sleep margin and one draw colour, 3 are stored. If a special name occurs twice, the last
    // value stands.
    int count = n;
    for (int i = 0; i < n; ++i)
    {
        if (std::strcmp(name(i), kSleepMarginName) == 0)
        {
            g_SleepMargin = std::atoi(value(i));
            --count;
        }
        else if (std::strcmp(name(i), kDrawColourName) == 0)
        {
            // Base 0 accepts decimal, hexadecimal with 0x, and octal with a leading 0.
            g_OptionDrawColour = static_cast<uint32_t>(std::strtoul(value(i), nullptr, 0));
            g_OptionGameStartColour = g_OptionDrawColour;
            --count;
        }
    }

    // This also sets g_OptionConstantCount to 0, which the loop below uses as its write position.
    Options_FreeConstants();
    g_OptionConstantNames = AllocTextArray(count);
    g_OptionConstantValues = AllocTextArray(count);
    for (int i = 0; i < n; ++i)
    {
        const char* entryName = name(i);
        // The names skipped here must be the same ones counted off above, or the loop would write
        // past the end of the arrays.
        if (std::strcmp(entryName, kSleepMarginName) == 0 || std::strcmp(entryName, kDrawColourName) == 0) continue;
        g_OptionConstantNames[g_OptionConstantCount] = String_Dup(entryName);
        g_OptionConstantValues[g_OptionConstantCount] = String_Dup(value(i));
        ++g_OptionConstantCount;
        // The version entries stay in the list as ordinary constants and are parsed in addition.
        if (std::strcmp(entryName, "VersionMajor") == 0) g_OptionVersionMajor = std::atoi(value(i));
        if (std::strcmp(entryName, "VersionMinor") == 0) g_OptionVersionMinor = std::atoi(value(i));
    }
    return true;
}
