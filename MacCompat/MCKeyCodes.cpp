/*
 * Translates SDL scancodes into Mac key codes and answers questions about those codes: whether a
 * key is a modifier, which flag it stands for and which special character its event carries. A
 * scancode goes through MCKey_FromScancode first, and the other functions take the resulting Mac
 * code. The answers come from constant tables and a switch; which keys are held down is not
 * tracked here.
 */
#include "MacCompat/MCKeyCodes.h"

#include <SDL.h>

#include <array>

namespace
{

// One pair of the mapping. Two scancodes may share a Mac code, as F13 and Print Screen both give
// 105, so a Mac code does not always lead back to one scancode.
struct ScancodeToMac
{
    SDL_Scancode scancode;
    int mac;
};

// Physical positions of a US keyboard; other layouts keep the positions, as on a Mac.
constexpr ScancodeToMac SCANCODE_TABLE[] = {
    {SDL_SCANCODE_A, 0},
    {SDL_SCANCODE_S, 1},
    {SDL_SCANCODE_D, 2},
    {SDL_SCANCODE_F, 3},
    {SDL_SCANCODE_H, 4},
    {SDL_SCANCODE_G, 5},
    {SDL_SCANCODE_Z, 6},
    {SDL_SCANCODE_X, 7},
    {SDL_SCANCODE_C, 8},
    {SDL_SCANCODE_V, 9},
    {SDL_SCANCODE_NONUSBACKSLASH, 10},
    {SDL_SCANCODE_B, 11},
    {SDL_SCANCODE_Q, 12},
    {SDL_SCANCODE_W, 13},
    {SDL_SCANCODE_E, 14},
    {SDL_SCANCODE_R, 15},
    {SDL_SCANCODE_Y, 16},
    {SDL_SCANCODE_T, 17},
    {SDL_SCANCODE_1, 18},
    {SDL_SCANCODE_2, 19},
    {SDL_SCANCODE_3, 20},
    {SDL_SCANCODE_4, 21},
    {SDL_SCANCODE_6, 22},
    {SDL_SCANCODE_5, 23},
    {SDL_SCANCODE_EQUALS, 24},
    {SDL_SCANCODE_9, 25},
    {SDL_SCANCODE_7, 26},
    {SDL_SCANCODE_MINUS, 27},
    {SDL_SCANCODE_8, 28},
    {SDL_SCANCODE_0, 29},
    {SDL_SCANCODE_RIGHTBRACKET, 30},
    {SDL_SCANCODE_O, 31},
    {SDL_SCANCODE_U, 32},
    {SDL_SCANCODE_LEFTBRACKET, 33},
    {SDL_SCANCODE_I, 34},
    {SDL_SCANCODE_P, 35},
    {SDL_SCANCODE_RETURN, 36},
    {SDL_SCANCODE_L, 37},
    {SDL_SCANCODE_J, 38},
    {SDL_SCANCODE_APOSTROPHE, 39},
    {SDL_SCANCODE_K, 40},
    {SDL_SCANCODE_SEMICOLON, 41},
    {SDL_SCANCODE_BACKSLASH, 42},
    {SDL_SCANCODE_COMMA, 43},
    {SDL_SCANCODE_SLASH, 44},
    {SDL_SCANCODE_N, 45},
    {SDL_SCANCODE_M, 46},
    {SDL_SCANCODE_PERIOD, 47},
    {SDL_SCANCODE_TAB, 48},
    {SDL_SCANCODE_SPACE, 49},
    {SDL_SCANCODE_GRAVE, 50},
    {SDL_SCANCODE_BACKSPACE, 51},
    {SDL_SCANCODE_ESCAPE, 53},
    {SDL_SCANCODE_RGUI, MC_KEY_RIGHT_COMMAND},
    {SDL_SCANCODE_LGUI, MC_KEY_COMMAND},
    {SDL_SCANCODE_LSHIFT, MC_KEY_SHIFT},
    {SDL_SCANCODE_CAPSLOCK, MC_KEY_CAPS_LOCK},
    {SDL_SCANCODE_LALT, MC_KEY_OPTION},
    {SDL_SCANCODE_LCTRL, MC_KEY_CONTROL},
    {SDL_SCANCODE_RSHIFT, MC_KEY_RIGHT_SHIFT},
    {SDL_SCANCODE_RALT, MC_KEY_RIGHT_OPTION},
    {SDL_SCANCODE_RCTRL, MC_KEY_RIGHT_CONTROL},
    {SDL_SCANCODE_F17, 64},
    {SDL_SCANCODE_KP_PERIOD, 65},
    {SDL_SCANCODE_KP_MULTIPLY, 67},
    {SDL_SCANCODE_KP_PLUS, 69},
    {SDL_SCANCODE_NUMLOCKCLEAR, 71},
    {SDL_SCANCODE_VOLUMEUP, 72},
    {SDL_SCANCODE_VOLUMEDOWN, 73},
    {SDL_SCANCODE_MUTE, 74},
    {SDL_SCANCODE_KP_DIVIDE, 75},
    {SDL_SCANCODE_KP_ENTER, 76},
    {SDL_SCANCODE_KP_MINUS, 78},
    {SDL_SCANCODE_F18, 79},
    {SDL_SCANCODE_F19, 80},
    {SDL_SCANCODE_KP_EQUALS, 81},
    {SDL_SCANCODE_KP_0, 82},
    {SDL_SCANCODE_KP_1, 83},
    {SDL_SCANCODE_KP_2, 84},
    {SDL_SCANCODE_KP_3, 85},
    {SDL_SCANCODE_KP_4, 86},
    {SDL_SCANCODE_KP_5, 87},
    {SDL_SCANCODE_KP_6, 88},
    {SDL_SCANCODE_KP_7, 89},
    {SDL_SCANCODE_F20, 90},
    {SDL_SCANCODE_KP_8, 91},
    {SDL_SCANCODE_KP_9, 92},
    {SDL_SCANCODE_F5, 96},
    {SDL_SCANCODE_F6, 97},
    {SDL_SCANCODE_F7, 98},
    {SDL_SCANCODE_F3, 99},
    {SDL_SCANCODE_F8, 100},
    {SDL_SCANCODE_F9, 101},
    {SDL_SCANCODE_F11, 103},
    {SDL_SCANCODE_F13, 105},
    {SDL_SCANCODE_PRINTSCREEN, 105},
    {SDL_SCANCODE_F16, 106},
    {SDL_SCANCODE_F14, 107},
    {SDL_SCANCODE_SCROLLLOCK, 107},
    {SDL_SCANCODE_F10, 109},
    {SDL_SCANCODE_F12, 111},
    {SDL_SCANCODE_F15, 113},
    {SDL_SCANCODE_PAUSE, 113},
    {SDL_SCANCODE_INSERT, 114},
    {SDL_SCANCODE_HOME, 115},
    {SDL_SCANCODE_PAGEUP, 116},
    {SDL_SCANCODE_DELETE, 117},
    {SDL_SCANCODE_F4, 118},
    {SDL_SCANCODE_END, 119},
    {SDL_SCANCODE_F2, 120},
    {SDL_SCANCODE_PAGEDOWN, 121},
    {SDL_SCANCODE_F1, 122},
    {SDL_SCANCODE_LEFT, 123},
    {SDL_SCANCODE_RIGHT, 124},
    {SDL_SCANCODE_DOWN, 125},
    {SDL_SCANCODE_UP, 126},
};

// One pair for the lookup by Mac code. A code should appear once, since the search stops at the
// first match.
struct MacToCharacter
{
    int mac;
    char16_t character;
};

// Characters of keys that type no text, as Mac key events carry them (control characters and the private-use
// function-key range).
constexpr MacToCharacter FUNCTION_CHARACTERS[] = {
    {36, 0x0D},    {48, 0x09},    {49, 0x20},    {51, 0x7F},    {53, 0x1B},    {76, 0x03},    {71, 0xF739},
    {126, 0xF700}, {125, 0xF701}, {123, 0xF702}, {124, 0xF703}, {122, 0xF704}, {120, 0xF705}, {99, 0xF706},
    {118, 0xF707}, {96, 0xF708},  {97, 0xF709},  {98, 0xF70A},  {100, 0xF70B}, {101, 0xF70C}, {109, 0xF70D},
    {103, 0xF70E}, {111, 0xF70F}, {105, 0xF710}, {107, 0xF711}, {113, 0xF712}, {106, 0xF713}, {64, 0xF714},
    {79, 0xF715},  {80, 0xF716},  {90, 0xF717},  {114, 0xF746}, {117, 0xF728}, {115, 0xF729}, {119, 0xF72B},
    {116, 0xF72C}, {121, 0xF72D},
};

// Spreads the pairs over an array indexed by scancode, so that a lookup needs no search. If a
// scancode were listed twice, the later pair would win.
std::array<int, SDL_NUM_SCANCODES> BuildScancodeTable()
{
    std::array<int, SDL_NUM_SCANCODES> table;
    // Filled first because 0 is a real key code, that of A: a zeroed array would turn unlisted
    // keys into A.
    table.fill(MC_KEY_UNKNOWN);
    for (const ScancodeToMac& entry : SCANCODE_TABLE)
        table[entry.scancode] = entry.mac;
    return table;
}

} // namespace

