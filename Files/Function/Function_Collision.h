// The collision and position queries: collision_* shapes with their _list forms, instance_position and
// instance_place with theirs, position_empty and position_meeting.
#pragma once
#include "Files/Run/CollisionQueries.h"

#include <vector>

// The ids of the hits in the order a list form appends them: as found, or by ascending squared distance of each
// instance's position from (px, py) in single precision (the order of equal distances is not fixed).
std::vector<int> Game_OrderInstanceIds(const TInstanceCollector& hits, bool ordered, float px, float py);
// Appends those ids as reals to the ds_list, after what it holds.
void Game_AppendInstanceIds(const TInstanceCollector& hits, int list, bool ordered, float px, float py);
