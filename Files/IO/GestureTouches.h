#pragma once
// The touch records of the gesture recognisers: one per held pointer device, with a ring of its latest samples.
#include <cstdint>
#include <memory>
#include <vector>

constexpr int GESTURE_DEVICE_COUNT = 10;
constexpr int GESTURE_RING_SIZE = 64;

struct SGestureSample
{
    int64_t time;
    int32_t x, y; // window pixels
    float ix, iy; // inches
};

struct SGestureTouch
{
    int32_t device;
    int32_t touchId;
    SGestureSample start;
    SGestureSample ring[GESTURE_RING_SIZE];
    int32_t write; // the next slot to write
    int32_t oldest;
    bool released;

    void Add(const SGestureSample& sample);
    // The latest sample, and the one before it (the latest again when there is only one).
    const SGestureSample& Latest() const;
    const SGestureSample& BeforeLatest() const;
};

using TGestureTouchList = std::vector<std::unique_ptr<SGestureTouch>>;

// Held devices read through the frame input state.
bool GestureDevice_Held(int device);
SGestureSample GestureDevice_Sample(int device, int64_t time);
// Window distances in inches.
float Gesture_InchesX(float pixels);
float Gesture_InchesY(float pixels);
float Gesture_InchLength(float dxPixels, float dyPixels);

// Drops the records marked released, samples the held ones (marking the others released) and opens records for
// newly held devices.
void GestureTouches_Update(TGestureTouchList& touches, int64_t time);
// The record of a touch id; null when it is gone.
SGestureTouch* GestureTouches_Find(TGestureTouchList& touches, int32_t touchId);
