#pragma once
// The draw stage of the frame: the application surface, the pre-draw, draw and post-draw passes of the draw events,
// the current room drawn once per visible view, the GUI pass and the cursor sprite; and the scrolling of the legacy
// backgrounds after drawing.
#include <cstdint>

class CInstance;
class CRoom;

// Sub-types of the draw event.
constexpr int EVENT_DRAW = 8;
constexpr int EVENT_DRAW_NORMAL = 0;
constexpr int EVENT_DRAW_GUI = 64;
constexpr int EVENT_DRAW_BEGIN = 72;
constexpr int EVENT_DRAW_END = 73;
constexpr int EVENT_DRAW_GUI_BEGIN = 74;
constexpr int EVENT_DRAW_GUI_END = 75;
constexpr int EVENT_DRAW_PRE = 76;
constexpr int EVENT_DRAW_POST = 77;

// Room-space rectangle outside which nothing needs drawing (right and bottom inclusive).
struct SCullRect
{
    int left, top, right, bottom;
};

// The rectangle's size, taken wide: a view spanning the whole int range has edges at both ends of it.
inline float CullRect_Width(const SCullRect& cull)
{
    return static_cast<float>(static_cast<double>(cull.right) - cull.left);
}
inline float CullRect_Height(const SCullRect& cull)
{
    return static_cast<float>(static_cast<double>(cull.bottom) - cull.top);
}

// The view being drawn (0 outside the view loop).
extern int32_t view_current;
// The instance being drawn by default or by its draw event, so that draw built-ins can find it; null otherwise.
extern CInstance* g_pDrawInstance;

void DrawRoom();
// Draws the current room for the view whose transform is set.
void DrawTheRoom(const SCullRect& cull);
void Room_PerformDrawEvent(const SCullRect& cull, int type, int subType);
// As Room_PerformDrawEvent; with clear set, clears the target with the window colour once, just before the first
// handler runs. True when it cleared.
bool Room_PerformDrawEventClearing(const SCullRect& cull, int type, int subType, bool clear);
// Per step after drawing: each legacy background moves by its speeds.
void Room_UpdateBackgrounds(CRoom* room);

// Draws one instance: its draw event when its object defines one, else its sprite.
void Room_DrawInstance(CInstance* instance);
// The legacy content of a room without layers: tiles, particle systems and instances merged by depth.
void Room_DrawLegacyContent(CRoom* room, const SCullRect& cull);
// The current cull rectangle of the graphics device.
SCullRect Room_CurrentCullRect();
