#include "playlist/model/MersenneTwister.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>

namespace {

// The standard library's MT19937 set to the state that the 69069 seeding gives.
std::mt19937 ReferenceSeededWith(uint32_t seed)
{
    std::stringstream state;
    uint32_t word = seed | 1u;
    for (int i = 0; i < CMersenneTwister::STATE_SIZE; ++i, word *= 69069u)
        state << word << ' ';
    state << CMersenneTwister::STATE_SIZE;
    std::mt19937 reference;
    state >> reference;
    return reference;
}

}  // namespace

TEST(MersenneTwister, ReproducesMT19937FromTheDefaultSeed4357)
{
    CMersenneTwister generator;
    std::mt19937 reference = ReferenceSeededWith(4357);
    EXPECT_EQ(generator.Next(), 3510405877u);  // the published first value for seed 4357
    reference.discard(1);
    for (int i = 1; i < 2000; ++i)
        ASSERT_EQ(generator.Next(), reference()) << "draw " << i;
}

TEST(MersenneTwister, ReseedingAndEvenSeeds)
{
    CMersenneTwister generator;
    generator.Next();
    for (const uint32_t seed : {0u, 4356u, 0xFFFFFFFFu}) {
        generator.Seed(seed);
        std::mt19937 reference = ReferenceSeededWith(seed);
        for (int i = 0; i < 700; ++i)
            ASSERT_EQ(generator.Next(), reference()) << "seed " << seed << " draw " << i;
    }
    // Seeding leaves the state unused: the next draw regenerates it.
    generator.Seed(4357);
    CMersenneTwister fresh;
    EXPECT_EQ(generator.Reload(), fresh.Next());
}
