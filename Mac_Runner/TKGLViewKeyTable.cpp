#include "Mac_Runner/TKGLView.h"

namespace
{

// (Mac key code, key code) pairs applied over the simple table; a later pair overrides an earlier one.
constexpr int kMacKeyPairs[][2] = {
    // letters
    {0, 65},
    {1, 83},
    {2, 68},
    {3, 70},
    {4, 72},
    {5, 71},
    {6, 90},
    {7, 88},
    {8, 67},
    {9, 86},
    {11, 66},
    {12, 81},
    {13, 87},
    {14, 69},
    {15, 82},
    {16, 89},
    {17, 84},
    {31, 79},
    {32, 85},
    {34, 73},
    {35, 80},
    {37, 76},
    {38, 74},
    {40, 75},
    {45, 78},
    {46, 77},
    // digit row
    {29, 48},
    {18, 49},
    {19, 50},
    {20, 51},
    {21, 52},
    {23, 53},
    {22, 54},
    {26, 55},
    {28, 56},
    {25, 57},
    // punctuation
    {27, 109},
    {30, 221},
    {33, 219},
    {39, 222},
    {41, 186},
    {42, 220},
    {43, 188},
    {44, 191},
    {47, 190},
    // keypad
    {65, 110},
    {67, 106},
    {69, 107},
    {75, 111},
    {78, 109},
    {76, 13},
    {82, 96},
    {83, 97},
    {84, 98},
    {85, 99},
    {86, 100},
    {87, 101},
    {88, 102},
    {89, 103},
    {91, 104},
    {92, 105},
    // navigation and editing
    {121, 34},
    {116, 33},
    {115, 36},
    {119, 35},
    {114, 45},
    {49, 32},
    {126, 38},
    {124, 39},
    {123, 37},
    {125, 40},
    {53, 27},
    {51, 8},
    {48, 9},
    {36, 13},
    // function keys
    {122, 112},
    {120, 113},
    {99, 114},
    {118, 115},
    {96, 116},
    {97, 117},
    {98, 118},
    {100, 119},
    {101, 120},
    {109, 121},
    {103, 122},
    {111, 123},
    // keys that would otherwise keep their Mac number and alias another key: '=', grave accent, forward delete
    {24, 187},
    {50, 192},
    {117, 46},
    // keys of a PC keyboard, which the platform layer gives the Mac codes of the keys in their places (Print Screen,
    // Scroll Lock and Pause are F13, F14 and F15 there): without these they would read as keypad 9, keypad '+', F2,
    // 'G' and so on
    {105, 44},
    {107, 145},
    {113, 19},
    {71, 144},
    {81, 146},
    {10, 226},
    {106, 127},
    {64, 128},
    {79, 129},
    {80, 130},
    {90, 131},
    {74, 173},
    {73, 174},
    {72, 175},
};

} // namespace

void TKGLView::createSimpleKeyLookUps(int32_t* table)
{
    for (int i = 0; i < TK_KEY_TABLE_SIZE; ++i)
        table[i] = i;
    for (int c = 'a'; c <= 'z'; ++c)
        table[c] = c - 'a' + 'A';
}

void TKGLView::createVKeyLookUps(int32_t* table)
{
    createSimpleKeyLookUps(table);
    for (const auto& pair : kMacKeyPairs)
        table[pair[0]] = pair[1];
}

int TKGLView::getVirtualKeyEquivalent(int code)
{
    static int32_t s_table[TK_KEY_TABLE_SIZE];
    static bool s_built = false;
    if (!s_built)
    {
        createVKeyLookUps(s_table);
        s_built = true;
    }
    return s_table[static_cast<unsigned>(code) % TK_KEY_TABLE_SIZE];
}
