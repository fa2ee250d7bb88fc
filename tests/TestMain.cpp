// Test main: no display, and a fresh program folder for every test so that
// settings, logs and stores of one test never leak into the next.
#include "tests/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

namespace {

class FreshHome : public testing::EmptyTestEventListener {
public:
    void OnTestStart(const testing::TestInfo&) override
    {
        m_home.emplace("quorix-test");
        setenv("QUORIX_HOME", m_home->Path().c_str(), 1);
    }

    void OnTestEnd(const testing::TestInfo&) override { m_home.reset(); }

private:
    std::optional<quorix::test::TemporaryFolder> m_home;
};

}  // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // A session bus nobody listens on: without one, a library the tests load
    // (SDL opening a sound device, Qt) would have libdbus launch a bus, which
    // forks this threaded process and, under the sanitizers, can leave the
    // child spinning on an allocator lock another thread held at the fork.
    // Tests that need a bus bring their own.
    setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/quorix-tests-session-bus", 1);
    testing::InitGoogleTest(&argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append(new FreshHome);
    return RUN_ALL_TESTS();
}
