#include "runtime/drawing/OptionalEntryPoints.h"

#include "platform/win32/kernel/Module.h"

#include <gtest/gtest.h>

namespace {

int g_blends = 0;

BOOL WINAPI CountingAlphaBlend(HDC, int, int, int, int, HDC, int, int, int, int, BLENDFUNCTION blend)
{
    ++g_blends;
    return blend.SourceConstantAlpha == 255;
}

}  // namespace

// One test: the system libraries' exports stay registered for the whole process.
TEST(OptionalEntryPoints, LookedUpInTheSystemLibrariesAndGoneWhenFreed)
{
    const BLENDFUNCTION opaque{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    EXPECT_FALSE(IsAlphaBlendAvailable());
    EXPECT_FALSE(OptAlphaBlend(nullptr, 0, 0, 1, 1, nullptr, 0, 0, 1, 1, opaque));

    // An export that is there already is the one used; the display layer offers the rest.
    RegisterBuiltinProc("msimg32.dll", "AlphaBlend", reinterpret_cast<FARPROC>(&CountingAlphaBlend));
    LoadOptionalEntryPoints();
    EXPECT_TRUE(IsLayeredWindowAvailable());
    EXPECT_TRUE(IsAlphaBlendAvailable());
    EXPECT_TRUE(IsMaskBltAvailable());
    EXPECT_TRUE(OptAlphaBlend(nullptr, 0, 0, 1, 1, nullptr, 0, 0, 1, 1, opaque));
    EXPECT_EQ(g_blends, 1);
    EXPECT_FALSE(OptSetLayeredWindowAttributes(nullptr, 0, 255, 0));  // no such window

    FreeOptionalEntryPoints();
    EXPECT_FALSE(IsLayeredWindowAvailable());
    EXPECT_FALSE(IsAlphaBlendAvailable());
    EXPECT_FALSE(IsMaskBltAvailable());
    EXPECT_FALSE(OptAlphaBlend(nullptr, 0, 0, 1, 1, nullptr, 0, 0, 1, 1, opaque));
    EXPECT_EQ(g_blends, 1);
}

TEST(OptionalEntryPoints, WorkingSetOfThisProcess)
{
    SIZE_T minimum = 0, maximum = 0;
    GetProcessWorkingSet(minimum, maximum);
    EXPECT_GT(minimum, 0u);
    EXPECT_GE(maximum, minimum);
}
