// Placeholder for the with-block instance collection until the room's instance lists drive it.
#pragma once

class TKObjectBase;

// With-block collection: appends to out (capacity for every instance of the room) the eligible instances of the room
// (target -3), of an object index with its descendants and this step's changed and activated instances, or the
// instance with an id; returns the count. No instances are collected yet.
int With_CollectInstances(int target, TKObjectBase** out, int capacity);
// The number of instances a collection can return at most.
int With_InstanceCapacity();
