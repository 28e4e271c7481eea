/*
 * Draws nothing and leaves any room passed in unchanged.
 */
#include "Files/Pending/Pending_RoomDrawing.h"

void DrawRoom() {}

void Room_UpdateLayers(CRoom*) {}

void Room_UpdateBackgrounds(CRoom*) {}
