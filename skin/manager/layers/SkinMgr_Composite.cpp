/*
 * Composes each skinned window into a back buffer, redrawing only what is marked dirty, and paints
 * the window from that buffer. Changes set dirty bytes, and an update is then posted or deferred
 * by a timer. SkinBuffer_Update takes the buffer lock, draws the panels first and then the
 * buttons, bars, infoboxes and labels that lie on them, and can invalidate the area drawn. When a
 * buffer is made anew, its old picture is kept as a snapshot, which the next composition or paint
 * draws first and then drops.
 */
#include "skin/manager/SkinMgr.h"

#include "platform/mfc/windows/Wnd.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/Window.h"
#include "platform/win32/gdi/GdiRect.h"
#include "runtime/text/Conversions.h"
#include "runtime/locks/CriticalSectionLock.h"
#include "runtime/drawing/GdiHelpers.h"
#include "runtime/drawing/TextMeasure.h"
#include "skin/manager/layers/LayerList.h"
#include "skin/manager/elements/PanelElements.h"
#include "skin/manager/elements/SkinInfobox.h"
#include "skin/manager/elements/SkinMainButton.h"
#include "skin/manager/elements/SkinPanel.h"
#include "skin/manager/elements/SkinProgbar.h"
#include "skin/manager/elements/SkinTextLabel.h"

namespace {

// A deferred recomposition waits this long, so that a burst of changes is composed once.
constexpr UINT kRecordTimerMs = 50;

// Every compositing run of every window, one at a time.
CCriticalSectionLock g_SkinBufferLock;

// Holds the buffer lock for a scope, so that early returns release it too.
class BufferLockGuard {
public:
    BufferLockGuard() { g_SkinBufferLock.Lock(); }
    ~BufferLockGuard() { g_SkinBufferLock.Unlock(); }
    BufferLockGuard(const BufferLockGuard&) = delete;
    BufferLockGuard& operator=(const BufferLockGuard&) = delete;
};

constexpr UINT kTextFormat = DT_END_ELLIPSIS | DT_NOPREFIX | DT_NOCLIP | DT_SINGLELINE;
// Vertical centring works only together with DT_SINGLELINE, which kTextFormat brings along.
constexpr UINT kLabelFormat = kTextFormat | DT_VCENTER;
constexpr char kColorMark = '\x07';     // a segment "\x07#RRGGBBtext" has its own colour

// UnionRect ignores an empty rectangle, so a result that starts as zeros becomes the first
// rectangle drawn instead of reaching back to the origin.
void Unite(RECT& result, const RECT& rect)
{
    UnionRect(&result, &result, &rect);
}

}  // namespace

void CSkinMgr::SkinBuffer_Update(SkinnedWindowRecord& record, bool invalidate)
{
    BufferLockGuard guard;
    if (!(record.m_nFlags & SkinnedWindowRecord::kActive) || !record.m_BackBuffer.IsCreated())
        return;
    // This run does the work of a waiting deferred update too. If the timer fires afterwards, it
    // finds nothing pending and composes nothing.
    record.m_nState &= static_cast<BYTE>(~SkinnedWindowRecord::kUpdatePending);
    if (invalidate)
        record.m_nState &= static_cast<BYTE>(~SkinnedWindowRecord::kUpdateInvalidate);
    const HDC dc = record.m_BackBuffer.GetDC("CSkinMgr::SkinBuffer_Update() FU");
    RECT drawn{};
    SkinBuffer_Update2(drawn, record, dc);
    record.m_BackBuffer.ReleaseDC(dc);
    const HWND window = record.m_pWnd ? record.m_pWnd->GetSafeHwnd() : nullptr;
    // Only the rectangle around what was drawn is repainted, without erasing the background first.
    // When nothing was dirty the rectangle is empty and no paint is caused.
    if (invalidate && IsWindow(window) && !IsRectEmpty(&drawn))
        InvalidateRect(window, &drawn, FALSE);
}

