#pragma once
// Everything the skin manager built for one skinned window, bound to the
// window through its "QuorixSkin" property.

#include "platform/mfc/Afx.h"
#include "platform/mfc/collections/StringArray.h"
#include "skin/controls/images/SkinBitmapBuffer.h"
#include "skin/manager/elements/SkinPartRegion.h"

#include <cstdint>
#include <memory>
#include <vector>

class CWnd;
class LayerList;
struct SkinPanel;
struct SkinMainButton;
struct SkinProgbar;
struct SkinInfobox;
struct SkinTextLabel;

// The main window's size grip.
struct SkinSizebox {
    bool bPresent = false;
    bool bVisible = false;
    SkinPartRegion region;
    SkinPanel* pPanel = nullptr;
};

class SkinnedWindowRecord {
public:
    // Bits of m_nFlags.
    enum : BYTE {
        kBound = 0x01,
        kActive = 0x02,  // painting and hit tests run only while set
        kTracking = 0x04,
        kDragging = 0x08,
        kSizing = 0x10,
        kFocused = 0x20,
        kMovable = 0x40,
        kTopmost = 0x80,
    };
    // Bits of m_nState.
    enum : BYTE {
        kSuspended = 0x01,
        kUpdatePending = 0x02,     // a deferred recomposition waits for the timer
        kUpdateInvalidate = 0x04,  // and then repaints the window
        kVisibleWhenSuspended = 0x08,
    };
    static constexpr BYTE kNotDocked = 255;

    SkinnedWindowRecord(CWnd* window, const CString& name, bool isDialog, bool movable);
    SkinnedWindowRecord(const SkinnedWindowRecord&) = delete;
    SkinnedWindowRecord& operator=(const SkinnedWindowRecord&) = delete;
    virtual ~SkinnedWindowRecord();

    void Suspend();
    void Resume();
    // Frees every element built from the skin.
    void ReleaseElements();

    CWnd* m_pWnd;
    CString m_strName;
    bool m_bIsDialog;
    int32_t m_nWidth = 0;
    int32_t m_nHeight = 0;
    UINT_PTR m_nTimerID = 0;
    POINT m_ptPress{};
    POINT m_ptLast{};
    POINT m_ptPressPosition{};
    CSkinBitmapBuffer m_BackBuffer;  // the composed skin image of the window
    // The buffer's image from before it was made again at a new size, shown
    // until the new one has been composed over it.
    std::unique_ptr<CSkinBitmapBuffer> m_pSnapshot;
    // The elements built from the skin, in build order (progress bars and
    // info boxes by id as far as present).
    std::vector<std::unique_ptr<SkinPanel>> m_Panels;
    std::vector<std::unique_ptr<SkinMainButton>> m_Buttons;
    std::vector<std::unique_ptr<SkinProgbar>> m_Progbars;
    std::vector<std::unique_ptr<SkinInfobox>> m_Infoboxes;
    std::vector<std::unique_ptr<SkinTextLabel>> m_TextLabels;
    SkinSizebox m_Sizebox;
    std::unique_ptr<LayerList> m_pLayers;  // a dialog's background layers
    CStringArray m_Errors;
    CStringArray m_Warnings;
    BYTE m_nFlags;
    BYTE m_nState = 0;
    HRGN m_hWindowRegion = nullptr;
    SkinnedWindowRecord* m_pParent = nullptr;
    std::vector<SkinnedWindowRecord*> m_Children;
    BYTE m_nDockSide = kNotDocked;
    int32_t m_nDockOffset = 0;
};
