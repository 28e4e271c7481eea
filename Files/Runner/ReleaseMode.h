// Release mode: the unchecked forms of the grid cell and vertex-builder built-ins in place of their checking forms.
#pragma once

// Off at start: the checking forms run.
extern bool g_bReleaseMode;

// Sets the release-mode flag and rebinds ds_grid_set, ds_grid_get and the vertex-builder built-ins to their release
// forms (on) or their checking forms (off).
void Runner_SetReleaseMode(bool release);
