#pragma once
// The high-score table: the ten best scores of the game with a name each, entry 1 the best. It is loaded from
// "hiscore.dat" in the save area at start-up and written back at shutdown when it changed.
#include <cstdint>

struct CValueString;

constexpr int HIGHSCORE_ENTRIES = 10;

// The display texts of the table (font name, title, empty-entry name, closing hint), counted string records made at
// start-up; the display built-ins replace them.
struct SHighScoreTexts
{
    CValueString* font;
    CValueString* title;
    CValueString* nobody;
    CValueString* escape;
};
extern SHighScoreTexts g_HighScoreTexts;

// Makes the display texts and clears the table.
void HighScore_Init();
// Every entry gets a copy of the empty-entry name and score 0.
void HighScore_Clear();
// Inserts above the first entry whose score is strictly less; nothing when none is.
void HighScore_Add(const char* name, int32_t score);
// Entry n (1 to 10): its score (0 outside the table) and its name (null when it has none or n is outside the table).
int32_t HighScore_Value(int n);
const char* HighScore_Name(int n);
// Position (0 to 9) of the last insertion, and whether the table changed since it was last loaded or saved.
int HighScore_LastPosition();
bool HighScore_IsDirty();
// The table shows no window on this platform.
void HighScore_Show();
void HighScore_Load();
// Writes "hiscore.dat" when the table changed.
void HighScore_Save();
// The display form holds nothing on this platform.
void HighScore_CreateForm();
// Saves a changed table, then frees the names and the display texts (shutdown).
void HighScore_Free();
