// Were it a file of the core, its includes would reach the runtime and the shell: the first from the folder above
// this one's, the second through the link of the core's include root. Both compile; the build's check of the layers'
// includes refuses them.
#include "../../Files/Run/CollectorRoots.h"
#include "Files/Base/../../Mac_Runner/ErrorWindow.h"
