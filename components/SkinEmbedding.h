#pragma once
// How a component window (the playlist, the visual effects) sits in the
// current skin: whether the skin has room for it, whether it is shown, its
// rectangle in its parent's client coordinates, the skin panel it lies on and
// the way it is embedded. Held by the component window as its second base
// beside CWnd. The skin manager resets and fills it on every skin load (the
// component's placement services copy its placement in); the window reads it
// for its layout, the menus and the component buttons read it to tick and
// grey their entries. Main thread only.

#include "platform/win32/Types.h"

class CWnd;
struct SkinComponentPlacement;
struct SkinPanel;

class CSkinEmbedding {
public:
    // The numbers of the skin manager's own embedding modes, and unset.
    enum Mode : int { Mode_Unset = -1, Mode_Dynamic = 0, Mode_Static = 1, Mode_Windowed = 2 };

    CSkinEmbedding();
    CSkinEmbedding(const CSkinEmbedding&) = delete;
    CSkinEmbedding& operator=(const CSkinEmbedding&) = delete;
    virtual ~CSkinEmbedding() = default;

    // Not available, not shown, no rectangle, no panel, mode unset; the
    // created flag and the parent stay.
    virtual void Reset();

    // Reset, then the skin manager's placement of the component: a placed
    // component is available and shown as the placement says; one the skin
    // could not place stays unavailable and hidden.
    void Assign(const SkinComponentPlacement& placement);

    bool IsAvailable() const { return m_bAvailable; }
    bool IsEnabled() const { return m_bEnabled; }
    // Dynamic and windowed components can be shown and hidden; a static one
    // (on a fixed panel) and an unplaced one cannot.
    bool IsToggleable() const { return m_nMode == Mode_Dynamic || m_nMode == Mode_Windowed; }

    // Non-zero once the component's window exists: it is never made twice.
    BOOL m_bCreated = FALSE;
    // The window the component sits in: the main window, or its frame.
    CWnd* m_pParent = nullptr;
    bool m_bAvailable = false;
    bool m_bEnabled = false;
    RECT m_Rect{};
    // The main skin's panel holding the component; null when it has none.
    SkinPanel* m_pPanel = nullptr;
    int m_nMode = Mode_Unset;
};
