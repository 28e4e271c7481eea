// The background table: every background of the game by index with its name. Names are compared, not hashed.
#pragma once
#include "Files/Background/Background.h"

#include <cstddef>
#include <cstdint>

// Deletes every background and name and frees the table (before the chunks are read).
void Background_FreeAll();
// Reads the BGND chunk; offsets are absolute in the image of imageSize bytes.
bool Background_LoadChunk(const uint8_t* chunk, uint32_t size, const uint8_t* image, size_t imageSize);
void Background_CreateAllTextures();

int Background_Count();
bool Background_Exists(int index);
CBackground* Background_Data(int index);
const char* Background_GetName(int index);
int Background_Find(const char* name);

// Adds an empty background named "__newbackground%d" and returns its index.
int Background_AddEmpty();
// The background of the slot, an empty one made when the slot is empty; null for an index out of range.
CBackground* Background_MakeInSlot(int index);
// Takes the last slot back (a run-time load that failed).
void Background_RemoveLastSlot();
bool Background_Delete(int index);
void Background_DeleteAll();
void Background_FreeAllTextures();
// Frees everything (shutdown).
void Background_Free();

// The names the runner core uses for the same steps.
inline void Background_Clear()
{
    Background_FreeAll();
}
inline void Background_InitTextures()
{
    Background_CreateAllTextures();
}
