// Built as a file of the core: its own headers are found, the runtime's are above it and out of its reach.
#include "Files/Base/RValue.h"
#include "Files/Run/CollectorRoots.h"
