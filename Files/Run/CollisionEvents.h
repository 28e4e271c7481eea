// The collision-event stage of a step: collision events for every pair of touching instances whose objects handle
// each other, with the response of solid instances.
#pragma once

class CInstance;

void HandleCollision();

// The response to a contact of p and q once they are known to touch: solid pairs step back, both collision events
// run (p first), and solid pairs then try their move again and step back once more when still touching.
void Collision_RespondToContact(CInstance* p, CInstance* q);
