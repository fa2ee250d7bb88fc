/*
 * Turns the mouse messages of the skinned windows into hover, press, drag, resize, wheel and
 * tooltip actions. Each handler looks up the window's record and gives up if there is none. Flags
 * and last positions are kept per record, while the hovered button, active bar, pressed infobox
 * and shown tooltip are single pointers shared by the windows, which is why ClearHover checks the
 * owner before letting go of an element. A move picks the element under the pointer, a press
 * claims it and captures the mouse, and the release either applies it or drops it.
 */
#include "skin/manager/SkinMgr.h"

#include "platform/mfc/windows/Wnd.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/Window.h"
#include "platform/win32/gdi/GdiRect.h"
#include "platform/win32/window/WindowInput.h"
#include "playlist/player/Player.h"
#include "runtime/tasks/TaskMgr.h"
#include "skin/controls/windows/MessageBoxes.h"
#include "skin/controls/windows/SkinWnd.h"
#include "skin/manager/elements/SkinInfobox.h"
#include "skin/manager/elements/SkinMainButton.h"
#include "skin/manager/SkinManagerServices.h"
#include "skin/manager/elements/SkinPanel.h"
#include "skin/manager/elements/SkinProgbar.h"

namespace {

constexpr DWORD kHoverTimeMs = 400;
constexpr int kTooltipMs = 5000;
constexpr int kWheelVolumeTooltipMs = 1500;

// Follows the element through its panel to the owning record. A null element or a missing panel
// gives false, so the shared pointers can be passed without a check.
template <typename Element>
bool Owns(const SkinnedWindowRecord& record, const Element* element)
{
    return element && element->pPanel && element->pPanel->pOwner == &record;
}

// Tests the bounding box before the exact region, so a shaped part is hit only inside its outline.
// A part without a region is never hit.
bool InPart(const SkinPartRegion& part, int x, int y)
{
    RECT rect{};
    const HRGN region = part.Get(false, &rect);
    return region && PtInRect(&rect, POINT{x, y}) && PtInRegion(region, x, y);
}

// Looks at bPresent but not at bVisible; callers searching a list of elements check visibility
// themselves.
template <typename Element>
bool Hit(const Element& element, int x, int y)
{
    return element.bPresent && InPart(element.region, x, y);
}

bool HitGrip(const SkinSizebox& grip, int x, int y)
{
    return grip.bPresent && InPart(grip.region, x, y);
}

void SetCursorShape(LPCSTR shape)
{
    SetCursor(LoadCursorA(nullptr, shape));
}

void SetGripCursor(const SkinnedWindowRecord& record, int x, int y)
{
    SetCursorShape(HitGrip(record.m_Sizebox, x, y) ? IDC_SIZENS : IDC_ARROW);
}

// The repeat task of the fast-seek buttons.
const char* RepeatTask(int id)
{
    // Other buttons give nullptr, which makes the callers skip the task manager.
    return id == kFastRewindButton ? "FRewind" : id == kFastForwardButton ? "FForward" : nullptr;
}

// Packs two states into one byte: the resting state in the high four bits, the current one in the
// low four. Resting 1 and current 2 would give 0x12. Both must therefore stay below 16.
void SetState(SkinMainButton& button, BYTE resting, BYTE current)
{
    button.nState = static_cast<BYTE>(resting << 4 | current);
    button.bDirty = true;
    CSkinMgr::Button_PostUpdate(button, true);
}

}  // namespace

// The flag is set before the request and taken back if it fails, so the next mouse move tries
// again.
bool CSkinMgr::StartTracking(SkinnedWindowRecord& record)
{
    TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_HOVER | TME_LEAVE, record.m_pWnd->GetSafeHwnd(), kHoverTimeMs};
    record.m_nFlags |= SkinnedWindowRecord::kTracking;
    if (TrackMouseEvent(&track))
        return true;
    record.m_nFlags &= static_cast<BYTE>(~SkinnedWindowRecord::kTracking);
    return false;
}

