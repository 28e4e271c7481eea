// The "Resource.." family of built-ins: the script face of sprites, backgrounds and fonts, sounds, paths, scripts,
// time lines, object and room definitions and asset lookup. InitResourceFunctions registers the whole family, one
// registrar per theme, in that order; which rows are registered can depend on the game file's version and format.
#pragma once
#include "Files/Base/RValue.h"
#include "Files/Code/Builtins.h"
#include "Files/Code/ArgReaders.h"
#include "Files/Function/Function_Game.h"

#include <functional>

void InitResourceFunctions();

void Resource_RegisterSpriteFunctions();     // Function_ResourceSprites.cpp
void Resource_RegisterBackgroundFunctions(); // Function_ResourceBackgrounds.cpp (with fonts)
void Resource_RegisterSoundPathFunctions();  // Function_ResourceSoundsPaths.cpp
void Resource_RegisterScriptFunctions();     // Function_ResourceScripts.cpp (with time lines and asset lookup)
void Resource_RegisterObjectRoomFunctions(); // Function_ResourceObjectsRooms.cpp

// Shared by the family.
// True when the game file's header is "GEN8" (version 800 or more): the GEN8 rows apply, else the older rows.
bool Resource_IsGEN8();
void Resource_SetString(RValue& result, const char* text);
// A rectangle of the screen or of a surface read back as RGBA rows (red in the lowest byte of each 32-bit word);
// pixels is null when nothing could be read, else the caller frees it with TK_FREE.
struct SResourceGrab
{
    unsigned char* pixels;
    int width, height;
};
SResourceGrab Resource_GrabScreen(int x, int y, int width, int height);
SResourceGrab Resource_GrabSurface(int surface, int x, int y, int width, int height);
// The name of a resource, or "<undefined>" when there is none.
void Resource_SetName(RValue& result, const char* name);
// Reports a message through the run-time error report, not fatal.
void Resource_Report(const char* message);

// Walks a one-row array of resource indices for the *_multi built-ins, printing their messages (beginning with the
// name) for a wrong argument or element; visit returns false to end the walk. False when the argument is not such
// an array or a visit ended the walk.
bool Resource_ForEachArrayIndex(const char* name, const RValue& array, const std::function<bool(int)>& visit);

// A getter's result: the value of an existing resource, else the value for a missing one.
template <typename T, typename F> void Resource_Get(RValue& result, const T* data, double missing, F value)
{
    Game_SetReal(result, data != nullptr ? static_cast<double>(value(*data)) : missing);
}

// The argument readers of the family, by their short names, and the signature of its entries.
namespace ResourceArgs
{
inline int I(RValue* a, int i)
{
    return TKGI32(a, i);
}
inline float F(RValue* a, int i)
{
    return TKGF(a, i);
}
inline bool B(RValue* a, int i)
{
    return TKGB(a, i);
}
// A flag read as an integer: true above 0.
inline bool Flag(RValue* a, int i)
{
    return TKGI32(a, i) > 0;
}
} // namespace ResourceArgs
