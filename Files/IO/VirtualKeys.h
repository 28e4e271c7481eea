// On-screen virtual keys: rectangles in GUI space that turn touches (and the mouse through device touch record 0)
// into key or button presses of the frame input state.
#pragma once

#include <cstdint>

constexpr int IO_VIRTUAL_KEY_COUNT = 128;
constexpr uint16_t VIRTUAL_KEY_IN_USE = 0x1;
constexpr uint16_t VIRTUAL_KEY_SHOWN = 0x2;

struct SVirtualKey
{
    uint16_t flags;
    uint16_t id; // handles given to the game are id + 1
    int32_t x, y;
    int32_t right, bottom;
    int32_t width, height;
    int32_t u, v;
    int32_t key;    // key raised, 0 for none
    int32_t button; // mouse button 1-3 raised when key is 0
};

class IniFile;
class IBuffer;

// The slot table; null before IO_Init (or the options) and after IO_Quit.
extern SVirtualKey* g_pVirtualKeys;
extern int g_VirtualKeyCount;
// The virtual-button texture named by the options (a tracked copy), or null.
extern char* g_pVirtualKeyTexture;

// Allocates the cleared table, each slot with its id.
void VirtualKeys_Init();
void VirtualKeys_Free();
// The input stage's pass over the touch records: sets held, pressed and released for the keys touched.
void VirtualKeys_Update();

// First slot whose flags are 0, or null.
SVirtualKey* IO_VirtualKeyFindFree();
void IO_VirtualKeyDelete(int slot);
void IO_VirtualKeysReset();
// Draws the shown keys in window pixels over the application surface's rectangle (after the step).
void IO_DrawVirtualKeys();
// Room end: no key counts as held from before, so none is reported released or held in the next room.
void VirtualKeys_ResetStates();
// Adds the keys of the options file's IO_VIRTUAL_BUTTONS and IO_BUTTON_n sections.
void IO_LoadVirtualKeys(IniFile* ini);

// The virtual-key section of a saved game: s32 851, s32 slot count, then per slot flags and id (s16 each) and the ten
// s32 fields in table order. Reading fails and changes nothing when the first number is not 851; it reads at most the
// table's 128 slots.
void IO_VirtualKeysWrite(IBuffer* buffer);
bool IO_VirtualKeysRead(IBuffer* buffer);
