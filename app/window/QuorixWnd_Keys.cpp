// The main window's keyboard: the keys it routes before dispatching (seeking
// with the arrow keys, holding the info box with the page keys, Escape, Space
// and the browser keys for the playlist and the player), and the accelerator
// table whose commands the message map carries out.

#include "app/window/QuorixWnd.h"

#include "app/ComponentWindows.h"
#include "audio/AudioCore.h"
#include "platform/win32/Window.h"
#include "platform/win32/gdi/GdiResource.h"
#include "platform/win32/window/MessageKeys.h"
#include "playlist/player/Player.h"
#include "skin/controls/SkinControlsServices.h"
#include "skin/controls/controls/SkinEdit.h"
#include "skin/controls/controls/SkinListbox.h"
#include "skin/manager/elements/SkinInfobox.h"
#include "skin/manager/SkinMgr.h"

#include <array>
#include <vector>

namespace {

// FVIRTKEY makes the table compare virtual key codes; without it an entry matches the typed
// character, as "+" and "-" need because their place differs between keyboard layouts.
constexpr BYTE kVirt = FVIRTKEY | FNOINVERT;

// Key, modifiers and the command each key stands for; "+" and "-" are the
// characters typed, all others virtual keys.
constexpr ACCEL kAccelerators[] = {
    {FNOINVERT, '+', 285},
    {FNOINVERT, '-', 284},
    {kVirt | FCONTROL, '1', 253},
    {kVirt | FCONTROL, '2', 40124},
    {kVirt | FCONTROL, '3', 40125},
    {kVirt | FALT, '3', 267},
    {kVirt | FALT, '4', 266},
    {kVirt, 'A', 618},
    {kVirt, 'C', 260},
    {kVirt, 'E', 40550},
    {kVirt | FSHIFT, 'F', 270},
    {kVirt, 'J', 271},
    {kVirt | FALT, 'L', 273},
    {kVirt | FCONTROL, 'O', 255},
    {kVirt, 'P', 620},
    {kVirt, 'R', 40130},
    {kVirt | FALT, 'R', 274},
    {kVirt | FSHIFT, 'R', 40159},
    {kVirt, 'S', 619},
    {kVirt | FALT, 'S', 275},
    {kVirt | FSHIFT, 'S', 276},
    {kVirt | FCONTROL, 'T', 283},
    {kVirt, 'V', 258},
    {kVirt | FCONTROL, 'V', 40172},
    {kVirt, VK_BACK, 40132},
    {kVirt, VK_DELETE, 269},
    {kVirt | FSHIFT, VK_DELETE, 280},
    {kVirt, VK_DOWN, 281},
    {kVirt | FSHIFT, VK_DOWN, 40146},
    {kVirt, VK_END, 244},
    {kVirt, VK_F5, 40137},
    {kVirt | FSHIFT, VK_F5, 40158},
    {kVirt, VK_HOME, 40100},
    {kVirt, VK_INSERT, 40131},
    {kVirt, VK_LEFT, 278},
    {kVirt | FCONTROL, VK_LEFT, 40126},
    {kVirt | FALT, VK_LEFT, 260},
    {kVirt | FSHIFT, VK_LEFT, 40144},
    {kVirt, VK_NEXT, 243},
    {kVirt, VK_PRIOR, 245},
    {kVirt, VK_RETURN, 268},
    {kVirt | FCONTROL, VK_RETURN, 40129},
    {kVirt, VK_RIGHT, 279},
    {kVirt | FCONTROL, VK_RIGHT, 40127},
    {kVirt | FALT, VK_RIGHT, 258},
    {kVirt | FSHIFT, VK_RIGHT, 40145},
    {kVirt, VK_UP, 282},
    {kVirt | FSHIFT, VK_UP, 40147},
    {kVirt, 'X', 261},
    {kVirt, 'Y', 259},
    {kVirt | FCONTROL, 'X', 40156},
};

// The table as the resource it is loaded from: four 16-bit words per entry,
// the last one flagged.
void RegisterAcceleratorResource()
{
    // Static, so the words outlive this call: the registration is given a pointer to them.
    static const std::vector<WORD> words = [] {
        std::vector<WORD> data;
        for (const ACCEL& entry : kAccelerators)
            data.insert(data.end(), {entry.fVirt, entry.key, entry.cmd, 0});
        // The flag belongs in the first word of the last entry, four words from the end: three
        // entries make 12 words, and word 8 is marked. Loading relies on it to find the end of the
        // table.
        data[data.size() - 4] |= 0x80;
        return data;
    }();
    // The static's initializer runs once, so loading the table again does not register the
    // resource a second time.
    static const bool registered = [] {
        quorix::gdi::RegisterResource(RT_ACCELERATOR, MAKEINTRESOURCE(IDR_QUORIX_ACCELERATORS), words.data(),
                                      static_cast<DWORD>(words.size() * sizeof(WORD)));
        return true;
    }();
    (void)registered;
}

bool IsSeekKey(WPARAM key) { return key == VK_LEFT || key == VK_RIGHT; }
bool IsPageKey(WPARAM key) { return key == VK_PRIOR || key == VK_NEXT; }

}  // namespace