void CSkinMgr::CancelTracking(SkinnedWindowRecord& record)
{
    TRACKMOUSEEVENT cancel{sizeof(TRACKMOUSEEVENT), TME_CANCEL | TME_HOVER | TME_LEAVE, record.m_pWnd->GetSafeHwnd(),
                           0};
    TrackMouseEvent(&cancel);
    record.m_nFlags &= static_cast<BYTE>(~SkinnedWindowRecord::kTracking);
}

void CSkinMgr::HandleMouse_Move(CWnd* window, UINT flags, int x, int y)
{
    SkinnedWindowRecord* record = FindRecord(window);
    // Moves are ignored unless the record carries the focused flag.
    if (!record || !(record->m_nFlags & SkinnedWindowRecord::kFocused))
        return;
    // Windows can send a move without any change of position; such repeats are dropped here. The
    // release resets m_ptLast to -1, -1 so that the next move is handled even at the same spot.
    if (record->m_ptLast.x == x && record->m_ptLast.y == y)
        return;
    record->m_ptLast = POINT{x, y};
    if (record->m_nFlags & SkinnedWindowRecord::kSizing) {
        GripResizeStep(*record, x, y);
        return;
    }
    if (record->m_nFlags & SkinnedWindowRecord::kDragging) {
        DragWindow(*record, x, y);
        return;
    }

    const bool buttonDown = flags & MK_LBUTTON;
    // With the left button down, the hovered button keeps its hold even if the pointer slides off
    // it; whether the click counts is decided on release.
    if (m_pHoverButton && (buttonDown || Hit(*m_pHoverButton, x, y)))
        return;
    // A bar likewise follows the pointer beyond its own area while the button is down. Without the
    // button it stays active only as long as the pointer is on it.
    if (m_pActiveBar) {
        if (buttonDown) {
            Progbar_HoverAt(x, y);
            ShowTooltip(m_pActiveBar->pTooltip.get(), -1, -1, -1);
            return;
        }
        if (PtInProgbar(*m_pActiveBar, x, y))
            return;
    }
    if (!(record->m_nFlags & SkinnedWindowRecord::kTracking))
        StartTracking(*record);

    if (!buttonDown) {
        ClearHover(*record, Hover_All, true);
        for (const auto& button : record->m_Buttons) {
            // Only buttons in the normal state can become hovered, so disabled ones are passed
            // over. The search stops at the first hit, which makes the list order decide between
            // overlapping buttons.
            if (button->GetState() == ButtonState_Normal && button->bVisible && Hit(*button, x, y)) {
                m_pHoverButton = button.get();
                SetState(*button, static_cast<BYTE>(button->GetRestingState()), ButtonState_Hover);
                return;
            }
        }
        ClearHover(*record, Hover_All, true);
        for (const auto& bar : record->m_Progbars) {
            if (bar->bVisible && PtInProgbar(*bar, x, y)) {
                m_pActiveBar = bar.get();
                return;
            }
        }
    }
    // Reached when nothing was found under the pointer, or when the left button is down but holds
    // neither a button nor a bar.
    ClearHover(*record, Hover_All, true);
    SetGripCursor(*record, x, y);
}