// Draws from back to front, each element clipped to its own region, and gathers in result the
// rectangle around everything drawn. The panels have to come first, since drawing one marks the
// elements on it dirty and the loops after it pick them up in the same pass.
void CSkinMgr::SkinBuffer_Update2(RECT& result, SkinnedWindowRecord& record, HDC dc)
{
    result = RECT{};
    if (!(record.m_nFlags & SkinnedWindowRecord::kActive))
        return;
    if (record.m_pSnapshot) {
        // What the window showed before its buffer was made anew, under whatever is redrawn now.
        record.m_pSnapshot->Draw(dc, 0, 0, nullptr);
        result = RECT{0, 0, record.m_pSnapshot->GetWidth(), record.m_pSnapshot->GetHeight()};
        record.m_pSnapshot.reset();
    }
    for (const auto& panel : record.m_Panels) {
        if (!panel->bDirty)
            continue;
        // Cleared before the visibility test, so a hidden panel is not looked at again on every
        // pass. SetPanelVisible marks it once more when it is shown.
        panel->bDirty = false;
        RECT rect{};
        const HRGN region = panel->region.Get(false, &rect);
        if (!panel->bPresent || !panel->bVisible || !region)
            continue;
        PushClipRgn(dc, region);
        CBitmap_Skin& image = panel->Image(panel->nState);
        if (panel->nId == Panel_PlaylistMiddle && panel->nGrowmode == PanelGrow_Repeat && image.GetHeight() > 0) {
            // The last copy may run past the panel and is cut by the clip: an image 128 high in a
            // panel of 300 is drawn at 0, 128 and 256. The height test above keeps the loop
            // finite.
            for (LONG y = 0; y < rect.bottom - rect.top; y += image.GetHeight())
                image.DrawFrame(dc, rect.left, rect.top + y, nullptr, true, false);
        } else if (panel->nId == Panel_PlaylistMiddle && panel->nGrowmode == PanelGrow_Stretch) {
            image.DrawStretched(dc, rect.left, rect.top, rect.right, rect.bottom, true, false);
        } else if (panel->nId == kDialogPanelId) {
            PaintDialogFrame(dc, panel->nState, record.m_nWidth, record.m_nHeight);
            if (record.m_pLayers)
                record.m_pLayers->Draw(dc);
        } else {
            image.DrawRect(dc, rect.left, rect.top, rect.right, rect.bottom, true, false);
        }
        Unite(result, rect);
        PopClipRgn(dc);
        // What lies on the panel was painted over: it is drawn again after it.
        ForEachElementOn(record, *panel, [](auto& element) { element.bDirty = true; });
    }

    const bool focused = record.m_nFlags & SkinnedWindowRecord::kFocused;
    for (const auto& button : record.m_Buttons) {
        if (!button->bDirty)
            continue;
        button->bDirty = false;
        RECT rect{};
        const HRGN region = button->region.Get(false, &rect);
        if (!button->bPresent || !button->bVisible || !region)
            continue;
        PushClipRgn(dc, region);
        int state = button->GetState();
        // In a window without focus the low four bits of nUnfocused choose the picture in place of
        // the button's own state; a disabled button keeps its look.
        if (!focused && state != ButtonState_Disabled)
            state = button->nUnfocused & 0x0F;
        // The remainders keep a toggle index or state above the range of the image table inside
        // it.
        button->image[static_cast<size_t>(button->GetToggleIndex() % SkinMainButton::kToggleCount)]
                     [static_cast<size_t>(state % SkinMainButton::kStateCount)]
            .DrawRect(dc, rect.left, rect.top, rect.right, rect.bottom, true, false);
        Unite(result, rect);
        PopClipRgn(dc);
    }

    for (const auto& bar : record.m_Progbars) {
        if (!bar->bDirty)
            continue;
        // A bar nobody can see is not drawn; whether it can be is asked again now.
        if (!bar->bOnScreen) {
            UpdateProgbarSyncTasks("CSkinMgr::SkinBuffer_Update2()");
            if (!bar->bOnScreen)
                continue;
        }
        bar->bDirty = false;
        RECT rect{};
        const HRGN region = bar->region.Get(false, &rect);
        if (!bar->bPresent || !bar->bVisible || !region)
            continue;
        PushClipRgn(dc, region);
        DrawProgbar(*bar, dc, rect);
        Unite(result, rect);
        PopClipRgn(dc);
    }

    for (const auto& box : record.m_Infoboxes) {
        // Other threads mark a new text under the box's lock, not through the dirty byte.
        const bool textChanged = box->TakeTextChange();
        if (!box->bDirty && !textChanged)
            continue;
        box->bDirty = false;
        RECT rect{};
        const HRGN region = box->region.Get(false, &rect);
        if (!box->bPresent || !box->bVisible || !region)
            continue;
        PushClipRgn(dc, region);
        DrawInfobox(*box, dc, rect);
        Unite(result, rect);
        PopClipRgn(dc);
    }

    for (const auto& label : record.m_TextLabels) {
        if (!label->bDirty)
            continue;
        label->bDirty = false;
        RECT rect{};
        const HRGN region = label->region.Get(false, &rect);
        if (!label->bVisible || !label->bEnabled || !region)
            continue;
        PushClipRgn(dc, region);
        DrawTextLabel(*label, dc, rect);
        Unite(result, rect);
        PopClipRgn(dc);
    }
}

