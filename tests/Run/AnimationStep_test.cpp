// The animation step of an instance: image_index moves by the image speed (scaled by the sprite's own speed in new
// format data, per game frame or per second), wraps past either end of the sprite's frames and raises the
// animation-end event on each wrap.
#include "Collision/CollisionFixture.h"

#include "Files/Run/EventStages.h"
#include "Files/Run/RunState.h"
#include "Files/Runner/HeaderChunk.h"
#include "Files/Support/FrameTimer.h"

#include <gtest/gtest.h>

namespace
{
using AnimationStep = CollisionTest;

TEST_F(AnimationStep, MovesByTheSpeedAndWrapsWithTheEventAtEitherEnd)
{
    const int sprite = MakeSprite(4, 4, 0, 0, 0, {}, 4);
    const int object = MakeObject(sprite);
    // The animation-end event records its runs in the fixture's log.
    Object_Data(object)->GetOrCreateEvent(EV_OTHER, EVENT_OTHER_ANIMATION_END)->m_pCode = new CCode(0, 0);
    CInstance* instance = Add(object, 0, 0);
    const bool savedFormat = g_bNewFormatData;
    const SFrameTimer savedTimer = g_GameSpeedTimer;
    FrameTimer_SetFPS(&g_GameSpeedTimer, 60);
    struct SCase
    {
        const char* what;
        bool newFormat;
        int speedType; // 1: frames per game frame, 0: frames per second
        float spriteSpeed;
        float index, speed;
        float after;
        bool event;
    };
    const SCase cases[] = {
        {"old format: by the image speed", false, 1, 3, 1, 1, 2, false},
        {"old format: past the last frame", false, 1, 3, 3.5f, 1, 0.5f, true},
        {"old format: just reaching the frame count", false, 1, 3, 3, 1, 0, true},
        {"old format: back past the first frame", false, 1, 3, 0.5f, -1, 3.5f, true},
        {"old format: back to the first frame", false, 1, 3, 1, -1, 0, false},
        {"per game frame: the sprite's speed times the image speed", true, 1, 2, 0, 0.5f, 1, false},
        {"per game frame: past the end", true, 1, 2, 3, 1, 1, true},
        {"per second: the sprite's speed over the game speed", true, 0, 30, 1, 1, 1.5f, false},
        {"per second: past the end", true, 0, 30, 3.75f, 1, 0.25f, true},
    };
    for (const SCase& c : cases)
    {
        g_bNewFormatData = c.newFormat;
        Sprite_Data(sprite)->m_speedType = c.speedType;
        Sprite_Data(sprite)->m_speed = c.spriteSpeed;
        instance->m_imageIndex = c.index;
        instance->m_imageSpeed = c.speed;
        CollisionLog().clear();
        Run_AnimateInstance(instance);
        EXPECT_FLOAT_EQ(instance->m_imageIndex, c.after) << c.what;
        EXPECT_EQ(CollisionLog().size(), c.event ? 1u : 0u) << c.what;
        if (c.event && !CollisionLog().empty())
        {
            EXPECT_EQ(CollisionLog()[0], std::make_pair(instance->m_id, instance->m_id)) << c.what;
        }
    }
    g_bNewFormatData = savedFormat;
    g_GameSpeedTimer = savedTimer;
}
} // namespace
