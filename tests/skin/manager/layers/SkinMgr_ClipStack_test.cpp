/*
 * Checks that the manager keeps a stack of clip regions for each device context: pushing makes a
 * region the current clip, replacing swaps the top one, and popping returns the top handle and
 * restores the one beneath, or no clip at all. The test follows the handles and asks GDI for the
 * clip that is really in force.
 */
#include "skin/manager/SkinMgr.h"

#include "platform/win32/Gdi.h"
#include "platform/win32/gdi/Bitmap.h"
#include "platform/win32/gdi/Region.h"

#include <gtest/gtest.h>

namespace {

RECT ClipBox(HDC dc)
{
    RECT box{};
    GetClipBox(dc, &box);
    return box;
}

bool HasClipRegion(HDC dc)
{
    const HRGN probe = CreateRectRgn(0, 0, 0, 0);
    // GetClipRgn returns 1 only if a region is set, and needs an existing region to copy into.
    const int result = GetClipRgn(dc, probe);
    DeleteObject(probe);
    return result == 1;
}

bool operator==(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

}  // namespace

TEST(SkinMgrClipStack, PushReplaceAndPopRestoreTheOuterClip)
{
    CSkinMgr manager;
    const HDC dc = CreateCompatibleDC(nullptr);
    const HDC other = CreateCompatibleDC(nullptr);
    const HBITMAP bitmap = CreateBitmap(100, 100, 1, 32, nullptr);
    // A new memory context holds a 1 x 1 bitmap, which would cut every clip box down to that.
    const HGDIOBJ old = SelectObject(dc, bitmap);
    const HRGN outer = CreateRectRgn(0, 0, 50, 50);
    const HRGN inner = CreateRectRgn(10, 10, 20, 20);
    const HRGN replacement = CreateRectRgn(30, 30, 40, 40);

    EXPECT_EQ(manager.PopClipRgn(dc), nullptr);  // never pushed
    manager.PushClipRgn(dc, outer);
    manager.PushClipRgn(dc, inner);
    EXPECT_TRUE(ClipBox(dc) == (RECT{10, 10, 20, 20}));
    EXPECT_EQ(manager.ReplaceClipRgn(dc, replacement), inner);
    EXPECT_TRUE(ClipBox(dc) == (RECT{30, 30, 40, 40}));
    EXPECT_EQ(manager.PopClipRgn(other), nullptr);  // stacks are per context

    EXPECT_EQ(manager.PopClipRgn(dc), replacement);
    EXPECT_TRUE(ClipBox(dc) == (RECT{0, 0, 50, 50}));
    EXPECT_EQ(manager.PopClipRgn(dc), outer);
    EXPECT_FALSE(HasClipRegion(dc));
    EXPECT_EQ(manager.PopClipRgn(dc), nullptr);  // the context is forgotten

    // Replacing on an empty stack pushes.
    EXPECT_EQ(manager.ReplaceClipRgn(dc, inner), nullptr);
    EXPECT_TRUE(ClipBox(dc) == (RECT{10, 10, 20, 20}));
    EXPECT_EQ(manager.PopClipRgn(dc), inner);
    EXPECT_FALSE(HasClipRegion(dc));

    // The handles came back from the manager unchanged and still belong to the test.
    for (HRGN region : {outer, inner, replacement})
        DeleteObject(region);
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    DeleteDC(other);
}
