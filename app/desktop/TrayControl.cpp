/*
 * Puts one icon into the notification area, keeps its picture and tip in step with the player, and
 * turns mouse messages on it into commands for the player or the tray window. The methods share
 * m_iconData: Create fills it, and those that change the icon set its flags to the fields they
 * pass before sending it. The window has to exist before the icon is added, because the tray sends
 * its messages there; they come in through WindowProc and go on to OnTrayNotification.
 */
#include "app/desktop/TrayControl.h"

#include "app/desktop/TrayWindow.h"
#include "audio/AudioCore.h"
#include "platform/win32/gdi/GdiIcon.h"
#include "platform/win32/window/WindowInput.h"
#include "playlist/player/Player.h"
#include "playlist/model/Playlist.h"
#include "runtime/language/LanguageMgr.h"
#include "runtime/windows/WindowUtils.h"

#include <cstring>
#include <map>

namespace {

constexpr const char* kClassName = "Quorix_TrayControl_WndClass";
constexpr const char* kCallbackName = "Quorix_SysTrayMenu_Notification";
constexpr const char* kEllipsis = " ...";

// Both tables are indexed by TrayIconId. They differ in the last two entries, shuffle and
// favourites only, where the alternative is the "on" picture.
constexpr UINT kNormalImage[kTrayIconCount] = {475, 476, 482, 484, 485, 486, 488};
constexpr UINT kAlternativeImage[kTrayIconCount] = {475, 476, 482, 484, 485, 487, 489};
constexpr UINT kImageStopped = 476, kImagePaused = 478, kImagePlaying = 480;
constexpr UINT kImageShuffleOff = 486, kImageShuffleOn = 487;
constexpr UINT kImageFavoritesOff = 488, kImageFavoritesOn = 489;

constexpr WPARAM kCommandJumpToSong = 271;
constexpr WPARAM kCommandRestore = 277;
constexpr int32_t kMenuBackHistory = 2;
constexpr int32_t kMenuForwardHistory = 3;

// Icons are shared by every control and live as long as the program, as resource icons do.
HICON LoadTrayIcon(UINT resourceId)
{
    // A new entry starts as a null handle. A load that fails leaves it null, so the next call
    // tries again.
    static std::map<UINT, HICON> icons;
    HICON& icon = icons[resourceId];
    if (!icon)
        icon = LoadIcon(nullptr, MAKEINTRESOURCE(resourceId));
    return icon;
}

CString TrayText(const char* key)
{
    return GLanguageMgr ? GLanguageMgr->GetText(CString("QuorixLang.Tooltip.TrayControl|") + key) : CString();
}

}  // namespace

// The zeroed callback message also tells WindowProc that Create has not registered one yet.
CTrayControl::CTrayControl() { std::memset(&m_iconData, 0, sizeof(m_iconData)); }

CTrayControl::~CTrayControl()
{
    // The tray knows an icon by its window and id, so the icon is removed while the window still
    // exists. For an icon that is not in the tray the call fails, and the result is not needed.
    m_iconData.uFlags = 0;
    Shell_NotifyIcon(NIM_DELETE, &m_iconData);
    DestroyWindow();
}

CString CTrayControl::CutTip(const CString& text)
{
    // With a 64-byte field, 63 bytes are usable and 59 remain before the ellipsis. If a two-byte
    // character lies at bytes 58 and 59 of a longer text, byte 59 is a continuation, keep drops to
    // 58 and the tip becomes 62 bytes long.
    const int field = static_cast<int>(sizeof(m_iconData.szTip)) - 1;
    if (text.GetLength() <= field)
        return text;
    int keep = field - static_cast<int>(std::strlen(kEllipsis));
    // Never half a character: back up to the start of a UTF-8 sequence.
    while (keep > 0 && (static_cast<unsigned char>(text[keep]) & 0xC0) == 0x80)
        --keep;
    return text.Left(keep) + kEllipsis;
}

