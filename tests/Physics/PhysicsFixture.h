// A booted game whose only room has a physics world (speed 60, scale 0.1, gravity (0, 10)), with objects to bind
// fixtures to: obj_ball (0) and obj_ground (1) have collision events with each other (one unit records them);
// obj_ghost (2) and obj_plain (3) have none; obj_watcher (4) has one with obj_target (5), which has none.
#pragma once

#include "support/BuiltinCall.h"
#include "tests/support/GameHarness.h"

#include "Files/Base/RValue.h"
#include "Files/Instance/Instance.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

class CPhysicsWorld;

constexpr int kObjBall = 0;
constexpr int kObjGround = 1;
constexpr int kObjGhost = 2;
constexpr int kObjPlain = 3;
constexpr int kObjWatcher = 4;
constexpr int kObjTarget = 5;

// One collision event as the unit saw it.
struct SPhysicsHit
{
    int self, other, points;
    float x0, y0, normalX, normalY;
};

class PhysicsTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    CInstance* Add(int object, float x, float y);
    // A new fixture (its id) with a shape made through the built-ins.
    int Circle(float radius, float density);
    int Box(float halfWidth, float halfHeight, float density);
    int Bind(int fixture, const CInstance* instance);
    // Reads or writes a built-in variable on an instance.
    RValue Read(CInstance* instance, const char* name, int index = -1);
    double Real(CInstance* instance, const char* name);
    bool Write(CInstance* instance, const char* name, double value);
    CPhysicsWorld* World();

    CGameHarness m_game;

public:
    static std::vector<SPhysicsHit> s_Hits;
    static std::function<void(CInstance*, CInstance*)> s_OnHit;
};
