// Movement routines of the runner behind the move built-ins: snapping to a grid, heading for a point, wrapping
// around the room, and stepping an instance until it touches something, until it is free, or off what it hit.
#pragma once

class CInstance;

void Command_MoveSnap(CInstance* self, float hsnap, float vsnap);
void Command_MoveTowardsPoint(CInstance* self, float x, float y, float speed);
// The wrap action: an instance that left the room moving outwards comes back in on the other side.
void Command_Wrap(CInstance* self, bool horizontal, bool vertical);
// all: against every instance, else against solid ones. A maximum of 0 or less means 1000 one-pixel steps.
void Command_MoveContact(CInstance* self, bool all, float direction, float maxDistance);
void Command_MoveOutside(CInstance* self, bool all, float direction, float maxDistance);
void Command_MoveBounce(CInstance* self, bool advanced, bool all);
