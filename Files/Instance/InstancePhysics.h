// The physics fixture an instance's body is made with, from its object's physics shape.
#pragma once

class CInstance;
class CPhysicsFixture;

// Fills the fixture's shape and settings from the instance's object (which must exist) at scale metres per pixel, and
// gives the body offset. Shape problems are reported as non-fatal errors and the fixture is still filled.
void Instance_FillPhysicsFixture(CInstance* instance, CPhysicsFixture* fixture, float scale, float* offsetX,
                                 float* offsetY);
