#pragma once
// Placeholder until vector sprites load from their own files: a ".tks" file given to sprite_add makes no sprite, so
// the add answers -1. The work that builds vector files replaces this with its own loader.

class CSprite;

bool Pending_Sprite_LoadVectorFile(CSprite* sprite, const char* path, int xorig, int yorig);
