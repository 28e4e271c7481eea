// The sprite table: every sprite of the game by index, with its name and the name -> index map.
#pragma once
#include "Files/Sprite/Sprite.h"

#include <cstddef>
#include <cstdint>

// Deletes every sprite and name and empties the name map (its capacity is kept).
void Sprite_Init();
// Reads the SPRT chunk; offsets are absolute in the image of imageSize bytes.
bool Sprite_LoadChunk(const uint8_t* chunk, uint32_t size, const uint8_t* image, size_t imageSize);
// The table's stream form (version 400 or 800): every slot and its sprite; false when a sprite does not read.
bool Sprite_LoadFromStream(CStream* stream);
// Textures and page entries of every sprite, once the graphics core is ready.
void Sprite_CreateAllTextures();

int Sprite_Count();
bool Sprite_Exists(int index);
CSprite* Sprite_Data(int index);
const char* Sprite_GetName(int index);
int Sprite_Find(const char* name);

// Adds an empty named sprite ("__newsprite%d") and returns its index.
int Sprite_AddEmpty();
// The same slot without entering its name into the name map (run-time loads enter it once they start or succeed).
int Sprite_AddSlot();
// Enters the slot's name into the name map and sets the sprite's index and name fields.
void Sprite_EnterName(int index);
// The sprite of the slot, an empty one made when the slot is empty; null for an index out of range.
CSprite* Sprite_MakeInSlot(int index);
// Takes the last slot back (a run-time load that failed); a name already entered stays in the map.
void Sprite_RemoveLastSlot();
// A copy of the sprite in a new slot (frames on texture pages stay shared); -1 unless the index holds a sprite.
int Sprite_Duplicate(int index);
// Copies the source into the destination slot (made when empty); the destination keeps its name.
bool Sprite_Assign(int destination, int source);
bool Sprite_Delete(int index);
// Deletes every sprite (names kept).
void Sprite_DeleteAll();
void Sprite_FreeAllTextures();
// Frees everything (shutdown).
void Sprite_Free();
void Sprite_Shutdown();

// The names the runner core uses for the same steps.
inline void Sprite_Clear()
{
    Sprite_Init();
}
inline void Sprite_InitTextures()
{
    Sprite_CreateAllTextures();
}
inline void Sprite_FreeAll()
{
    Sprite_Free();
}
