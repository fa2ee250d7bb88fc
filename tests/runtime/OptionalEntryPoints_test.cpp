/*
 * Checks that optional system functions are available only between a load and a free, and that
 * their wrappers call what was found. Fakes are registered as exports of built-in libraries; one
 * load runs with part of them, a second with the full layered-window pair. Registrations outlast
 * each free, so the order of steps in the first test matters. The second test reads the real
 * working-set limits.
 */
#include "runtime/OptionalEntryPoints.h"

#include "platform/win32/Module.h"

#include <gtest/gtest.h>

namespace {

int g_blends = 0;

BOOL WINAPI FakeUpdateLayeredWindow(HWND, HDC, POINT*, SIZE*, HDC, POINT*, COLORREF, BLENDFUNCTION*, DWORD)
{
    return TRUE;
}

BOOL WINAPI FakeSetLayeredWindowAttributes(HWND, COLORREF, BYTE, DWORD)
{
    return TRUE;
}

BOOL WINAPI FakeAlphaBlend(HDC, int, int, int, int, HDC, int, int, int, int, BLENDFUNCTION blend)
{
    ++g_blends;
    // True only for full opacity, so the caller's TRUE shows that the blend settings arrived and
    // the result came back.
    return blend.SourceConstantAlpha == 255;
}

FARPROC AsProc(auto function)
{
    return reinterpret_cast<FARPROC>(function);
}

}  // namespace

// One test: the built-in libraries' exports stay registered for the whole process.
TEST(OptionalEntryPoints, AvailableOnlyWhenEveryFunctionIsThereAndUntilFreed)
{
    const BLENDFUNCTION opaque{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    EXPECT_FALSE(IsLayeredWindowAvailable());
    // Before a load the wrapper fails instead of reaching any function.
    EXPECT_FALSE(OptAlphaBlend(nullptr, 0, 0, 1, 1, nullptr, 0, 0, 1, 1, opaque));

    RegisterBuiltinProc("user32.dll", "UpdateLayeredWindow", AsProc(&FakeUpdateLayeredWindow));
    RegisterBuiltinProc("msimg32.dll", "AlphaBlend", AsProc(&FakeAlphaBlend));
    LoadOptionalEntryPoints();
    // Layered windows need the second function too, unless the display layer offers it already.
    const bool displayHasAttributes = GetProcAddress(LoadLibraryA("user32"), "SetLayeredWindowAttributes") != nullptr;
    EXPECT_EQ(IsLayeredWindowAvailable(), displayHasAttributes);
    EXPECT_TRUE(IsAlphaBlendAvailable());
    EXPECT_TRUE(OptAlphaBlend(nullptr, 0, 0, 1, 1, nullptr, 0, 0, 1, 1, opaque));
    EXPECT_EQ(g_blends, 1);
    FreeOptionalEntryPoints();

    RegisterBuiltinProc("user32.dll", "SetLayeredWindowAttributes", AsProc(&FakeSetLayeredWindowAttributes));
    LoadOptionalEntryPoints();
    EXPECT_TRUE(IsLayeredWindowAvailable());
    EXPECT_TRUE(OptSetLayeredWindowAttributes(nullptr, 0, 255, 0));
    FreeOptionalEntryPoints();
    EXPECT_FALSE(IsLayeredWindowAvailable());
    EXPECT_FALSE(IsAlphaBlendAvailable());
    EXPECT_FALSE(IsMaskBltAvailable());
    // The fake is still registered, yet after the free the wrapper must fail without reaching it:
    // the count stays at 1.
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
