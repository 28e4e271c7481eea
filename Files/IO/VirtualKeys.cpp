/*
 * Keeps the table of on-screen keys and turns touches into key and button states. Each update
 * tests the active touches against the slot rectangles to build a bit mask, then compares it with
 * the previous update's mask to tell pressed, held and released apart. The results are merged into
 * the frame input state. A slot is free when its flags are 0, so deleting one only clears them.
 */
#include "Files/IO/VirtualKeys.h"

#include "Files/IO/InputState.h"
#include "Files/Graphics/GUITransform.h"
#include "Files/Support/MemoryManager.h"

#include <cstring>

SVirtualKey* g_pVirtualKeys = nullptr;
int g_VirtualKeyCount = 0;

namespace
{

// Slots touched in the previous frame; only slots 0 to 31 have a bit.
uint32_t g_PreviousTouched = 0;
constexpr int VIRTUAL_KEY_MASK_BITS = 32;

} // namespace

void VirtualKeys_Init()
{
    delete[] g_pVirtualKeys;
    g_pVirtualKeys = new SVirtualKey[IO_VIRTUAL_KEY_COUNT];
    std::memset(g_pVirtualKeys, 0, sizeof(SVirtualKey) * IO_VIRTUAL_KEY_COUNT);
    for (int i = 0; i < IO_VIRTUAL_KEY_COUNT; ++i)
        g_pVirtualKeys[i].id = static_cast<uint16_t>(i);
    g_VirtualKeyCount = IO_VIRTUAL_KEY_COUNT;
    g_PreviousTouched = 0;
}

void VirtualKeys_ResetStates()
{
    g_PreviousTouched = 0;
}

void VirtualKeys_Free()
{
    MemoryManager::Free(g_pVirtualKeyTexture);
    g_pVirtualKeyTexture = nullptr;
    delete[] g_pVirtualKeys;
    g_pVirtualKeys = nullptr;
    g_VirtualKeyCount = 0;
}

void VirtualKeys_Update()
{
    if (g_pVirtualKeys == nullptr) return;
    uint32_t touched = 0;
    if (g_VirtualKeyCount < 1)
    {
        // Touches are used up even when the table has no slots, as they are in the other branch.
        for (STouchRecord& touch : g_DeviceTouch)
            if (touch.flags & IO_TOUCH_ACTIVE) touch.flags = 0;
    }
    else
    {
        const float* m = GUI_InverseMatrix();
        for (STouchRecord& touch : g_DeviceTouch)
        {
            if ((touch.flags & IO_TOUCH_ACTIVE) == 0) continue;
            float x = static_cast<float>(touch.x);
            float y = static_cast<float>(touch.y);
            // Applies the 2D part of the inverse GUI matrix, with m[12] and m[13] as the
            // translation. With a scale of 0.5 and no translation, a touch at (200, 100) becomes
            // (100, 50).
            auto gx = static_cast<int32_t>(m[0] * x + m[4] * y + m[12]);
            auto gy = static_cast<int32_t>(m[1] * x + m[5] * y + m[13]);
            // Slots past 31 have no bit in the mask and are never touched.
            for (int n = 0; n < g_VirtualKeyCount && n < VIRTUAL_KEY_MASK_BITS; ++n)
            {
                const SVirtualKey& slot = g_pVirtualKeys[n];
                // The right and bottom edges are exclusive: a slot from x 10 to right 20 is hit at
                // 10 to 19, so adjoining keys never share a point.
                if ((slot.flags & VIRTUAL_KEY_IN_USE) && slot.x <= gx && gx < slot.right && slot.y <= gy &&
                    gy < slot.bottom)
                    touched |= 1u << n;
            }
            touch.flags = 0;
        }
    }
    for (int n = 0; n < g_VirtualKeyCount && n < VIRTUAL_KEY_MASK_BITS; ++n)
    {
        const SVirtualKey& slot = g_pVirtualKeys[n];
        if ((slot.flags & VIRTUAL_KEY_IN_USE) == 0) continue;
        bool now = (touched >> n) & 1u;
        bool before = (g_PreviousTouched >> n) & 1u;
        // A slot touched in two updates and then let go gives pressed, held, released, in that
        // order; at most one of the three is set per update.
        uint8_t pressed = now && !before;
        uint8_t held = now && before;
        uint8_t released = !now && before;
        // The key wins over the button. States are merged with OR, so an untouched slot does not
        // clear what another source or slot has set.
        if (slot.key != 0)
        {
            if (slot.key < 0 || slot.key >= IO_KEY_COUNT) continue;
            g_IOFrame.keysDown[slot.key] |= held;
            g_IOFrame.keysPressed[slot.key] |= pressed;
            g_IOFrame.keysReleased[slot.key] |= released;
        }
        else if (slot.button >= 1 && slot.button <= IO_BUTTON_COUNT)
        {
            // Button numbers start at 1 and the array at 0, so button 1 goes to index 0.
            g_IOFrame.buttonsDown[0][slot.button - 1] |= held;
            g_IOFrame.buttonsPressed[0][slot.button - 1] |= pressed;
            g_IOFrame.buttonsReleased[0][slot.button - 1] |= released;
        }
    }
    g_PreviousTouched = touched;
}

// The slot returned is not reserved: until the caller sets its flags, the next call returns the
// same one.
SVirtualKey* IO_VirtualKeyFindFree()
{
    if (g_pVirtualKeys == nullptr) return nullptr;
    for (int i = 0; i < g_VirtualKeyCount; ++i)
        if (g_pVirtualKeys[i].flags == 0) return &g_pVirtualKeys[i];
    return nullptr;
}

void IO_VirtualKeyDelete(int slot)
{
    if (g_pVirtualKeys != nullptr && slot >= 0 && slot < g_VirtualKeyCount) g_pVirtualKeys[slot].flags = 0;
}

void IO_VirtualKeysReset()
{
    if (g_pVirtualKeys == nullptr) return;
    for (int i = 0; i < g_VirtualKeyCount; ++i)
        g_pVirtualKeys[i].flags = 0;
}
