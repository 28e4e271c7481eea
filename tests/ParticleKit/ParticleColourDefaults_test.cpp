// A particle made without a colour has none (every channel 0); one made with a colour keeps each channel.
#include "Kits/Particles/ParticleSystem.h"

#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <memory>

TEST(ParticleColourDefaults, NoColourUnlessGiven)
{
    // A const object without an initialiser compiles only if the type itself provides the starting
    // values, so this also guards those defaults.
    const SParticleColour none;
    EXPECT_EQ(none.r, 0);
    EXPECT_EQ(none.g, 0);
    EXPECT_EQ(none.b, 0);
    EXPECT_EQ(none.a, 0);

    auto world = std::make_unique<b2World>(b2Vec2(0.0f, 10.0f));
    // Declared after the world whose pointer it is given, so it is destroyed first.
    auto system = std::make_unique<CParticleSystem>(world.get());
    SParticleDef plain;
    const int32_t first = system->CreateParticle(plain);
    SParticleDef coloured;
    coloured.position = b2Vec2(5, 5);
    coloured.colour = SParticleColour{10, 20, 30, 40};
    const int32_t second = system->CreateParticle(coloured);
    // Both indices are checked before they are used to index the buffer, which is fetched only
    // once both particles exist.
    ASSERT_GE(first, 0);
    ASSERT_GE(second, 0);
    const SParticleColour* colours = system->GetColourBuffer();
    ASSERT_NE(colours, nullptr);
    EXPECT_EQ(colours[first].r, 0);
    EXPECT_EQ(colours[first].g, 0);
    EXPECT_EQ(colours[first].b, 0);
    EXPECT_EQ(colours[first].a, 0);
    EXPECT_EQ(colours[second].r, 10);
    EXPECT_EQ(colours[second].g, 20);
    EXPECT_EQ(colours[second].b, 30);
    EXPECT_EQ(colours[second].a, 40);
}
