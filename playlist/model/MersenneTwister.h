#pragma once
// The MT19937 generator with the older seeding: the first state word is the
// seed with its lowest bit set, each further word the previous one times
// 69069. A fresh generator is seeded with 4357.

#include <array>
#include <cstdint>

class CMersenneTwister {
public:
    static constexpr int STATE_SIZE = 624;

    CMersenneTwister();
    virtual ~CMersenneTwister() = default;

    void Seed(uint32_t seed);
    // Regenerates the whole state and returns the tempered first word.
    uint32_t Reload();
    uint32_t Next();

private:
    std::array<uint32_t, STATE_SIZE> m_state{};
    int32_t m_next = 0;  // index of the next word to temper
    int32_t m_left = 0;  // words left before the state is regenerated
};