void CTrayControl::FillTip()
{
    const CString tip = CutTip(m_strTooltip);
    // Clearing the field first removes the rest of a longer old tip and leaves the closing zero,
    // as CutTip returns at most 63 bytes.
    std::memset(m_iconData.szTip, 0, sizeof(m_iconData.szTip));
    std::memcpy(m_iconData.szTip, tip.GetString(), static_cast<size_t>(tip.GetLength()));
}

BOOL CTrayControl::Create(TrayIconId id, CString tooltip, bool shown, bool alternative)
{
    m_bShown = shown;
    m_id = id;
    m_strTooltip = tooltip;
    RegisterWndClass(kClassName, 0, nullptr, nullptr, nullptr);
    m_bCreated = CreateEx(0, kClassName, "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr);

    // An id out of range gets the first picture instead of reading past the tables.
    const int32_t index = id >= 0 && id < kTrayIconCount ? id : 0;
    m_iconData.cbSize = sizeof(m_iconData);
    m_iconData.hWnd = m_hWnd;
    // The controls share id 0 and one registered message number; it is the window that tells their
    // icons apart.
    m_iconData.uID = 0;
    m_iconData.hIcon = LoadTrayIcon(alternative ? kAlternativeImage[index] : kNormalImage[index]);
    m_iconData.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    m_iconData.uCallbackMessage = RegisterWindowMessage(kCallbackName);
    FillTip();
    // A hidden control has its data filled in as well, so ShowIcon can add it later.
    if (m_bShown && m_bCreated)
        Shell_NotifyIcon(NIM_ADD, &m_iconData);
    return m_bCreated;
}

void CTrayControl::ShowIcon(bool show)
{
    if (!m_bCreated)
        return;
    // The tray is called only on a change, so a repeated call does nothing. The state is noted
    // even if the tray refuses the icon; Refresh is what finds that out.
    if (show && !m_bShown) {
        // SetIcon and SetTooltipText leave a single flag behind, and an icon added with that alone
        // would lack its other parts.
        m_iconData.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
        Shell_NotifyIcon(NIM_ADD, &m_iconData);
        m_bShown = true;
    } else if (!show && m_bShown) {
        m_iconData.uFlags = NIF_ICON;
        Shell_NotifyIcon(NIM_DELETE, &m_iconData);
        m_bShown = false;
    }
}

bool CTrayControl::Refresh()
{
    if (!m_bShown)
        return true;
    if (!m_bCreated)
        return false;
    // NIM_MODIFY fails for an icon the tray does not hold, which makes it a test for existence.
    return Shell_NotifyIcon(NIM_MODIFY, &m_iconData) != FALSE;
}

bool CTrayControl::SetTooltipText(CString text)
{
    m_strTooltip = text;
    // For a hidden icon the call returns false, but the new tip stays in m_iconData and goes out
    // when the icon is next added. SetIcon works the same way.
    m_iconData.uFlags = NIF_TIP;
    FillTip();
    return m_bCreated && Shell_NotifyIcon(NIM_MODIFY, &m_iconData);
}

bool CTrayControl::SetIcon(UINT resourceId)
{
    m_iconData.uFlags = NIF_ICON;
    m_iconData.hIcon = LoadTrayIcon(resourceId);
    return m_bCreated && Shell_NotifyIcon(NIM_MODIFY, &m_iconData);
}

void CTrayControl::UpdateIcon()
{
    switch (m_id) {
    case TrayIcon_Play:
        // The tip names what a click will do, not the present state: while playing it says
        // "Pause". Without an audio core the button shows as stopped.
        if (g_pAudioCore && g_pAudioCore->IsPlaying()) {
            SetIcon(kImagePlaying);
            SetTooltipText(TrayText("Pause"));
        } else if (g_pAudioCore && g_pAudioCore->IsPaused()) {
            SetIcon(kImagePaused);
            SetTooltipText(TrayText("Resume"));
        } else {
            SetIcon(kImageStopped);
            SetTooltipText(TrayText("Play"));
        }
        break;
    case TrayIcon_Shuffle: {
        const bool on = GPlayer && GPlayer->IsShuffle();
        SetIcon(on ? kImageShuffleOn : kImageShuffleOff);
        SetTooltipText(TrayText(on ? "Shuffle.Disable" : "Shuffle.Enable"));
        break;
    }
    case TrayIcon_FavoritesOnly: {
        const bool on = GPlayer && GPlayer->IsFavoritesOnlyEffective();
        // With no favourites and the mode off, the tip says that the mode is unavailable instead
        // of offering to enable it.
        const bool favorites = GPlaylist && GPlaylist->GetFavoriteCount() > 0;
        SetIcon(on ? kImageFavoritesOn : kImageFavoritesOff);
        SetTooltipText(TrayText(on ? "FavoritesOnly.Disable"
                                   : (favorites ? "FavoritesOnly.Enable" : "FavoritesOnly.Unavailable")));
        break;
    }
    default:
        break;
    }
}

LRESULT CTrayControl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Messages arrive while the window is being created, before the number is registered; without
    // the first test WM_NULL, which is 0, would match.
    if (m_iconData.uCallbackMessage && message == m_iconData.uCallbackMessage)
        return OnTrayNotification(wParam, lParam);
    return CWnd::WindowProc(message, wParam, lParam);
}

