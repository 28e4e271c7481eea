// The mean of a range of a group's particle values: the range alone, whatever index it starts at; an empty range
// gives zero.
#include "Kits/Particles/ParticleGroup.h"

#include <box2d/box2d.h>
#include <gtest/gtest.h>

TEST(ParticleGroupMean, TheMeanOfTheRangeAlone)
{
    const b2Vec2 values[5] = {{100, 100}, {100, 100}, {2, 4}, {4, 8}, {6, 12}};
    const b2Vec2 mean = Particle_Mean(values, 2, 5);
    EXPECT_FLOAT_EQ(mean.x, 4.0f);
    EXPECT_FLOAT_EQ(mean.y, 8.0f);
    const b2Vec2 first = Particle_Mean(values, 0, 2);
    EXPECT_FLOAT_EQ(first.x, 100.0f);
    const b2Vec2 empty = Particle_Mean(values, 3, 3);
    EXPECT_FLOAT_EQ(empty.x, 0.0f);
    EXPECT_FLOAT_EQ(empty.y, 0.0f);
}