// Draws a bar either as a full and an empty picture that meet under a peak marker, or, with
// bLevels set, as one whole frame per position. An overlay, if there is one, goes on top in both
// cases.
void CSkinMgr::DrawProgbar(SkinProgbar& bar, HDC dc, const RECT& rect)
{
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    if (!bar.bLevels) {
        CBitmap_Skin* full = bar.frames.GetFrame(ProgbarPart_Full);
        CBitmap_Skin* empty = bar.frames.GetFrame(ProgbarPart_Empty);
        CBitmap_Skin* peak = bar.frames.GetFrame(ProgbarPart_Peak);
        // The step count is a divisor below, so zero or less ends the drawing here.
        if (!full || !empty || !peak || bar.nPeakSteps <= 0)
            return;
        const int peakWidth = peak->GetWidth();
        const int half = peakWidth / 2;
        // The product is formed as a double, so it cannot overflow an int, and the fraction is cut
        // only at the end. With left 2, travel 100, 50 steps and position 25, p is 2 + 50 = 52.
        const int p = bar.nPeakLeft + static_cast<int>(static_cast<double>(bar.nPosition) * bar.nPeakTravel /
                                                       bar.nPeakSteps);
        const RECT fullPart{0, 0, p + half, height};
        full->DrawFrame(dc, rect.left, rect.top, &fullPart, true, false);
        // The empty part starts where the second half of the peak begins. For p = 52 and a peak 9
        // wide, half is 4: full covers 0 to 56, empty starts at 57, and the peak over 52 to 61
        // hides the column between them.
        const int emptyLeft = p + peakWidth - half;
        const RECT emptyPart{emptyLeft, 0, width, height};
        empty->DrawFrame(dc, rect.left + emptyLeft, rect.top, &emptyPart, true, false);
        peak->DrawFrame(dc, rect.left + p, rect.top, nullptr, true, false);
    } else if (CBitmap_Skin* frame = bar.frames.GetFrame(bar.nPosition)) {
        frame->DrawRect(dc, rect.left, rect.top, rect.right, rect.bottom, true, false);
    }
    if (bar.bOverlay)
        bar.overlay.DrawRect(dc, rect.left, rect.top, rect.right, rect.bottom, true, true);
}

void CSkinMgr::DrawInfobox(SkinInfobox& box, HDC dc, const RECT& rect)
{
    box.background.DrawRect(dc, rect.left, rect.top, rect.right, rect.bottom, true, false);
    const HGDIOBJ oldFont = SelectObject(dc, box.font.GetFont());
    const COLORREF color = GetColor(48);
    SetTextColor(dc, color);
    SetBkMode(dc, TRANSPARENT);

    // The texts are copied and measured under the box's lock because other threads may set new
    // ones. The drawing below works on the copies and no longer needs the lock.
    box.lock.Lock();
    struct Segment {
        CString text;
        COLORREF color;
    };
    std::vector<Segment> segments;
    int total = 0;
    for (INT_PTR i = 0; i < box.texts.GetSize(); ++i) {
        const CString& text = box.texts[i];
        Segment segment{text, color};
        // Eight characters are the mark and the seven of "#RRGGBB". From "\x07#FF0000Hi" come the
        // colour "#FF0000" and the text "Hi"; a shorter marked text is kept whole in the default
        // colour.
        if (text.GetLength() >= 8 && text[0] == kColorMark) {
            segment.color = TextToColor(text.Mid(1, 7));
            segment.text = text.Mid(8);
        }
        total += MeasureTextOnDC(segment.text, dc).cx;
        segments.push_back(segment);
    }
    box.lock.Unlock();

    RECT area = rect;
    InflateRect(&area, -1, 0);
    const int available = area.right - area.left;
    int x = area.left;
    // Centring applies only while the text is narrower than the box. For a box from 0 to 200 the
    // area is 1 to 199, so a text 100 wide starts at 1 + 99 - 50 = 50. A centred text that is too
    // wide starts at the left edge, unless the right flag is set too.
    if ((box.nAlignment & InfoAlign_CenterH) && total < available)
        x = area.left + (available / 2 - total / 2);
    else if (box.nAlignment & InfoAlign_Right)
        x = area.right - total;
    // The horizontal bits are taken out because x already places the segments one after another;
    // DrawTextA would otherwise align each of them anew. The remaining alignment bits are passed
    // on as they are.
    const UINT format = (box.nAlignment & ~static_cast<UINT>(InfoAlign_CenterH | InfoAlign_Right)) | kTextFormat;
    for (Segment& segment : segments) {
        SetTextColor(dc, segment.color);
        // Each segment may use all the room up to the right edge, so the ellipsis appears in the
        // one that no longer fits.
        RECT place{x, area.top, area.right, area.bottom};
        DrawTextA(dc, segment.text.GetString(), segment.text.GetLength(), &place, format);
        x += MeasureTextOnDC(segment.text, dc).cx;
    }
    SetTextColor(dc, color);
    // Takes the box's font out of the context again; a font must not be deleted while it is
    // selected.
    SelectObject(dc, oldFont);
}