void CQuorixWnd::LoadAcceleratorTable()
{
    // Must come first, since the load below looks the table up by this resource id.
    RegisterAcceleratorResource();
    m_hAccelerators = ::LoadAcceleratorsA(nullptr, MAKEINTRESOURCE(IDR_QUORIX_ACCELERATORS));
}

void CQuorixWnd::FreeAcceleratorTable()
{
    if (m_hAccelerators)
        ::DestroyAcceleratorTable(m_hAccelerators);
    // With the handle null, a second call does nothing and TranslateAccelerators reports every key
    // as not taken.
    m_hAccelerators = nullptr;
}

// The window's own keys go first, because a dialog's default handling would use the arrows, Enter
// and Escape for moving between controls and closing.
BOOL CQuorixWnd::PreTranslateMessage(MSG* msg)
{
    if (PreTranslateKeys(msg))
        return TRUE;
    return CDialog::PreTranslateMessage(msg);
}

bool CQuorixWnd::TranslateAccelerators(MSG* msg)
{
    // A match is sent to the window as WM_COMMAND with an lParam of 0, so it passes through
    // RunCommandRange first and then the table in OnCommand.
    return m_hAccelerators && ::TranslateAcceleratorA(m_hWnd, m_hAccelerators, msg) != 0;
}

// True means the message is used up and is not dispatched; false leaves it to the dialog. The
// order of the tests is the order of precedence: lock, edit, drop-down list, then the window's
// keys.
bool CQuorixWnd::PreTranslateKeys(MSG* msg)
{
    if (msg->message < WM_KEYFIRST || msg->message > WM_KEYLAST)
        return false;
    // Every key is swallowed while the input is locked, but the stop of the
    // loading (Ctrl+X) while a line waits for it.
    if (IsLocked()) {
        // A negative key state means Ctrl is down. The accelerator gives command 40156, which
        // OnCommand still lets through while a line waits.
        if (TakesOnlyCloseAndStop() && msg->message == WM_KEYDOWN && msg->wParam == 'X' &&
            ::GetKeyState(VK_CONTROL) < 0)
            TranslateAccelerators(msg);
        return true;
    }
    // A skinned edit with the focus, or an open drop-down list, takes the keys first.
    SkinControlsServices& controls = GetSkinControlsServices();
    // The edit's answer is final: the accelerators are not tried after it, so typing J into an
    // edit does not open the song jump.
    if (CSkinEdit* edit = controls.GetFocusedEdit())
        return edit->PreTranslateMessage(msg) != FALSE;
    if (CSkinListbox* list = controls.GetOpenDropdown())
        return list->PreTranslateMessage(msg) != FALSE;
    const WPARAM key = msg->wParam;
    // Keys pressed with Alt arrive as WM_SYSKEYDOWN and count as neither down nor up. Alt+Left
    // therefore skips the seek branch and reaches the accelerators at the end, where it means the
    // previous song.
    const bool down = msg->message == WM_KEYDOWN;
    const bool up = msg->message == WM_KEYUP;
    ComponentWindows& windows = GetComponentWindows();

    if ((down || up) && (IsSeekKey(key) || IsPageKey(key))) {
        // The fast-seek buttons hold the seek while they are pressed.
        if (m_bSeekByButton)
            return false;
        // Only prepares the seek; the step itself comes from the accelerator below, and again with
        // each repeat of a held key.
        if (down)
            HandleKeyDown(static_cast<UINT>(key));
        else
            HandleKeyUp(static_cast<UINT>(key));
        return TranslateAccelerators(msg);
    }
    if (down && key == VK_ESCAPE) {
        // Each press undoes one thing: the quick access first, then the full screen, and only then
        // does the playlist get the Escape.
        if (windows.Playlist_IsQuickAccess())
            windows.Playlist_HideQuickAccess();
        else if (windows.XVF_IsFullScreen())
            windows.XVF_LeaveFullScreen();
        else
            windows.Playlist_HandleEscape();
        return true;
    }
    if (key == VK_SPACE) {
        if (down) {
            m_bSpaceHeld = true;
            windows.Playlist_HandleSpace();
        } else if (up) {
            m_bSpaceHeld = false;
            windows.Playlist_HandleEscape();
        }
        // Taken for every message with this key, so Space never goes on to the dialog or the
        // accelerators.
        return true;
    }
    // Only notes whether the key is held; the selection is moved by the accelerators below.
    if ((down || up) && (key == VK_UP || key == VK_DOWN))
        windows.Playlist_SetVerticalKeyHeld(down);
    else if (down && key == VK_BROWSER_BACK) {
        if (GPlayer)
            GPlayer->Prev();
        return true;
    } else if (down && key == VK_BROWSER_FORWARD) {
        if (GPlayer)
            GPlayer->Next();
        return true;
    }
    return TranslateAccelerators(msg);
}

