/*
 * Keeps a record for a held pointer device from press to release and adds one sample to it per
 * update. GestureTouches_Update drives this from button 1 of the device in the frame input state,
 * so it sees whatever that state holds when it is called. The two-finger gestures keep touch ids
 * rather than pointers and look the record up again with GestureTouches_Find, which gives null
 * once it has been dropped.
 */
#include "Files/IO/GestureTouches.h"

#include "Files/IO/InputState.h"
#include "Files/Function/Function_GUI.h"
#include "Files/Shell/Shell.h"

#include <algorithm>
#include <cmath>

namespace
{

int32_t s_nextTouchId = 0;

} // namespace

void SGestureTouch::Add(const SGestureSample& sample)
{
    ring[write] = sample;
    write = (write + 1) % GESTURE_RING_SIZE;
    // A full ring gives up its oldest sample, so at most GESTURE_RING_SIZE - 1 stay readable: the
    // 64th Add wraps write to 0, meets oldest at 0 and moves oldest to 1.
    if (write == oldest) oldest = (oldest + 1) % GESTURE_RING_SIZE;
}

const SGestureSample& SGestureTouch::Latest() const
{
    return ring[(write + GESTURE_RING_SIZE - 1) % GESTURE_RING_SIZE];
}

const SGestureSample& SGestureTouch::BeforeLatest() const
{
    const int latest = (write + GESTURE_RING_SIZE - 1) % GESTURE_RING_SIZE;
    if (latest == oldest) return ring[latest];
    return ring[(latest + GESTURE_RING_SIZE - 1) % GESTURE_RING_SIZE];
}

bool GestureDevice_Held(int device)
{
    return IO_ButtonDown(1, device);
}

float Gesture_InchesX(float pixels)
{
    return pixels / Shell().Platform_GetDPIX();
}

float Gesture_InchesY(float pixels)
{
    return pixels / Shell().Platform_GetDPIY();
}

float Gesture_InchLength(float dxPixels, float dyPixels)
{
    return std::hypot(Gesture_InchesX(dxPixels), Gesture_InchesY(dyPixels));
}

SGestureSample GestureDevice_Sample(int device, int64_t time)
{
    const int32_t x = GetDeviceMouseRawX(device);
    const int32_t y = GetDeviceMouseRawY(device);
    return {time, x, y, Gesture_InchesX(static_cast<float>(x)), Gesture_InchesY(static_cast<float>(y))};
}

void GestureTouches_Update(TGestureTouchList& touches, int64_t time)
{
    // A record marked released stays in the list until the next update, so gestures can still read
    // its last samples in between.
    std::erase_if(touches, [](const std::unique_ptr<SGestureTouch>& touch) { return touch->released; });
    for (auto& touch : touches)
    {
        if (GestureDevice_Held(touch->device))
            touch->Add(GestureDevice_Sample(touch->device, time));
        else
            touch->released = true;
    }
    for (int device = 0; device < GESTURE_DEVICE_COUNT; ++device)
    {
        if (!GestureDevice_Held(device)) continue;
        const bool known =
            std::any_of(touches.begin(), touches.end(),
                        [device](const std::unique_ptr<SGestureTouch>& t) { return t->device == device; });
        if (known) continue;
        auto touch = std::make_unique<SGestureTouch>();
        touch->device = device;
        // Ids count up instead of reusing the device number, so pressing the same device again
        // does not revive a gesture that holds the old id.
        touch->touchId = s_nextTouchId++;
        touch->start = GestureDevice_Sample(device, time);
        touch->write = 0;
        touch->oldest = 0;
        touch->released = false;
        // The start sample also goes into the ring, so Latest has a value from the first frame.
        touch->Add(touch->start);
        touches.push_back(std::move(touch));
    }
}

SGestureTouch* GestureTouches_Find(TGestureTouchList& touches, int32_t touchId)
{
    for (auto& touch : touches)
        if (touch->touchId == touchId) return touch.get();
    return nullptr;
}
