/*
 * Checks how controls get at the manager's parts: who owns a region that is handed out, which
 * indices are accepted, and which clip stack the shared services use. A refused index gives a null
 * pointer or -1 instead of reading past an array.
 */
#include "skin/manager/SkinMgr.h"

#include "platform/win32/Gdi.h"
#include "platform/win32/gdi/Region.h"
#include "skin/controls/SkinControlsServices.h"

#include <gtest/gtest.h>

TEST(SkinPartRegion, ACopyBelongsToTheCallerAndLeavesTheStoredRegion)
{
    SkinPartRegion part;
    // Filled with ones so that the reset to zero shows when there is no region.
    RECT box{1, 1, 1, 1};
    EXPECT_EQ(part.Get(true, &box), nullptr);
    EXPECT_EQ(box.right, 0);

    const HRGN stored = CreateRectRgn(2, 3, 12, 8);
    part.Set(stored, RECT{2, 3, 12, 8});
    // Without the copy flag the stored handle itself comes back, so the caller must not delete it.
    // The box may be null.
    EXPECT_EQ(part.Get(false, nullptr), stored);
    const HRGN copy = part.Get(true, &box);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, stored);
    EXPECT_TRUE(EqualRgn(copy, stored));
    EXPECT_EQ(box.left, 2);
    EXPECT_EQ(box.bottom, 8);
    DeleteObject(copy);
    // Reading the stored region after the copy is deleted proves that the two handles are
    // independent.
    RECT stillThere{};
    EXPECT_EQ(GetRgnBox(stored, &stillThere), SIMPLEREGION);
    EXPECT_EQ(stillThere.right, 12);
}

TEST(SkinMgrParts, IndicesOutsideAPartsRangeGiveNothing)
{
    // No skin is loaded here: the bitmap objects and their origin tags exist as soon as the
    // manager does.
    CSkinMgr manager;
    // The last valid pair of 8 parts with 2 states each. The next two lines go one past either
    // limit.
    EXPECT_NE(manager.GetDialogPartBitmap(7, 1), nullptr);
    EXPECT_EQ(manager.GetDialogPartBitmap(8, 0), nullptr);
    EXPECT_EQ(manager.GetDialogPartBitmap(0, 2), nullptr);
    EXPECT_EQ(manager.GetDialogPartBitmap(-1, 0), nullptr);
    // The tags differ between the families of parts, so a getter that reads the wrong array is
    // noticed.
    EXPECT_EQ(manager.GetDialogPartBitmap(0, 0)->GetOriginTag(), "Header+Array^2@Check1");
    EXPECT_EQ(manager.GetDialogControlBitmap(0, 3)->GetOriginTag(), "Header+Array^2@Check2");
    EXPECT_EQ(manager.GetDialogControlBitmap(1, 0), nullptr);
    EXPECT_EQ(manager.GetScrollbarBitmap(5)->GetOriginTag(), "Header+Array");
    EXPECT_EQ(manager.GetScrollbarBitmap(6), nullptr);
    EXPECT_EQ(manager.GetSlidebarBitmap(3, 1)->GetOriginTag(), "Header+Array^2@Check3");
    EXPECT_EQ(manager.GetSlidebarBitmap(3, 2), nullptr);
    EXPECT_EQ(manager.GetCheckboxBitmap(3, 1)->GetOriginTag(), "Header+Array^2@Check4");
    EXPECT_EQ(manager.GetCheckboxBitmap(4, 0), nullptr);
    EXPECT_EQ(manager.GetButtonBitmap(2, 3)->GetOriginTag(), "Header+Array^2@Check5");
    EXPECT_EQ(manager.GetButtonBitmap(3, 0), nullptr);

    RECT box{5, 5, 5, 5};
    EXPECT_EQ(manager.GetDialogPartRegion(9, true, &box), nullptr);
    EXPECT_EQ(box.left, 0);
    EXPECT_EQ(manager.GetButtonPart(-1, false), nullptr);
    EXPECT_EQ(manager.GetScrollbarRegion(6, true), nullptr);
    EXPECT_EQ(manager.GetSlidebarRegion(4, false), nullptr);
    EXPECT_EQ(manager.GetCheckboxRegion(4, false), nullptr);
    // Zero is a valid answer here, so an index out of range is marked by -1.
    EXPECT_EQ(manager.GetDialogControlPart(0), 0);
    EXPECT_EQ(manager.GetDialogControlPart(1), -1);
}

TEST(SkinMgrParts, TheControlsReachTheManagersClipStack)
{
    const HRGN region = CreateRectRgn(0, 0, 4, 4);
    const HDC dc = CreateCompatibleDC(nullptr);
    {
        // Constructing the manager makes it the target of the shared services, and leaving this
        // scope ends that.
        CSkinMgr manager;
        GetSkinControlsServices().PushClipRgn(dc, region);
        EXPECT_EQ(manager.PopClipRgn(dc), region);
    }
    // Once the manager is gone the fallback answers again.
    GetSkinControlsServices().PushClipRgn(dc, region);
    // The fallback does not keep the pushed region, so there is nothing to pop and the test still
    // has to delete it.
    EXPECT_EQ(GetSkinControlsServices().PopClipRgn(dc), nullptr);
    DeleteDC(dc);
    DeleteObject(region);
}
