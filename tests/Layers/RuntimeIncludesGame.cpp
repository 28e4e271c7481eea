// Built as a file of the runtime: the game's headers, the one written at build time among them, are above it and
// out of its reach.
#include "Files/Base/RValue.h"
#include "game/ResourceIds.h"
