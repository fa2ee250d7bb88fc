#include "platform/audiolib/engine/Resampler.h"

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>

namespace {

using audiolib::Resampler;

// Room for frames that ends where an unreadable page begins: a read of one
// byte past the frames stops the process, checked or not.
class BeforeGuardPage {
public:
    BeforeGuardPage()
        : m_page(static_cast<size_t>(sysconf(_SC_PAGESIZE)))
        , m_block(mmap(nullptr, 2 * m_page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0))
    {
        if (m_block != MAP_FAILED && mprotect(static_cast<char*>(m_block) + m_page, m_page, PROT_NONE) != 0) {
            munmap(m_block, 2 * m_page);
            m_block = MAP_FAILED;
        }
    }
    ~BeforeGuardPage()
    {
        if (m_block != MAP_FAILED)
            munmap(m_block, 2 * m_page);
    }
    BeforeGuardPage(const BeforeGuardPage&) = delete;
    BeforeGuardPage& operator=(const BeforeGuardPage&) = delete;

    bool Valid() const { return m_block != MAP_FAILED; }
    float* Last(size_t floats) const { return reinterpret_cast<float*>(static_cast<char*>(m_block) + m_page) - floats; }

private:
    size_t m_page;
    void* m_block;
};

// The converter writes only into the frames it is given, however few: a
// channel asks for its block's last frame alone.
TEST(Resampler, WritesAndReadsOnlyTheFramesItIsGiven)
{
    for (const DWORD channels : {1u, 2u, 6u}) {
        for (const size_t room : {size_t{0}, size_t{1}, size_t{2}}) {
            Resampler resampler(44100, 48000, channels);
            if (!resampler.Valid())
                GTEST_SKIP() << "no libsoxr";
            BeforeGuardPage inPage;
            BeforeGuardPage outPage;
            ASSERT_TRUE(inPage.Valid() && outPage.Valid());
            const size_t inFrames = 64;
            float* in = inPage.Last(inFrames * channels);
            std::fill(in, in + inFrames * channels, 0.25f);
            float* out = outPage.Last(room * channels);
            // It takes in only what the room asks for: fed until its delay is
            // filled and frames come out.
            size_t made = 0;
            for (int call = 0; call < 5000 && made < 4; ++call) {
                size_t used = 0;
                made += resampler.Process(in, inFrames, used, out, room);
            }
            EXPECT_EQ(made > 0, room > 0) << channels << " channels, room for " << room;
            size_t used = 0;
            resampler.Process(nullptr, 0, used, out, room);  // and while it flushes
        }
    }
}

}  // namespace
