#include "Files/Pending/Pending_Graphics.h"

void GR_D3D_PrepareForMessage() {}