void CSkinMgr::DrawTextLabel(SkinTextLabel& label, HDC dc, const RECT& rect)
{
    const HGDIOBJ oldFont = SelectObject(dc, label.font.GetFont());
    SetBkMode(dc, TRANSPARENT);
    // Without a background of its own the label's text goes straight onto what the panel has
    // painted there.
    if (label.bBackground) {
        const COLORREF first = label.crBackground[0];
        const COLORREF second = label.crBackground[1];
        if (first == second)
            FillSolidRect(dc, rect, first);
        else
            FillGradientRect(dc, rect, first, second, 1, 1);
    }
    RECT place = rect;
    // The label's own format bits can only add to the fixed ones, so the text stays on a single
    // line whatever the label asks for.
    DrawTextA(dc, label.strText.GetString(), label.strText.GetLength(), &place, label.nFormat | kLabelFormat);
    SelectObject(dc, oldFont);
}

// Brings the buffer to a paint context. A waiting snapshot is drawn first and used up, and the
// buffer then covers the clip box.
void CSkinMgr::PaintBuffer(SkinnedWindowRecord& record, HDC dc)
{
    if (record.m_pSnapshot) {
        record.m_pSnapshot->Draw(dc, 0, 0, nullptr);
        record.m_pSnapshot.reset();
    }
    const RECT clip = GetClipBoxRect(dc);
    // Source and target share the same coordinates, so copying just the clip box puts every pixel
    // where it belongs.
    record.m_BackBuffer.Draw(dc, clip.left, clip.top, &clip);
}

void CSkinMgr::SkinBuffer_Recreate(SkinnedWindowRecord& record)
{
    BufferLockGuard guard;
    if (record.m_pSnapshot) {
        // The older picture still waits to be shown: it goes under the newer one.
        const HDC dc = record.m_BackBuffer.GetDC("CSkinMgr::SkinBuffer_Recreate()");
        if (dc) {
            record.m_pSnapshot->Draw(dc, 0, 0, nullptr);
            record.m_BackBuffer.ReleaseDC(dc);
        }
    } else {
        record.m_pSnapshot = std::make_unique<CSkinBitmapBuffer>();
    }
    // The old buffer has to be handed to the snapshot before the next line creates its successor,
    // or the picture the window still shows would be lost.
    record.m_pSnapshot->TakeOver(record.m_BackBuffer);
    record.m_BackBuffer.CreateFromWindow(record.m_pWnd, "SkinBuffer");
}

void CSkinMgr::PaintToDC(CWnd* window, HDC dc)
{
    SkinnedWindowRecord* record = nullptr;
    if (LookupRecord(window, record) && (record->m_nFlags & SkinnedWindowRecord::kActive))
        PaintBuffer(*record, dc);
}

void CSkinMgr::HandleMsg_Paint(CWnd* window)
{
    const HWND handle = window ? window->GetSafeHwnd() : nullptr;
    PAINTSTRUCT paint{};
    // BeginPaint and EndPaint run even for a window without an active record: they validate the
    // update region, and without that Windows would keep sending WM_PAINT.
    const HDC dc = BeginPaint(handle, &paint);
    SkinnedWindowRecord* record = nullptr;
    if (dc && LookupRecord(window, record) && (record->m_nFlags & SkinnedWindowRecord::kActive))
        PaintBuffer(*record, dc);
    EndPaint(handle, &paint);
}

