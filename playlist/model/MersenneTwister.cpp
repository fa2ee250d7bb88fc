/*
 * Produces 32-bit random numbers from a block of 624 words: Next tempers them one by one, and
 * Reload renews the block in place when it runs out.
 */
#include "playlist/model/MersenneTwister.h"

namespace {

constexpr int SHIFT = 397;
constexpr uint32_t MATRIX_A = 0x9908B0DFu;
constexpr uint32_t UPPER_MASK = 0x80000000u;
constexpr uint32_t LOWER_MASK = 0x7FFFFFFFu;

uint32_t Twist(uint32_t upper, uint32_t lower, uint32_t shifted)
{
    const uint32_t y = (upper & UPPER_MASK) | (lower & LOWER_MASK);
    return shifted ^ (y >> 1) ^ ((lower & 1u) ? MATRIX_A : 0u);
}

uint32_t Temper(uint32_t y)
{
    y ^= y >> 11;
    y ^= (y << 7) & 0x9D2C5680u;
    y ^= (y << 15) & 0xEFC60000u;
    return y ^ (y >> 18);
}

}  // namespace

CMersenneTwister::CMersenneTwister()
{
    Seed(4357);
}

void CMersenneTwister::Seed(uint32_t seed)
{
    uint32_t x = seed | 1u;
    for (uint32_t& word : m_state) {
        word = x;
        x *= 69069u;
    }
    // Nothing is left, so the first Next reloads and no raw seed word is ever given out.
    m_left = 0;
    m_next = 0;
}

uint32_t CMersenneTwister::Reload()
{
    constexpr int n = STATE_SIZE;
    // From i = 227 on, i + 397 wraps to words already renewed in this pass, so the order matters.
    for (int i = 0; i < n; ++i)
        m_state[i] = Twist(m_state[i], m_state[(i + 1) % n], m_state[(i + SHIFT) % n]);
    m_left = n - 1;
    m_next = 1;
    return Temper(m_state[0]);
}

uint32_t CMersenneTwister::Next()
{
    if (--m_left < 0)
        return Reload();
    return Temper(m_state[m_next++]);
}
