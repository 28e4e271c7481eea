// The collision, placement and move built-ins: collision_* shape queries, place_*, position_*, instance_position,
// instance_place, instance_number, instance_nearest/furthest and the move_contact, move_outside, move_bounce,
// move_snap, move_wrap and move_towards_point routines of the calling instance.
#pragma once

class CInstance;

void InitCollisionFunctions();

// instance_number for compiled game code: -1 counts self and -2 other when live.
int F_InstanceNumber_Direct(CInstance* self, CInstance* other, int target);
