#include "Files/Base/RValue.h"
#include "Files/Code/ArgReaders.h"
#include "Files/Code/Builtins.h"
#include "Files/Command/Command.h"

namespace
{
// screen_save(file name): the window's back buffer as a PNG file.
void F_ScreenSave(RValue&, CInstance*, CInstance*, int, RValue* args)
{
    Command_ScreenSave(TKGS(args, 0));
}
} // namespace

void Command_RegisterRoomGameFunctions()
{
    Builtin_Register("screen_save", F_ScreenSave, 1, false);
}