void CQuorixWnd::OnKeyDown(UINT key, UINT, UINT)
{
    // Repeating the call is harmless when PreTranslateKeys has already made it for the same press:
    // the state it set makes this one do nothing.
    HandleKeyDown(key);
    Default();
}

void CQuorixWnd::OnKeyUp(UINT key, UINT, UINT)
{
    HandleKeyUp(key);
    Default();
}

void CQuorixWnd::HandleKeyDown(UINT key)
{
    // A held key repeats its message; m_bSeekActive lets only the first one through, so the state
    // before the seek is recorded once.
    if (IsSeekKey(key) && !m_bSeekActive) {
        m_bSeekActive = true;
        m_bSeekByKey = true;
        // Has to be read before the Pause below, or that pause would pass for the user's own. A
        // song playing at the press gives false and is resumed on release; one already paused
        // gives true and stays paused.
        m_bWasPausedBeforeSeek = m_bPauseWhileSeek && g_pAudioCore && g_pAudioCore->IsPaused();
        ComponentWindows& windows = GetComponentWindows();
        windows.Skin_SetButtonState(SKINBUTTON_FREWIND, false);
        windows.Skin_SetButtonState(SKINBUTTON_FFORWARD, false);
        if (m_bPauseWhileSeek && g_pAudioCore && g_pAudioCore->IsPlaying() && g_pAudioCore->IsSeekable() && GPlayer)
            GPlayer->Pause();
    } else if (IsPageKey(key) && m_nPageKeyHeld == 0) {
        // Keeps repeats from asking for the info box again until the key is released.
        m_nPageKeyHeld = 1;
        if (GSkinMgr)
            GSkinMgr->Infobox_HoldMessage(this, Infobox_General, true);
    }
}

void CQuorixWnd::HandleKeyUp(UINT key)
{
    // Acts only on a seek begun by HandleKeyDown, so a release without its press, or a second call
    // for the same one, changes nothing.
    if (IsSeekKey(key) && m_bSeekActive) {
        m_bSeekActive = false;
        m_bSeekByKey = false;
        // Asked anew on release, since the song may have changed while the key was held; the two
        // buttons come back only if the current one can be sought.
        const bool seekable = g_pAudioCore && g_pAudioCore->IsSeekable();
        ComponentWindows& windows = GetComponentWindows();
        windows.Skin_SetButtonState(SKINBUTTON_FREWIND, seekable);
        windows.Skin_SetButtonState(SKINBUTTON_FFORWARD, seekable);
        if (m_bPauseWhileSeek && !m_bWasPausedBeforeSeek && GPlayer)
            GPlayer->Resume();
    } else if (IsPageKey(key) && m_nPageKeyHeld != 0) {
        m_nPageKeyHeld = 0;
        if (GSkinMgr)
            GSkinMgr->Infobox_HoldMessage(this, Infobox_General, false);
    }
}
