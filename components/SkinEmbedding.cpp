/*
 * Keeps a component's place in the skin as plain state that is cleared and then filled from a
 * placement. Assign starts from Reset, so nothing of the previous skin survives when the new one
 * has no room for the component.
 */
#include "components/SkinEmbedding.h"

#include "skin/manager/window/SkinComponentPlacement.h"

// Assign copies the placement's mode as a bare number, so the two enumerations must agree value by
// value.
static_assert(int{CSkinEmbedding::Mode_Dynamic} == int{Embedding_Dynamic} &&
                  int{CSkinEmbedding::Mode_Static} == int{Embedding_Static} &&
                  int{CSkinEmbedding::Mode_Windowed} == int{Embedding_Windowed},
              "the embedding modes keep the skin manager's numbers");

CSkinEmbedding::CSkinEmbedding()
{
    // A virtual call from a constructor reaches this class's own Reset, as wanted here.
    CSkinEmbedding::Reset();
}

void CSkinEmbedding::Reset()
{
    m_bAvailable = false;
    m_bEnabled = false;
    m_Rect = RECT{};
    m_pPanel = nullptr;
    m_nMode = Mode_Unset;
}

void CSkinEmbedding::Assign(const SkinComponentPlacement& placement)
{
    Reset();
    if (!placement.bPlaced)
        return;
    // The region is reduced to its bounding box.
    m_Rect = placement.region.GetBox();
    m_pPanel = placement.pPanel;
    m_nMode = placement.nEmbeddingMode;
    m_bAvailable = true;
    m_bEnabled = placement.bEnabled;
}
