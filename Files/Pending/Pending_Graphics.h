// Placeholder for the graphics core's hook before a modal message; the graphics work replaces it.
#pragma once

// Called before a modal message or dialog is shown; empty on this platform.
void GR_D3D_PrepareForMessage();
