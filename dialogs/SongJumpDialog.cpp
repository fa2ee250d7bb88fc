/*
 * Fills a list with the songs whose titles match the typed words and hands back the one chosen.
 * Every change in the edit rebuilds the rows through OnChangeText, and each row carries its song's
 * ID as item data. Keys and list messages both end in Close, which takes the row at the list's
 * cursor, looks its ID up in the playlist again and ends the dialog only if the song is still
 * there. Focus is steered back to the edit whenever the window is activated or painted while
 * active, so typing can continue.
 */
#include "dialogs/SongJumpDialog.h"

#include "audio/Song.h"
#include "platform/mfc/gdi/PaintDC.h"
#include "playlist/model/Playlist.h"
#include "runtime/drawing/GdiHelpers.h"
#include "runtime/locks/AccessLockMgr.h"
#include "runtime/text/StringUtils.h"
#include "skin/controls/SkinControlsServices.h"
#include "skin/controls/images/AFMemoryDC.h"

#include <iterator>

namespace {

constexpr UINT kCommandCursorUp = 40098;
constexpr UINT kCommandCursorDown = 40099;
constexpr UINT kCommandPlay = 40134;
constexpr UINT kCommandPlayAsNext = 40208;
constexpr UINT kCommandSelect = 40133;
constexpr int kListId = 1;

// Run before the edit sees the key, so that Up, Down and Enter move and
// choose in the list while the typing goes on in the edit.
ACCEL kKeys[] = {
    {FVIRTKEY, VK_DOWN, kCommandCursorDown},
    {FVIRTKEY, VK_UP, kCommandCursorUp},
    {FVIRTKEY, VK_RETURN, kCommandPlay},
    {FVIRTKEY | FCONTROL, VK_RETURN, kCommandPlayAsNext},
    {FVIRTKEY | FSHIFT, VK_RETURN, kCommandSelect},
};

}  // namespace

BEGIN_MESSAGE_MAP(CSongJumpDialog, CSkinWnd)
    ON_WM_PAINT()
    ON_WM_ACTIVATE()
    ON_WM_MOUSEWHEEL()
    ON_EN_CHANGE(kEditId, OnChangeText)
    ON_COMMAND(kCommandCursorUp, OnCursorUp)
    ON_COMMAND(kCommandCursorDown, OnCursorDown)
    ON_COMMAND(kCommandPlay, OnClose2Play)
    ON_COMMAND(kCommandPlayAsNext, OnClose2PlayAsNext)
    ON_COMMAND(kCommandSelect, OnClose2Select)
    ON_MESSAGE(WM_SKIN_LIST_ACTIVATE, OnListPlay)
    ON_MESSAGE(WM_SKIN_LIST_DBLCLK, OnListPlay)
    ON_MESSAGE(WM_SKIN_LIST_MCLICK, OnListPlayAsNext)
    ON_MESSAGE(WM_SKIN_LIST_CONTEXTMENU, OnListSelect)
END_MESSAGE_MAP()

CSongJumpDialog::~CSongJumpDialog()
{
    if (m_accelerators)
        ::DestroyAcceleratorTable(m_accelerators);
}