void CSkinMgr::HandleMouse_LButtonDown(CWnd* window, UINT, int x, int y)
{
    SkinnedWindowRecord* record = FindRecord(window);
    if (!record)
        return;
    // The capture keeps moves and the release coming to this window when the pointer leaves it
    // during a press.
    if (GetCapture() != window->GetSafeHwnd())
        SetCapture(window->GetSafeHwnd());
    record->m_ptPress = POINT{x, y};
    record->m_ptPressPosition = POINT{x, y};
    // A leave message would clear the hover and the dragging flag in the middle of the press.
    // Moves that hold a button or bar, size or drag return before tracking is started again.
    if (record->m_nFlags & SkinnedWindowRecord::kTracking)
        CancelTracking(*record);

    SkinMainButton* pressed = nullptr;
    // The button already hovered has priority. The list is searched only when there is none, it is
    // disabled or the point is off it, for instance after a press without a preceding move.
    if (m_pHoverButton && m_pHoverButton->GetState() != ButtonState_Disabled && Hit(*m_pHoverButton, x, y)) {
        pressed = m_pHoverButton;
    } else {
        for (const auto& button : record->m_Buttons) {
            if (button->GetState() != ButtonState_Disabled && button->bVisible && Hit(*button, x, y)) {
                pressed = button.get();
                break;
            }
        }
    }
    if (pressed) {
        m_pHoverButton = pressed;
        // The repeat runs from press to release: HandleMouse_LButtonUp suspends the task, and so
        // does ClearHover if the button is still pressed.
        if (const char* task = RepeatTask(pressed->nId); task && GTaskMgr)
            GTaskMgr->ResumeTask(task);
        SetState(*pressed, ButtonState_Normal, ButtonState_Pressed);
        return;
    }

    if (m_pActiveBar && PtInProgbar(*m_pActiveBar, x, y)) {
        Progbar_HoverAt(x, y);
        ShowTooltip(m_pActiveBar->pTooltip.get(), -1, -1, -1);
    } else {
        ClearHover(*record, Hover_Progbar, true);
        for (const auto& bar : record->m_Progbars) {
            if (bar->bVisible && PtInProgbar(*bar, x, y)) {
                m_pActiveBar = bar.get();
                Progbar_HoverAt(x, y);
                ShowTooltip(bar->pTooltip.get(), -1, -1, -1);
                return;
            }
        }
    }

    for (const auto& box : record->m_Infoboxes) {
        if (box->bVisible && Hit(*box, x, y)) {
            m_pPressedInfobox = box.get();
            return;
        }
    }
    // A press held by a button or bar must not start sizing or moving the window as well.
    if (m_pHoverButton || m_pActiveBar)
        return;
    if (HitGrip(record->m_Sizebox, x, y)) {
        BeginGripResize(*record);
        SetCursorShape(IDC_SIZENS);
        return;
    }
    if (!(record->m_nFlags & SkinnedWindowRecord::kMovable))
        return;
    // A dialog's controls sit inside its frame: pressing between them does not move it.
    if (record->m_bIsDialog) {
        if (const auto* dialog = dynamic_cast<const CSkinWnd*>(record->m_pWnd)) {
            RECT client{};
            dialog->GetClientArea(client);
            if (PtInRect(&client, POINT{x, y}))
                return;
        }
    }
    HideTooltip(m_pShownTooltip);
    record->m_nFlags |= SkinnedWindowRecord::kDragging;
}

void CSkinMgr::HandleMouse_LButtonUp(CWnd* window, UINT flags, int x, int y)
{
    SkinnedWindowRecord* record = FindRecord(window);
    if (!record)
        return;
    if (GetCapture() == window->GetSafeHwnd())
        ReleaseCapture();
    // Dragging and sizing end here whatever was pressed, before any early return below.
    record->m_nFlags &= static_cast<BYTE>(~SkinnedWindowRecord::kDragging);
    record->m_ptLast = POINT{-1, -1};
    EndGripResize(*record);

    SkinMainButton* button = m_pHoverButton;
    if (!button) {
        if (SkinProgbar* bar = m_pActiveBar) {
            // A bar without extrapolation drops the drag when released outside its area. Otherwise
            // the value is taken from the release point and applied.
            if (!PtInProgbar(*bar, x, y) && bar->nExtrapolation == ProgbarExtrapolation_None) {
                Progbar_CancelDrag();
                if (bar->pPanel && bar->pPanel->pOwner)
                    ClearHover(*bar->pPanel->pOwner, Hover_Progbar, true);
            } else {
                Progbar_HoverAt(x, y);
                Progbar_ApplyDrag();
                HideTooltip(bar->pTooltip.get());
            }
        }
        if (!m_pPressedInfobox) {
            SetGripCursor(*record, x, y);
        } else if (!Hit(*m_pPressedInfobox, x, y)) {
            ClearHover(*record, Hover_Infobox, true);
        } else if (m_pPressedInfobox->nId == Infobox_General) {
            // A click shows the next text, which then stays its full time.
            Infobox_NextGeneral(*m_pPressedInfobox, true);
            Infobox_StartTimer(*m_pPressedInfobox);
        }
        return;
    }

    // Done before the hit test, so the repeat also stops when the mouse is released off the
    // button.
    if (const char* task = RepeatTask(button->nId); task && GTaskMgr)
        GTaskMgr->SuspendTask(task);
    SkinnedWindowRecord* owner = button->pPanel ? button->pPanel->pOwner : nullptr;
    // Releasing away from the button cancels the click: the hover is cleared and no command runs.
    if (!owner || !Hit(*button, x, y)) {
        if (owner)
            ClearHover(*owner, Hover_Button, true);
        return;
    }
    SetState(*button, ButtonState_Normal, ButtonState_Hover);
    RunButtonCommand(*owner, *button, flags, x, y);
}

