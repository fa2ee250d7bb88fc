#pragma once
// One text field of the main window (general or time): its place, background,
// font, alignment and, for the time box, the format with its placeholders.

#include "platform/mfc/collections/StringArray.h"
#include "platform/win32/window/Message.h"
#include "runtime/locks/CriticalSectionLock.h"
#include "skin/controls/images/Bitmap_Skin_Plain.h"
#include "skin/controls/images/FontHandle.h"
#include "skin/manager/elements/SkinPartRegion.h"

#include <array>
#include <cstdint>

struct SkinPanel;

enum SkinInfoboxId : int8_t { Infobox_General, Infobox_Time };

// What the general box shows; other values show nothing new.
enum InfoboxKind : int32_t {
    InfoKind_None,
    InfoKind_Title,
    InfoKind_AudioFormat,
    InfoKind_Loading,
    InfoKind_Summary,
    InfoKind_UpdateProgress,
};

// Bits of SkinInfobox::nAlignment; none set is left and top.
enum : uint32_t {
    InfoAlign_CenterH = 0x01,
    InfoAlign_Right = 0x02,
    InfoAlign_CenterV = 0x04,
    InfoAlign_Bottom = 0x08,
};

struct InfoPlaceholder {
    static constexpr int32_t kAbsent = 1000;

    char name[36] = {};
    int32_t pos = kAbsent;  // where the name stands in the format
};

constexpr int kInfoPlaceholderCount = 9;

// Ascending by position.
bool ComparePlaceholderPos(const InfoPlaceholder& a, const InfoPlaceholder& b);

struct SkinInfobox {
    SkinInfobox() { background.SetOriginTag("Header"); }
    ~SkinInfobox()
    {
        if (nTimer)
            KillTimer(hTimerWnd, nTimer);
    }
    SkinInfobox(const SkinInfobox&) = delete;
    SkinInfobox& operator=(const SkinInfobox&) = delete;

    // Whether the text was replaced since the box was last composed; clears the mark.
    bool TakeTextChange()
    {
        lock.Lock();
        const bool changed = bTextChanged;
        bTextChanged = false;
        lock.Unlock();
        return changed;
    }

    int8_t nId = 0;
    bool bPresent = false;
    bool bVisible = false;
    // The text segments, drawn one after the other; a segment "\x07#RRGGBBtext"
    // has its own colour. Any thread may replace them: they, the kind and the
    // change mark are guarded by the lock. The hold count and the timer
    // belong to the main thread.
    CStringArray texts;
    CString strCurrent;
    CFontHandle font;
    CCriticalSectionLock lock;
    int32_t nKind = InfoKind_None;
    int32_t nHold = 0;
    bool bTextChanged = false;
    uint32_t nAlignment = 0;
    // The revert and rotation timer: its id (the box itself) and window.
    UINT_PTR nTimer = 0;
    HWND hTimerWnd = nullptr;
    CString strFormat;  // the time format with every placeholder replaced
    std::array<InfoPlaceholder, kInfoPlaceholderCount> placeholders{};  // sorted by position
    // Per placeholder in table order, its entry in the sorted table.
    std::array<InfoPlaceholder*, kInfoPlaceholderCount> slot{};
    SkinPartRegion region;
    CBitmap_Skin_Plain background;
    bool bDirty = true;
    SkinPanel* pPanel = nullptr;
};
