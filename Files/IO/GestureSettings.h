#pragma once
// The gesture recognisers' settings, kept for the whole run: times in microseconds, distances in inches, speeds in
// inches per second, angles in degrees.
#include <cstdint>

struct SGestureSettings
{
    int64_t dragTime = 160000;
    float dragDistance = 0.1f;
    float flickSpeed = 2.0f;
    int64_t doubleTapTime = 100000;
    float doubleTapDistance = 0.1f;
    float pinchDistance = 0.1f;
    float pinchAngleTowards = 45.0f;
    float pinchAngleAway = 45.0f;
    float oppositeMotionAngle = 45.0f;
    int64_t rotateTime = 160000;
    float rotateAngle = 5.0f;
    bool tapCount = true;
};

extern SGestureSettings g_GestureSettings;