bool CSongJumpDialog::Create(CWnd* owner, bool topmost)
{
    if (!CSkinWnd::Create(std::nullopt, 301, 408, 1, 0, "SongJumpDialog", owner))
        return false;
    if (topmost)
        ::SetWindowPos(m_hWnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    SetWindowText("Jump 2 Song");
    // Owned by the dialog and destroyed in the destructor; until it exists PreTranslateMessage
    // passes keys straight on.
    m_accelerators = ::CreateAcceleratorTable(kKeys, static_cast<int>(std::size(kKeys)));
    RECT client{};
    GetClientArea(client);
    const int top = client.top + 1;
    // The edit is 14 high and the list starts 17 below the same top, a gap of 3. The list ends at
    // client.top + 1 + 17 + 390, which is the 408 asked for as the window's height.
    m_edit.Create(this, client.left, top, client.left + 301, top + 14, "", FALSE, FALSE, kEditId);
    m_list.Create("SongJumpDialog", client.left, top + 17, client.left + 301, top + 17 + 390, this, FALSE, kListId,
                  TRUE);
    m_list.EnableHoverTips(TRUE);
    // The edit's first text came before the list existed.
    OnChangeText();
    ::SetForegroundWindow(m_hWnd);
    m_list.Redraw(TRUE);
    FocusEdit();
    return true;
}

void CSongJumpDialog::OnChangeText()
{
    if (!m_list.m_hWnd)
        return;
    if (CPPTooltip* tip = m_list.GetTooltip())
        tip->HideTooltip();
    // The rows are rewritten in place, and rows added after a shorter result
    // reuse those the list kept: a keystroke over a long playlist must not
    // allocate a row per song.
    int rows = 0;
    if (GPlaylist) {
        // Held over the whole walk, since both the step to the next song and the titles are read
        // from the playlist.
        CPlaylist::Access access(*GPlaylist, "CSongJumpDialog::OnChangeText()", ACCESS_ID_NONE);
        const CAllWordsSearch search(m_edit.GetText());
        const int reusable = m_list.GetCount();
        for (CSong* song = GPlaylist->GetSongAt(0); song; song = GPlaylist->GetSongAfter(song)) {
            // Group heads are playlist entries too, but cannot be jumped to.
            if ((song->m_nFlags & SONGFLAG_GROUPHEAD) || !search.FoundIn(song->m_strListTitle))
                continue;
            // With 5 rows kept and 7 matches, rows 0 to 4 are overwritten and two are added; with
            // 3 matches, rows 4 and 3 are deleted below.
            if (rows < reusable)
                m_list.SetItemText(rows, song->m_strListTitle);
            else
                m_list.AddItem(song->m_strListTitle, CString());
            // Reused rows need this as well, or they would show the new title and still lead to
            // the earlier song.
            m_list.SetItemData(rows++, song->m_nSongID);
        }
    }
    // Deleting from the end keeps the remaining indices valid. Without a playlist rows is 0 and
    // the list is emptied.
    for (int i = m_list.GetCount() - 1; i >= rows; --i)
        m_list.DeleteItem(i, FALSE, FALSE);
    m_list.SetTopIndex(0, FALSE);
    m_list.CursorFromMouse();
    m_list.Redraw(TRUE);
}

void CSongJumpDialog::Close(Action action)
{
    const int cursor = m_list.GetCursor();
    // When no title matches there is no row to take, so Enter does nothing and the dialog stays
    // open.
    if (cursor < 0 || cursor >= m_list.GetCount() || !GPlaylist)
        return;
    CPlaylist::Access access(*GPlaylist, "CSongJumpDialog::Close()", ACCESS_ID_NONE);
    const DWORD songID = m_list.GetItemData(cursor);
    // A song removed while the dialog was open is not found: the dialog stays.
    if (const CSong* song = GPlaylist->GetSongByID(songID)) {
        // The ID and index are copied out while the playlist access is held, so the caller gets
        // plain values and no song pointer. They are set before EndDialog, ready to be read once
        // the dialog has ended.
        m_songID = songID;
        m_listIndex = song->m_nIndex;
        m_action = action;
        EndDialog(IDOK);
    }
}

BOOL CSongJumpDialog::PreTranslateMessage(MSG* msg)
{
    // A translated key is sent to this window as WM_COMMAND and handled before the call returns.
    // TRUE then stops the message, so the edit never receives the arrows or Enter.
    if (m_hWnd && m_accelerators && (msg->hwnd == m_hWnd || ::IsChild(m_hWnd, msg->hwnd)) &&
        ::TranslateAcceleratorA(m_hWnd, m_accelerators, msg))
        return TRUE;
    return CSkinWnd::PreTranslateMessage(msg);
}

void CSongJumpDialog::FocusEdit()
{
    // OnPaint calls this repeatedly; the check avoids a new round of focus messages when the edit
    // already has the focus.
    if (m_edit.m_hWnd && ::GetFocus() != m_edit.m_hWnd)
        m_edit.SetFocus();
}

void CSongJumpDialog::OnPaint()
{
    CPaintDC paint(this);
    AFMemoryDC dc(&paint);
    PaintSkin(&dc);
    RECT client{};
    GetClientArea(client);
    FillSolidRect(dc.m_hDC, client, GetSkinControlsServices().GetColor(0x33));
    // Only the active window does this, so a repaint in the background takes no focus from another
    // window.
    if (::GetActiveWindow() == m_hWnd)
        FocusEdit();
}

void CSongJumpDialog::OnActivate(UINT state, CWnd* other, BOOL minimised)
{
    CSkinWnd::OnActivate(state, other, minimised);
    if (state != WA_INACTIVE)
        FocusEdit();
}

BOOL CSongJumpDialog::OnMouseWheel(UINT flags, short delta, CPoint point)
{
    // The wheel goes to the list although the edit has the focus. The point stays in screen
    // coordinates, as WM_MOUSEWHEEL carries them, and a delta of -120 travels as 0xFF88 in the
    // high word.
    if (m_list.m_hWnd)
        m_list.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(flags, static_cast<WORD>(delta)), MAKELPARAM(point.x, point.y));
    return TRUE;
}

void CSongJumpDialog::OnCursorUp()
{
    m_list.CursorUp();
    m_list.CursorFollowSelection();
}

void CSongJumpDialog::OnCursorDown()
{
    m_list.CursorDown();
    m_list.CursorFollowSelection();
}

// The message's parameters are ignored here and in the two handlers below: Close reads the list's
// cursor, so that row decides which song is taken.
LRESULT CSongJumpDialog::OnListPlay(WPARAM, LPARAM)
{
    OnClose2Play();
    return 0;
}

LRESULT CSongJumpDialog::OnListPlayAsNext(WPARAM, LPARAM)
{
    OnClose2PlayAsNext();
    return 0;
}

LRESULT CSongJumpDialog::OnListSelect(WPARAM, LPARAM)
{
    OnClose2Select();
    return 0;
}
