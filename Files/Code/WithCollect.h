// The instances a with target denotes, gathered once each in the order the with statement takes them.
#pragma once

class TKObjectBase;

// Collects the eligible instances (neither marked nor deactivated) of target: -3 every instance of the room's active
// list; an object index the object's list with its descendants, then this step's object-change and activation lists
// (only instances whose object is the target itself); an instance id that instance. On success *out is a tracked
// allocation holding the count instances (the caller frees it); with none, *out is null and 0 is returned.
int With_CollectInstances(int target, TKObjectBase*** out);
