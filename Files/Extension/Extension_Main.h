// The extension package table: read from the EXTN chunk, bound to library functions while the game is prepared,
// called through callable ids 500000 and above, and the packages' init and final functions run at game start and
// end.
#pragma once

#include <cstddef>
#include <cstdint>

class CExtensionPackage;
struct RValue;

// The highest extension function id a game data file may use: the binding tables are indexed by id.
constexpr int EXTENSION_MAX_ID = 65535;
// The name of the runner's own package, which takes no part in extensions.
inline constexpr const char* EXTENSION_RUNNER_PACKAGE = "TamrikGames";

// Builds the package table from the chunk; false when a count, offset or text lies outside the image or an id is
// outside 0..EXTENSION_MAX_ID. Each package draws one number from the random generator for its default name.
bool Extension_Load(const uint8_t* data, uint32_t size, const uint8_t* base, size_t imageSize);
// Empties the runner's own package's slot, declares the constants and binds every function. Always true.
bool Extension_Prepare();
// Runs every file's init (final) function: a script of that name, else a function of the same package. False after
// a fatal error when one is neither.
bool Extension_CallInit();
bool Extension_CallFinal();
// Passes the call of extension function id on to its library function; false (result untouched) when no function
// was bound under the id.
bool Extension_Call(int id, int argc, RValue* args, RValue* result);
// The id of the first function with that name, or -1.
int Extension_FindFunction(const char* name);
// The argument count of the function with that id, -100 when there is none.
int Extension_GetArgCount(int id);

// The package table (slots may be null).
int Extension_PackageCount();
CExtensionPackage* Extension_GetPackage(int index);
// Deletes every package and the binding tables.
void Extension_Clear();