void CSkinMgr::HandleMsg_UpdateBuffer(CWnd* window, bool invalidate)
{
    SkinnedWindowRecord* record = nullptr;
    if (LookupRecord(window, record))
        SkinBuffer_Update(*record, invalidate);
}

// Posting returns at once, so the composition happens when the window's thread gets to the message
// and not inside the caller. The record's window must not be null here.
void CSkinMgr::PostSkinUpdate(SkinnedWindowRecord& record, bool invalidate)
{
    PostMessageA(record.m_pWnd->GetSafeHwnd(), WM_USER + 0x1A, invalidate ? 1 : 0, 0);
}

void CSkinMgr::RequestDeferredUpdate(SkinnedWindowRecord& record, bool invalidate)
{
    record.m_nState |= SkinnedWindowRecord::kUpdatePending;
    if (invalidate)
        record.m_nState |= SkinnedWindowRecord::kUpdateInvalidate;
    else
        record.m_nState &= static_cast<BYTE>(~SkinnedWindowRecord::kUpdateInvalidate);
    // The timer runs only while an update waits: a window with nothing to
    // compose never wakes the program.
    const HWND window = record.m_pWnd ? record.m_pWnd->GetSafeHwnd() : nullptr;
    // A running timer is left alone, so requests at 0, 10 and 30 ms share the one due at about 50
    // ms. The record's address serves as the timer's id.
    if (!record.m_nTimerID && IsWindow(window))
        record.m_nTimerID = SetTimer(window, reinterpret_cast<UINT_PTR>(&record), kRecordTimerMs, RecordTimerProc);
}

// Makes the repeating window timer fire just once. The record is looked up by window handle and
// not taken from the id, so a record that is gone is never touched through its old address.
void CSkinMgr::RecordTimerProc(HWND window, UINT, UINT_PTR id, DWORD)
{
    KillTimer(window, id);
    SkinnedWindowRecord* record = nullptr;
    if (!s_pInstance || !s_pInstance->LookupRecordByHandle(window, record))
        return;
    // Cleared before composing, so that a request made from then on can start a new timer.
    record->m_nTimerID = 0;
    if (record->m_nState & SkinnedWindowRecord::kUpdatePending)
        s_pInstance->SkinBuffer_Update(*record, record->m_nState & SkinnedWindowRecord::kUpdateInvalidate);
}

// Gives the window the joined outline of its present and visible panels. The shape starts empty,
// so a window with no such panel ends up with an empty region and shows nothing.
void CSkinMgr::UpdateWindowRegion(SkinnedWindowRecord& record)
{
    const HRGN shape = CreateRectRgn(0, 0, 0, 0);
    for (const auto& panel : record.m_Panels) {
        const HRGN region = panel->region.Get(false, nullptr);
        if (panel->bPresent && panel->bVisible && region)
            CombineRgn(shape, shape, region, RGN_OR);
    }
    // The window owns the shape from now on.
    SetWindowRgn(record.m_pWnd->GetSafeHwnd(), shape, TRUE);
}

// Shows or hides a panel with everything on it, the sizebox included. This only changes flags;
// composing the buffer and refreshing the window region are left to the caller. A panel already in
// the wanted state causes no redrawing.
void CSkinMgr::SetPanelVisible(SkinPanel& panel, bool visible)
{
    if (!panel.bPresent || panel.bVisible == visible || !panel.pOwner)
        return;
    panel.bVisible = visible;
    panel.bDirty = true;
    SkinnedWindowRecord& record = *panel.pOwner;
    ForEachElementOn(record, panel, [visible](auto& element) {
        element.bVisible = visible;
        element.bDirty = true;
    });
    if (record.m_Sizebox.pPanel == &panel)
        record.m_Sizebox.bVisible = visible;
}

// State 1 picks the picture for a window without focus, 0 the one with it. Marking the panels is
// enough to redraw their buttons as well, whose look follows the record's kFocused flag; that flag
// is not set here.
void CSkinMgr::SetPanelsFocusState(SkinnedWindowRecord& record, bool noFocus)
{
    for (const auto& panel : record.m_Panels) {
        panel->nState = noFocus ? 1 : 0;
        panel->bDirty = true;
    }
    PostSkinUpdate(record, true);
}
