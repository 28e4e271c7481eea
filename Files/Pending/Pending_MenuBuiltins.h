#pragma once
// Placeholder for built-ins the game's start-up and menus call whose families are still being built (display and GUI
// size, mouse buttons by device, the release-mode switch, the Android extension call, the audio channel count and
// fall-off model). Registered last, and only for a name that no family registered, so each real built-in replaces its
// placeholder as soon as its family lands. Every placeholder does nothing and answers real 0. Delete a name here when
// its family is built, and the file with the last one.
void InitPendingMenuFunctions();
