/*
 * Accepts the display size and the shader shutdown call, and acts on neither.
 */
#include "Files/Pending/Pending_Graphics.h"

void GR_SetInitialDisplaySize(int, int) {}

void GR_FreeDefaultShaders() {}
