// Built as a file of the shell: the runtime's headers are below it, the game's above it and out of its reach.
#include "Files/Runner/CompiledGameInfo.h"
#include "Mac_Runner/ErrorWindow.h"
#include "game/CompiledGame.h"
