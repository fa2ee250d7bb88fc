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
    testing::InitGoogleTest(&argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append(new FreshHome);
    return RUN_ALL_TESTS();
}
