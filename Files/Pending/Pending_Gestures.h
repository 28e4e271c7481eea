#pragma once
// Placeholder for the gesture recognisers until they are built; they only run with new-format data, which the game
// does not use.

// The mouse stage's gesture frame.
void GestureManager_Update();
// Registers the gesture built-ins (new-format data only).
void InitGestureFunctions();
