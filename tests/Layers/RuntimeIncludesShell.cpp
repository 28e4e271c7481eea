// Built as a file of the runtime: the shell's headers are above it and out of its reach.
#include "Mac_Runner/ErrorWindow.h"
