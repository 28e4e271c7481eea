#pragma once
// Placeholder for the views' window-to-room mapping until it is built: with no room, the mouse's room position is
// its window position.

// Room position of the mouse of device 0..9 through the view under it; 0 for other devices.
int GR_View_MouseRoomX(int device);
int GR_View_MouseRoomY(int device);
