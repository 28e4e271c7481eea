#pragma once
// Placeholder for room drawing until it is built: the draw stage, the layer update and the legacy background
// scrolling do nothing.
class CRoom;

void DrawRoom();
void Room_UpdateLayers(CRoom* room);
void Room_UpdateBackgrounds(CRoom* room);
