// The runner's collision and placement queries: which instance of a target lies at a point, in a rectangle, ellipse
// or segment, or meets the caller placed elsewhere; whether a place is free; counting and nearest/furthest. Each
// chooses its candidates by walking the room's lists or by searching the spatial index, and decides each candidate
// with the instance's own tests.
//
// Targets: -3 every active instance, 100000 and above an instance id, any other value an object index (its instances
// and those of its descendants); a value that names nothing finds nothing. Without a collector a query returns its
// first hit; with one it appends every hit and returns null.
#pragma once
#include <vector>

class CInstance;
class CObject;

constexpr int TARGET_ALL = -3;
constexpr int TARGET_NOONE = -4;
constexpr int TARGET_SELF = -1;
constexpr int TARGET_OTHER = -2;
constexpr int INSTANCE_ID_BASE = 100000;

using TInstanceCollector = std::vector<CInstance*>;

CInstance* Command_CollisionPoint(CInstance* self, int target, bool precise, bool notMe, TInstanceCollector* list,
                                  float x, float y);
CInstance* Command_CollisionRectangle(CInstance* self, int target, bool precise, bool notMe, TInstanceCollector* list,
                                      float x1, float y1, float x2, float y2);
CInstance* Command_CollisionEllipse(CInstance* self, int target, bool precise, bool notMe, TInstanceCollector* list,
                                    float x1, float y1, float x2, float y2);
CInstance* Command_CollisionLine(CInstance* self, int target, bool precise, bool notMe, TInstanceCollector* list,
                                 float x1, float y1, float x2, float y2);
CInstance* Command_InstancePosition(int target, TInstanceCollector* list, float x, float y);
bool Command_PositionMeeting(int target, float x, float y);
// Self is moved to (x, y) for the test and back afterwards.
CInstance* Command_InstancePlace(CInstance* self, int target, TInstanceCollector* list, float x, float y);
bool Command_PlaceMeeting(CInstance* self, int target, float x, float y);
bool Command_PlaceEmpty(CInstance* self, float x, float y);
bool Command_PlaceFree(CInstance* self, float x, float y);
bool Command_PlaceFreeOrEmpty(CInstance* self, bool all, float x, float y);
int Command_InstanceNumber(int target);
CInstance* Command_InstanceNearest(int target, float x, float y);
CInstance* Command_InstanceFurthest(int target, float x, float y);
// Destroys (with events) every active instance whose mask covers the point and whose destroy has not run yet.
void Command_PositionDestroy(float x, float y);
// Changes every active instance whose mask covers the point into the object (which must exist).
void Command_PositionChange(int objectIndex, bool performEvents, float x, float y);
// 1 search the spatial index, 2 scan, -1 no such object (the object, when there is one, goes to *object).
int Command_CollisionSearchMode(int target, CObject** object);