// Maps the button's id to a player command, a service call or a window message. System commands
// are posted, so they are handled after this mouse message has returned.
void CSkinMgr::RunButtonCommand(SkinnedWindowRecord& record, const SkinMainButton& button, UINT flags, int x, int y)
{
    SkinManagerServices& services = GetSkinManagerServices();
    CWnd* window = record.m_pWnd;
    const HWND handle = window->GetSafeHwnd();
    switch (button.nId) {
    case 0:
        // One button serves three actions, chosen by the player's state: stopped plays, playing
        // pauses and paused resumes. Any other state does nothing.
        switch (services.GetPlayerState().play) {
        case SkinPlayerState::Stopped: services.PlayerCommand(SkinPlayerCommand::Play); break;
        case SkinPlayerState::Playing: services.PlayerCommand(SkinPlayerCommand::Pause); break;
        case SkinPlayerState::Paused: services.PlayerCommand(SkinPlayerCommand::Resume); break;
        case SkinPlayerState::Other: break;
        }
        break;
    case 1: services.PlayerCommand(SkinPlayerCommand::Stop); break;
    case 2: services.PlayerCommand(SkinPlayerCommand::Prev); break;
    case 3: services.PlayerCommand(SkinPlayerCommand::Next); break;
    case 4: services.PlayerCommand(SkinPlayerCommand::SwitchShuffle); break;
    case 5: services.PlayerCommand(SkinPlayerCommand::SwitchFavoritesOnly); break;
    // Sent, not posted, as a right click at the same client position, so the window's own
    // right-button handling runs before this returns.
    case 6: SendMessageA(handle, WM_RBUTTONUP, flags, MAKELPARAM(x, y)); break;
    case 7: services.ShowHelp(); break;
    case 8: services.MainWnd_ToggleAlwaysOnTop(); break;
    case 9: PostMessageA(handle, WM_SYSCOMMAND, SC_MINIMIZE, 0); break;
    case 10: services.MainWnd_SendToTray(); break;
    case 11: PostMessageA(handle, WM_SYSCOMMAND, SC_CLOSE, 0); break;
    case kPlaylistButton: TogglePlaylist(); break;
    case kXVFButton: ToggleXVF(); break;
    case kToolpoolButton: ToggleToolpool(); break;
    case 17: SkinMessageBox_Info("Not implemented yet!"); break;
    case kDialogCloseButtonId:
        // A window in its modal loop is closed through the cancel command, which lets the loop end
        // with a result; others get the ordinary close command.
        if (window->ContinueModal())
            PostMessageA(handle, WM_COMMAND, IDCANCEL, 0);
        else
            PostMessageA(handle, WM_SYSCOMMAND, SC_CLOSE, 0);
        break;
    default: break;  // the fast-seek buttons repeated while they were held
    }
}

void CSkinMgr::HandleMouse_Leave(CWnd* window)
{
    SkinnedWindowRecord* record = FindRecord(window);
    if (!record)
        return;
    // Leaving ends the system's tracking, so the flag is cleared and the next move can request it
    // again.
    record->m_nFlags &= static_cast<BYTE>(~(SkinnedWindowRecord::kTracking | SkinnedWindowRecord::kDragging));
    EndGripResize(*record);
    ClearHover(*record, Hover_All, true);
    SetCursorShape(IDC_ARROW);
}

