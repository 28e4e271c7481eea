#pragma once
// The per-frame view update of the current room (views follow their object, or their cameras update themselves),
// the port scale factors it derives, and the sizing of the back buffer when a room starts.

// Per-frame view update of the current room; fills the view-conversion entries and the port scale factors.
void Room_UpdateViews();
// At room start: sizes the back buffer to the room, or to the union of the visible view ports.
void Room_FitWindow();
