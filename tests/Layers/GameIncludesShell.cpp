// Built as a file of the game: the runtime's headers and its own are below or beside it, the shell's out of its reach.
#include "Files/Runner/CompiledGameInfo.h"
#include "game/CompiledGame.h"
#include "Mac_Runner/ErrorWindow.h"