void CSkinMgr::HandleMouse_Hover(CWnd* window)
{
    SkinnedWindowRecord* record = FindRecord(window);
    if (!record)
        return;
    // A hover notice is given once per request. Clearing the flag makes the next move ask for
    // another.
    record->m_nFlags &= static_cast<BYTE>(~SkinnedWindowRecord::kTracking);
    if (Owns(*record, m_pHoverButton))
        ShowTooltip(m_pHoverButton->pTooltip.get(), kTooltipMs, -1, -1);
    else if (Owns(*record, m_pActiveBar))
        ShowTooltip(m_pActiveBar->pTooltip.get(), kTooltipMs, -1, -1);
}

// The wheel goes to the first taker: the active bar, the visual effects, the playlist, then the
// volume. The position is in screen coordinates. False is returned only for a window without a
// record; a turn that changes nothing still returns true.
bool CSkinMgr::HandleMouse_Wheel(CWnd* window, UINT flags, int delta, int x, int y)
{
    SkinnedWindowRecord* record = FindRecord(window);
    if (!record)
        return false;
    // Whole notches only: half a notch of a fine wheel moves nothing.
    const float step = static_cast<float>(delta / 120 * 2);
    // A bar being dragged is not stepped, as the pointer already sets its value. Two notches
    // forward, a delta of 240, give a step of 4.
    if (m_pActiveBar && Progbar_IsInteractive(*m_pActiveBar) && !m_pActiveBar->bDrag) {
        Progbar_Step(*m_pActiveBar, step);
        ShowTooltip(m_pActiveBar->pTooltip.get(), kTooltipMs, -1, -1);
        return true;
    }
    if (PtInXVF(POINT{x, y})) {
        GetSkinManagerServices().XVFModeWheel(*this, flags, delta, x, y);
        return true;
    }
    // A copy is passed because PtInPlaylist converts the point to client coordinates.
    if (POINT point{x, y}; PtInPlaylist(point)) {
        GetSkinManagerServices().PlaylistWheel(*this, flags, delta);
        return true;
    }
    if (record->m_bIsDialog || !window->IsWindowVisible())
        return true;
    SkinProgbar* volume = GetProgbarOfRecord(*record, Progbar_Volume);
    if (!volume)
        return true;
    Progbar_Step(*volume, step);
    if (volume->bPresent) {
        // The tooltip goes 2 pixels beyond the lower right corner of the bar: a box ending at 200,
        // 30 puts it at 202, 32.
        const RECT& rect = volume->region.GetBox();
        ShowTooltip(volume->pTooltip.get(), kWheelVolumeTooltipMs, rect.right + 2, rect.bottom + 2);
    } else {
        ShowTooltip(volume->pTooltip.get(), kWheelVolumeTooltipMs, -1, -1);
    }
    return true;
}

// Over the previous or next button, while the player keeps a history, this
// is where the history menu opens; until those menus exist the window's own
// context menu always follows.
bool CSkinMgr::HandleMsg_ContextMenu(CWnd* window, int x, int y)
{
    const SkinnedWindowRecord* record = window ? FindRecord(window) : nullptr;
    if (!record || !Owns(*record, m_pHoverButton) || !GPlayer || !GPlayer->IsHistoryActive())
        return false;
    const int id = m_pHoverButton->nId;
    if (id != 2 && id != 3)
        return false;
    // The hit test needs client coordinates, while the menu is opened at the untouched screen
    // position.
    POINT client{x, y};
    ::ScreenToClient(window->GetSafeHwnd(), &client);
    if (!Hit(*m_pHoverButton, client.x, client.y))
        return false;
    // The previous button offers the songs played before, the next button those stepped back over.
    DisplayMenu(id == 2 ? 0 : 1, window->GetSafeHwnd(), x, y);
    return true;
}

// The tooltip is gone already, so the pointer is only forgotten and no fade is started.
void CSkinMgr::HandleMsg_TooltipClosed(CWnd* window)
{
    if (FindRecord(window))
        m_pShownTooltip = nullptr;
}

