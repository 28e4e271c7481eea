// What the survival, zombie and custom-level screens share: the mode music taking over from another music, the
// title announcement once per visit of the main menu, whole numbers read from the slot file within bounds, the
// two-player notice, the progressive one-player start and the drawing of the mode items.
#pragma once

#include "game/MenuItem.h"

struct SModeSound
{
    double index;
    const char* name;
};

// Room End of the mode screens: linear filtering off again, the voices stopped (the music plays on).
void Mode_LeaveScreen(CInstance* self, CInstance* other);
// When one of the three other musics plays (tested in order): every sound stops and the screen's music starts,
// looping, unless the music volume is 0. Otherwise the music is left as it is.
void Mode_TakeOverMusic(CInstance* self, CInstance* other, const SModeSound (&others)[3], const SModeSound& music);
// The announcement of the screen's title while `play_title` is set (not when the voice volume is 0); `play_title`
// is cleared either way.
void Mode_AnnounceTitle(CInstance* self, CInstance* other, const SModeSound& voice);
// `round`(`clamp`(`ini_read_real`(section, key, fallback), low, high)) from the open ini.
CUnitValue Mode_ReadWhole(CInstance* self, CInstance* other, const char* section, const char* key, double fallback,
                          double low, double high);
// The stored level of a progressive key of the slot file, 1 to 50 (the file is closed without writing).
CUnitValue Mode_StoredLevel(CInstance* self, CInstance* other, const char* key);
// "Multiplayer is not supported on your device.", shown by the global controller.
void Mode_TwoPlayerNotice();
// Gamepads are supported; a touchscreen is connected.
bool Mode_PadsSupported(CInstance* self, CInstance* other);
bool Mode_Touchscreen();
// The progressive one-player start: the map room of `cur_lvl_sp` (by its remainder of 10), then `progressive` 1,
// `level` and `mode`.
void Mode_StartStoredLevel(CInstance* self, CInstance* other, double mode);
// The level lines of the mode items.
CUnitValue Mode_CurrentLevelText(CInstance* self, CInstance* other, const RValue& level);
CUnitValue Mode_BestLevelText(CInstance* self, CInstance* other, const RValue& best);

// The item drawings: a one-line label (or a label drawn by the caller) with its value line, and a two-player label
// with its caption; the glyph while highlighted.
void Mode_DrawOnePlayerItem(CInstance* self, CInstance* other, double labelColour, double valueColour, int valueSlot,
                            bool raisedLabel = false);
void Mode_DrawTwoPlayerItem(CInstance* self, CInstance* other, double labelColour, double valueColour, int valueSlot);
// A label and a value text (an ordinary item of the custom level screen), the value at x + 92 in orange.
void Mode_DrawValue(CInstance* self, CInstance* other, const RValue& value);

// The survival and zombie screens' controllers: the kills of the key under "TotalKills" and the completion values of
// the section, read once from the slot file; their texts; and the description with the counters beside it, then the
// slot's name.
void Mode_ReadCounters(CInstance* self, CInstance* other, const char* killsKey, const char* section);
void Mode_CounterTexts(CInstance* self, CInstance* other, const char* killsCaption);
void Mode_DrawDescription(CInstance* self, CInstance* other, double colour, CUnitFrame& frame);

// The four mode items of the survival and zombie screens, by screen: their objects (one ring, top to bottom), the
// modes, the progressive keys of the slot file, the best levels and the colours.
struct SModeRing
{
    int progressiveOne, progressiveTwo, arcadeOne, arcadeTwo;
    double oneMode, twoMode;
    const char *oneKey, *twoKey;
    int bestOne, bestTwo; // global slots
    double labelColour, valueColour;
    // The two-player progressive start without the set-up screen (touchscreen only).
    RValue& (*startStoredTwo)(CInstance*, CInstance*, RValue&, int, RValue**);
};

// The Step of a ring item: the highlight moves down (Alarm 0) or up (Alarm 1), else a key or pad activation runs the
// user event and hides the touch controls in play.
void ModeItem_Step(CInstance* self, CInstance* other, int activationEvent);
// The highlight rule as the item's highlight event.
void ModeItem_Highlight(CInstance* self, CInstance* other);
// Create of the progressive one-player item: the stored level into `cur_lvl_sp`, the highlight on the screen's first
// entry after the main menu or back from that game, the texts.
void ModeItem_ProgressiveOneCreate(CInstance* self, CInstance* other, const SModeRing& ring);
// Create of the progressive two-player item, and its start: the set-up screen with gamepads, at once with a
// touchscreen, else the notice.
void ModeItem_ProgressiveTwoCreate(CInstance* self, CInstance* other, const SModeRing& ring);
void ModeItem_ProgressiveTwoStart(CInstance* self, CInstance* other, const SModeRing& ring, CUnitFrame& frame);
// The arcade items: the highlight back from that game; the texts of the one-player item (Room Start) and the
// two-player item's highlight and texts (Create).
void ModeItem_ArcadeOneCreate(CInstance* self, CInstance* other, const SModeRing& ring);
void ModeItem_ArcadeOneTexts(CInstance* self, CInstance* other, const SModeRing& ring);
void ModeItem_ArcadeTwoCreate(CInstance* self, CInstance* other, const SModeRing& ring);
