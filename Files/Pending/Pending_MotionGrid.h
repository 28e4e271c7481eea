#pragma once
// Placeholder for the motion-planning grids until they are built: none exists, so there is nothing to free.
void MPGrid_FreeAll();