LRESULT CTrayControl::OnTrayNotification(WPARAM, LPARAM lParam)
{
    TrayWindow& window = GetTrayWindow();
    // While the tray window is locked, clicks are swallowed.
    if (window.IsLocked())
        return 1;
    switch (LOWORD(static_cast<DWORD_PTR>(lParam))) {
    case WM_LBUTTONUP:
        // The main icon toggles quick access and needs no player, so it is dealt with before the
        // player is tested.
        if (m_id == TrayIcon_Main) {
            if (window.IsQuickAccess())
                window.HideQuickAccess();
            else
                window.ShowQuickAccess();
            break;
        }
        if (!GPlayer)
            break;
        switch (m_id) {
        case TrayIcon_Play:
            // The states are tested in the same order as in UpdateIcon, so a click does what the
            // tip promises.
            if (g_pAudioCore && g_pAudioCore->IsPlaying())
                GPlayer->Pause();
            else if (g_pAudioCore && g_pAudioCore->IsPaused())
                GPlayer->Resume();
            else
                GPlayer->Play();
            break;
        case TrayIcon_Stop: GPlayer->Stop(); break;
        case TrayIcon_Prev: GPlayer->Prev(); break;
        case TrayIcon_Next: GPlayer->Next(); break;
        case TrayIcon_Shuffle: GPlayer->SwitchShuffle(); break;
        case TrayIcon_FavoritesOnly: GPlayer->SwitchFavoritesOnly(); break;
        default: break;
        }
        break;
    // The middle button does the same on whichever icon it is pressed.
    case WM_MBUTTONUP:
        if (HWND main = window.GetHandle())
            ::SendMessage(main, WM_COMMAND, kCommandJumpToSong, 0);
        break;
    case WM_RBUTTONUP: {
        POINT cursor{};
        GetCursorPos(&cursor);
        if (m_id == TrayIcon_Main) {
            if (HWND main = window.GetHandle())
                ::SendMessage(main, WM_COMMAND, kCommandRestore, 0);
        } else if (m_id == TrayIcon_Prev || m_id == TrayIcon_Next) {
            ::SetForegroundWindow(m_hWnd);
            // The control's window is brought to the front first, because Windows otherwise leaves
            // a tray icon's popup menu open when the user clicks elsewhere.
            window.DisplayHistoryMenu(m_id == TrayIcon_Prev ? kMenuBackHistory : kMenuForwardHistory, m_hWnd,
                                      cursor.x, cursor.y);
        }
        break;
    }
    default:
        break;
    }
    return 1;
}