// Lets go of the chosen kinds of element, but only those owned by this record; what another window
// holds stays as it is.
void CSkinMgr::ClearHover(SkinnedWindowRecord& record, HoverKind which, bool redraw)
{
    if ((which == Hover_All || which == Hover_Button) && Owns(record, m_pHoverButton)) {
        SkinMainButton& button = *m_pHoverButton;
        // A fast-seek button let go of this way stops its repeat too.
        if (const char* task = RepeatTask(button.nId); task && GTaskMgr && button.GetState() == ButtonState_Pressed)
            GTaskMgr->SuspendTask(task);
        // Both halves get the resting state, so the button returns to that and not necessarily to
        // normal.
        button.nState = static_cast<BYTE>(button.GetRestingState() << 4 | button.GetRestingState());
        button.bDirty = true;
        Button_PostUpdate(button, redraw);
        HideTooltip(button.pTooltip.get());
        m_pHoverButton = nullptr;
    }
    if ((which == Hover_All || which == Hover_Progbar) && Owns(record, m_pActiveBar)) {
        Progbar_CancelDrag();
        // The tooltip is reached through m_pActiveBar, so the pointer is cleared last.
        HideTooltip(m_pActiveBar->pTooltip.get());
        m_pActiveBar = nullptr;
    }
    if ((which == Hover_All || which == Hover_Infobox) && Owns(record, m_pPressedInfobox))
        m_pPressedInfobox = nullptr;
}

void CSkinMgr::ClearHoverOfWindow(CWnd* window, HoverKind which, bool redraw)
{
    if (SkinnedWindowRecord* record = FindRecord(window))
        ClearHover(*record, which, redraw);
}

void CSkinMgr::BeginGripResize(SkinnedWindowRecord& record)
{
    if (record.m_nFlags & SkinnedWindowRecord::kSizing)
        return;
    record.m_nFlags |= SkinnedWindowRecord::kSizing;
    HideTooltip(m_pShownTooltip);
    // Requests a repaint of the whole client area without erasing the background.
    InvalidateRect(record.m_pWnd->GetSafeHwnd(), nullptr, FALSE);
}

void CSkinMgr::EndGripResize(SkinnedWindowRecord& record)
{
    record.m_nFlags &= static_cast<BYTE>(~SkinnedWindowRecord::kSizing);
}

// At most one tooltip is tracked as shown: a different one is hidden first, while the same one is
// just shown again. A negative x or y places it at the cursor.
void CSkinMgr::ShowTooltip(CAdvToolTip* tooltip, int timeout, int x, int y)
{
    if (!tooltip)
        return;
    if (m_pShownTooltip != tooltip)
        HideTooltip(m_pShownTooltip);
    m_pShownTooltip = tooltip;
    if (x < 0 || y < 0)
        tooltip->ShowAtCursor(timeout);
    else
        tooltip->ShowAt(x, y, timeout);
}

// Does nothing unless the given tooltip is the one shown, so callers may pass an element's tooltip
// without knowing whether it is up.
void CSkinMgr::HideTooltip(CAdvToolTip* tooltip)
{
    if (!tooltip || tooltip != m_pShownTooltip)
        return;
    tooltip->FadeOut();
    m_pShownTooltip = nullptr;
}

// Drops the shared pointers into this record without repainting or fading anything. They are found
// by comparing addresses with the record's elements, so the record must still hold them when this
// runs.
void CSkinMgr::ForgetMouseState(const SkinnedWindowRecord& record)
{
    for (const auto& button : record.m_Buttons) {
        if (m_pHoverButton == button.get())
            m_pHoverButton = nullptr;
        if (m_pShownTooltip && m_pShownTooltip == button->pTooltip.get())
            m_pShownTooltip = nullptr;
    }
    for (const auto& bar : record.m_Progbars) {
        if (m_pActiveBar == bar.get())
            m_pActiveBar = nullptr;
        if (m_pShownTooltip && m_pShownTooltip == bar->pTooltip.get())
            m_pShownTooltip = nullptr;
    }
    for (const auto& box : record.m_Infoboxes) {
        if (m_pPressedInfobox == box.get())
            m_pPressedInfobox = nullptr;
    }
}
