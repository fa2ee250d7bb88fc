/*
 * Checks the record that ties a component to its place in a skin: what it offers when fresh, after
 * a reset and after taking over a placement. Availability, enabled state and mode come from the
 * placement through Assign, and the mode decides whether the user can toggle the component. The
 * created flag and parent window belong to the component itself and outlive a reset.
 */
#include "components/SkinEmbedding.h"

#include "platform/win32/Gdi.h"
#include "platform/win32/gdi/Region.h"
#include "skin/manager/window/SkinComponentPlacement.h"

#include <gtest/gtest.h>

namespace {

bool RectIsZero(const RECT& r) { return r.left == 0 && r.top == 0 && r.right == 0 && r.bottom == 0; }

TEST(SkinEmbedding, FreshAndResetRecordsOfferNothingButKeepTheirWindow)
{
    CSkinEmbedding embedding;
    EXPECT_FALSE(embedding.IsAvailable());
    EXPECT_FALSE(embedding.IsEnabled());
    EXPECT_FALSE(embedding.IsToggleable());
    EXPECT_EQ(embedding.m_nMode, CSkinEmbedding::Mode_Unset);
    EXPECT_FALSE(embedding.m_bCreated);
    EXPECT_EQ(embedding.m_pParent, nullptr);

    // These pointers are only compared, never followed, so the address of any object at hand will
    // do.
    SkinPanel* panel = reinterpret_cast<SkinPanel*>(&embedding);
    CWnd* parent = reinterpret_cast<CWnd*>(&embedding);
    // Every field gets a value other than its default, so that the checks after Reset can tell
    // cleared fields from kept ones.
    embedding.m_bCreated = TRUE;
    embedding.m_pParent = parent;
    embedding.m_bAvailable = embedding.m_bEnabled = true;
    embedding.m_Rect = RECT{1, 2, 3, 4};
    embedding.m_pPanel = panel;
    embedding.m_nMode = CSkinEmbedding::Mode_Dynamic;
    embedding.Reset();
    EXPECT_FALSE(embedding.IsAvailable());
    EXPECT_FALSE(embedding.IsEnabled());
    EXPECT_FALSE(embedding.IsToggleable());
    EXPECT_TRUE(RectIsZero(embedding.m_Rect));
    EXPECT_EQ(embedding.m_pPanel, nullptr);
    // The window still exists after a reset, so its created flag and parent have to stay.
    EXPECT_TRUE(embedding.m_bCreated);
    EXPECT_EQ(embedding.m_pParent, parent);
}

TEST(SkinEmbedding, OnlyDynamicAndWindowedComponentsToggle)
{
    const struct {
        int mode;
        bool toggleable;
    } cases[] = {{CSkinEmbedding::Mode_Unset, false},
                 {CSkinEmbedding::Mode_Dynamic, true},
                 {CSkinEmbedding::Mode_Static, false},
                 {CSkinEmbedding::Mode_Windowed, true}};
    for (const auto& c : cases) {
        CSkinEmbedding embedding;
        // Available and enabled in every case, which leaves the mode as the only difference.
        embedding.m_bAvailable = embedding.m_bEnabled = true;
        embedding.m_nMode = c.mode;
        EXPECT_EQ(embedding.IsToggleable(), c.toggleable) << "mode " << c.mode;
    }
}

TEST(SkinEmbedding, TakesThePlacementOfAPlacedComponentOnly)
{
    SkinComponentPlacement placement;
    placement.region.Set(CreateRectRgn(5, 6, 105, 60), RECT{5, 6, 105, 60});
    placement.pPanel = reinterpret_cast<SkinPanel*>(&placement);
    placement.nEmbeddingMode = Embedding_Static;
    placement.bEnabled = true;

    CSkinEmbedding embedding;
    // Set beforehand to show that assigning an unplaced component takes availability away, even
    // though the placement has a region, a panel and bEnabled set.
    embedding.m_bAvailable = true;
    embedding.Assign(placement);
    EXPECT_FALSE(embedding.IsAvailable()) << "an unplaced component";
    EXPECT_FALSE(embedding.IsEnabled());
    EXPECT_EQ(embedding.m_nMode, CSkinEmbedding::Mode_Unset);

    placement.bPlaced = true;
    embedding.Assign(placement);
    EXPECT_TRUE(embedding.IsAvailable());
    EXPECT_TRUE(embedding.IsEnabled());
    EXPECT_FALSE(embedding.IsToggleable());
    // The rectangle is the bounds given with the region, {5, 6, 105, 60}.
    EXPECT_EQ(embedding.m_Rect.left, 5);
    EXPECT_EQ(embedding.m_Rect.bottom, 60);
    EXPECT_EQ(embedding.m_pPanel, placement.pPanel);

    // A hidden windowed component: placed, not shown, still toggleable.
    placement.nEmbeddingMode = Embedding_Windowed;
    // Enabled says whether the component is shown now. IsToggleable must not depend on it, or a
    // hidden component could not be brought back.
    placement.bEnabled = false;
    embedding.Assign(placement);
    EXPECT_TRUE(embedding.IsAvailable());
    EXPECT_FALSE(embedding.IsEnabled());
    EXPECT_TRUE(embedding.IsToggleable());
}

}  // namespace
