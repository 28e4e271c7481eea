// The instance built-ins (create, copy, change, destroy, exists, number, find, nearest, furthest, id_get, sprite,
// position_destroy and position_change) and the typed entries compiled game code calls instead of the registry.
#pragma once

struct RValue;
class CInstance;

// instance_create at the object's depth: the new id, -1 when the object does not exist. Always an id.
int F_InstanceCreate_Direct(float x, float y, int objectIndex);
// instance_destroy: no argument destroys self, one the target with its destroy event, two say whether it runs.
void F_InstanceDestroy_Direct(CInstance* self, CInstance* other, int argc, RValue** args);
// instance_exists: whether the target names a live instance.
bool F_InstanceExists_Direct(CInstance* self, CInstance* other, int target);
// instance_number: -1 counts self and -2 other when live.
int F_InstanceNumber_Direct(CInstance* self, CInstance* other, int target);

// Destroys every live instance of the target: with the destroy event (once per instance, then clean-up), or with
// the clean-up event only. Marked instances stay in the room's lists until the pass after the stage.
void Game_DestroyInstances(CInstance* self, CInstance* other, int target, bool withDestroyEvent);
