// The texture of a bitmap sprite's frame when the sprite draws from textures of its own.
#include "Files/Sprite/Sprite.h"

#include <gtest/gtest.h>

// Frame numbers wrap into the frame count; a frame the sprite holds no texture for has none (-1), as have a sprite
// without frames and a sprite that is not a bitmap.
TEST(SpriteTextures, FramesWithoutATextureHaveNone)
{
    CSprite sprite;
    sprite.m_numFrames = 3;
    sprite.m_ownTextures = {7, 9};
    const struct
    {
        int frame;
        intptr_t texture;
    } cases[] = {{0, 7}, {1, 9}, {2, -1}, {4, 9}, {-1, -1}, {-3, 7}};
    for (const auto& c : cases)
        EXPECT_EQ(sprite.GetTexture(c.frame), c.texture) << c.frame;
    sprite.m_kind = SPRITE_KIND_VECTOR;
    EXPECT_EQ(sprite.GetTexture(0), -1);
    sprite.m_kind = SPRITE_KIND_BITMAP;
    sprite.m_numFrames = 0;
    EXPECT_EQ(sprite.GetTexture(0), -1);
    // The textures are not the device's: the sprite does not free them.
    sprite.m_ownTextures.clear();
}
