// The runner code list: code objects of room and instance creation code, addressed by list position.
#pragma once

class CCode;

// Appends a new code object for a code index and returns its position; -1 gives a null entry, as does a game with
// neither compiled code nor a code chunk. 0 when the list cannot be allocated.
int Code_CreateFromIndex(int index, int kind);
// Makes room for this many more positions at once, so a reader about to append thousands does not grow the list
// step by step.
void Code_ReserveList(int more);
// The code object at a position, or null out of range.
CCode* Code_GetByIndex(int position);
// Destroys every listed code object and empties the list (shutdown).
void Code_FreeList();
