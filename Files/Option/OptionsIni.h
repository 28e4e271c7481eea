#pragma once
// The "Mac" section of "options.ini": the application's name and copyright, the About box's version, the allowed
// orientations and two debugging switches.
class IniFile;

// The About box's version numbers ("%d.%d.%d").
extern int g_AboutVersionMajor;
extern int g_AboutVersionMinor;
extern int g_AboutVersionBuild;
// Allowed orientations as last read (a key that is absent keeps its value).
extern bool g_bOrientLandscape;
extern bool g_bOrientLandscapeFlipped;
extern bool g_bOrientPortrait;
extern bool g_bOrientPortraitFlipped;

// Display name and copyright are cut to this many bytes (terminator included).
constexpr int kOptionsIniTextCapacity = 512;

// The text of a "DisplayName" or "Copyright" key: a leading double quote drops it and the last character; cut to
// capacity - 1 bytes and terminated.
void Options_IniText(const char* text, char* out, int capacity);
// Reads the section's keys in order and hands them on; a null ini object reads nothing.
void Options_ReadMacSection(IniFile* ini);