int MCKey_FromScancode(int scancode)
{
    // Built on the first call and then kept; C++ runs this initialisation once even when several
    // threads arrive together.
    static const std::array<int, SDL_NUM_SCANCODES> table = BuildScancodeTable();
    // Guards the array index. SDL_SCANCODE_A is 4 and gives 0, while -1 and SDL_NUM_SCANCODES
    // itself give MC_KEY_UNKNOWN, as does a valid scancode that has no pair.
    if (scancode < 0 || scancode >= SDL_NUM_SCANCODES) return MC_KEY_UNKNOWN;
    return table[scancode];
}

bool MCKey_IsModifier(int macKeyCode)
{
    // Relies on the modifier codes lying between MC_KEY_RIGHT_COMMAND and MC_KEY_RIGHT_CONTROL,
    // with no other key among them. A modifier added outside that range would need its own test
    // here.
    return macKeyCode >= MC_KEY_RIGHT_COMMAND && macKeyCode <= MC_KEY_RIGHT_CONTROL;
}

// Left and right keys share a flag, so the result does not tell which side was pressed:
// MC_KEY_SHIFT and MC_KEY_RIGHT_SHIFT both give MC_FLAG_SHIFT. Other keys give 0, which changes
// nothing when or-ed into a set of flags.
uint32_t MCKey_ModifierFlag(int macKeyCode)
{
    switch (macKeyCode)
    {
        case MC_KEY_SHIFT:
        case MC_KEY_RIGHT_SHIFT:
            return MC_FLAG_SHIFT;
        case MC_KEY_CONTROL:
        case MC_KEY_RIGHT_CONTROL:
            return MC_FLAG_CONTROL;
        case MC_KEY_OPTION:
        case MC_KEY_RIGHT_OPTION:
            return MC_FLAG_OPTION;
        case MC_KEY_COMMAND:
        case MC_KEY_RIGHT_COMMAND:
            return MC_FLAG_COMMAND;
        case MC_KEY_CAPS_LOCK:
            return MC_FLAG_CAPS_LOCK;
        default:
            return 0;
    }
}

// Searches the pairs in order; the up arrow, for example, has code 126 and gives 0xF700. A result
// of 0 means that the key has no entry, as with the letters.
char16_t MCKey_FunctionCharacter(int macKeyCode)
{
    for (const MacToCharacter& entry : FUNCTION_CHARACTERS)
        if (entry.mac == macKeyCode) return entry.character;
    return 0;
}
