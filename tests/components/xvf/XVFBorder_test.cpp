#include "components/xvf/XVFBorder.h"

#include "tests/components/xvf/XVFWindowFixture.h"

using xvftest::XVFWindowTest;

// A wheel turn over the frame reaches the current effect as over the effect itself.
TEST_F(XVFWindowTest, TheFramesWheelReachesTheCurrentEffect)
{
    Make();
    ASSERT_NO_FATAL_FAILURE(Play());
    CXVFBorder frame(*window);
    ASSERT_TRUE(frame.Create(220, 80, &owner));
    EXPECT_FALSE(frame.IsWindowVisible());
    window->RunCommand(CSkinMgr_XVF::kCmdOscilloscope);
    calls.clear();
    frame.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-120)), MAKELPARAM(50, 50));
    EXPECT_EQ(calls, (std::vector<std::string>{"wheel- 1"}));
}
