/*
 * Checks the typed address and either queues it as a radio stream at once or fetches it as a
 * remote playlist on another thread. StartFetch launches the task and locks the input; the task
 * posts WM_FETCH_DONE, and OnFetchDone takes the result from m_fetch back on the window's thread,
 * where the entries are queued. A valid m_fetch means that a fetch is running or its result is not
 * yet collected. The threads share only m_cancelFetch while the task runs.
 */
#include "dialogs/AddURLDialog.h"

#include "dialogs/AddDialogTemplates.h"
#include "dialogs/URLHistory.h"
#include "platform/win32/window/WindowInput.h"
#include "playlist/loading/LoadingMgr.h"
#include "runtime/text/InputKind.h"
#include "runtime/text/StringUtils.h"
#include "skin/controls/windows/MessageBoxes.h"

namespace {

// The fetch of a remote playlist has ended; the dialog collects it.
constexpr UINT WM_FETCH_DONE = WM_APP + 0x151;

}  // namespace

BEGIN_MESSAGE_MAP(CAddURLDialog, CDialog)
    ON_CONTROL(CBN_EDITCHANGE, AddDialogTemplates::kURLCombo, OnURLEditChange)
    ON_CONTROL(CBN_SELCHANGE, AddDialogTemplates::kURLCombo, OnURLSelChange)
    ON_BN_CLICKED(AddDialogTemplates::kAdd, OnAdd)
    ON_MESSAGE(WM_FETCH_DONE, OnFetchDone)
END_MESSAGE_MAP()

CAddURLDialog::CAddURLDialog(CWnd* parent) : CDialog(AddDialogTemplates::kAddURLDialog, parent)
{
    AddDialogTemplates::Register();
}

CAddURLDialog::~CAddURLDialog()
{
    // The transfer notices within a moment; its result is not wanted.
    m_cancelFetch = true;
    // The task reads m_cancelFetch through this, so the members must stay alive until it ends. The
    // future is not valid if no fetch was started or its result was already collected.
    if (m_fetch.valid())
        m_fetch.wait();
}

BOOL CAddURLDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    AfxSubclass(&m_urlCombo, ::GetDlgItem(m_hWnd, AddDialogTemplates::kURLCombo));
    LoadURLHistory(m_history);
    for (int i = 0; i < m_history.GetCount(); ++i)
        m_urlCombo.AddString(m_history.GetAt(i));
    return TRUE;
}

void CAddURLDialog::UpdateAddButton(const CString& text)
{
    // A file on a server is refused with a word when added, not kept silent.
    ::EnableWindow(::GetDlgItem(m_hWnd, AddDialogTemplates::kAdd),
                   IsRadioStreamUrl(text) || IsRemotePlaylistUrl(text) || IsRemoteAudioUrl(text));
}

void CAddURLDialog::OnURLEditChange()
{
    CString text;
    m_urlCombo.GetWindowText(text);
    UpdateAddButton(text);
}

void CAddURLDialog::OnURLSelChange()
{
    CString text;
    // During CBN_SELCHANGE the edit part still holds the old text, so the chosen row is read from
    // the list instead.
    const int selected = m_urlCombo.GetCurSel();
    if (selected >= 0)
        m_urlCombo.GetLBText(selected, text);
    UpdateAddButton(text);
}

void CAddURLDialog::OnOK()
{
    ::SetCursor(::LoadCursorA(nullptr, IDC_ARROW));
    // The base OnOK is left out because it would close the dialog even for a refused address;
    // OnAdd closes it on success.
    OnAdd();
}

void CAddURLDialog::OnCancel()
{
    ::SetCursor(::LoadCursorA(nullptr, IDC_ARROW));
    // The flag is set before the dialog closes, so that the wait in the destructor is short.
    m_cancelFetch = true;
    CDialog::OnCancel();
}

void CAddURLDialog::OnAdd()
{
    // Enter can reach this point while the Add button is disabled. A second fetch would replace
    // m_fetch, and that assignment would block the window until the first one ended.
    if (IsFetching())
        return;
    CString url;
    m_urlCombo.GetWindowText(url);
    const bool remoteFile = IsRemoteAudioUrl(url);
    const bool radio = IsRadioStreamUrl(url);
    const bool playlist = IsRemotePlaylistUrl(url);
    if (!remoteFile && !radio && !playlist) {
        Refuse("URL is invalid.", true);
        return;
    }
    if (remoteFile) {
        Refuse("Internet-File-Streaming is not supported yet.", false);
        return;
    }
    url.TrimRight('/');
    // The buffer takes at most 1023 characters and the null; ReleaseBuffer then sets the length
    // from that null. Only a radio stream uses this title, as playlist entries bring their own.
    CString title;
    ::GetDlgItemTextA(m_hWnd, AddDialogTemplates::kOfflineTitle, title.GetBuffer(1024), 1024);
    title.ReleaseBuffer();
    if (playlist)
        StartFetch(url);
    else
        AddRadioStream(url, title);
}

void CAddURLDialog::AddRadioStream(const CString& url, const CString& title)
{
    m_history.AddIfAbsent(url);
    SaveURLHistory(m_history);
    if (GLoadingMgr)
        GLoadingMgr->HandleFileInput_Append(url, title, nullptr);
    EndDialog(IDOK);
}

void CAddURLDialog::StartFetch(const CString& url)
{
    m_fetchURL = url;
    m_cancelFetch = false;
    EnableInput(false);
    const HWND window = m_hWnd;
    // The address, window handle and limits are copied into the task, so later changes to the
    // members don't reach it. The message is posted just before the result is returned; if it is
    // handled first, get() waits out the difference.
    m_fetch = std::async(std::launch::async, [this, url, window, limits = m_fetchLimits] {
        Fetched fetched;
        fetched.result = FetchRemotePlaylist(url, m_cancelFetch, fetched.entries, limits, &fetched.refused);
        ::PostMessageA(window, WM_FETCH_DONE, 0, 0);
        return fetched;
    });
}

LRESULT CAddURLDialog::OnFetchDone(WPARAM, LPARAM)
{
    if (!m_fetch.valid())
        return 0;
    // get() leaves the future invalid, which ends IsFetching and allows another try.
    const Fetched fetched = m_fetch.get();
    EnableInput(true);
    switch (fetched.result) {
    case RemotePlaylistResult::Read:
        if (AddPlaylistEntries(fetched))
            EndDialog(IDOK);
        break;
    case RemotePlaylistResult::FailedToReceive:
        Refuse("Failed to receive: " + m_fetchURL, false);
        break;
    case RemotePlaylistResult::Unsupported:
        // Entries were found but refused, so the box gives their number and the reason instead of
        // calling the file unsupported. The dialog stays open.
        if (fetched.refused > 0)
            AddPlaylistEntries(fetched);
        else
            Refuse("Unsupported file: " + m_fetchURL, false);
        break;
    case RemotePlaylistResult::Cancelled:
        break;
    }
    return 0;
}

bool CAddURLDialog::AddPlaylistEntries(const Fetched& fetched)
{
    // Only radio streams load from a list; a file on a server would be dropped unseen.
    int added = 0;
    int files = 0;
    for (const RemotePlaylistEntry& entry : fetched.entries) {
        if (IsRadioStreamUrl(entry.path)) {
            if (GLoadingMgr)
                GLoadingMgr->Enqueue(entry.path, entry.title, nullptr);
            ++added;
        } else if (IsRemoteAudioUrl(entry.path)) {
            ++files;
        }
    }
    // Others are the refused entries plus those matching neither test. With 5 entries, 1 refused,
    // 3 streams and 1 file, others is 6 - 3 - 1 = 2, and the text begins "Added 3 of 6 entries".
    const int others = static_cast<int>(fetched.entries.size() + fetched.refused) - added - files;
    if (files == 0 && others == 0)
        return true;
    const auto entries = [](int n) { return n == 1 ? CString("1 entry") : FormatString("%d entries", n); };
    CString text = added > 0 ? FormatString("Added %d of %d entries of ", added, added + files + others)
                             : CString("Nothing was added from ");
    text += m_fetchURL + ".";
    if (files > 0)
        text += "\n" + entries(files) + (files == 1 ? " names" : " name") +
                " a file on a server: Internet-File-Streaming is not supported yet.";
    if (others > 0)
        text += "\n" + entries(others) + (others == 1 ? " is" : " are") +
                " no stream address (http:// or icy:// with a port).";
    Refuse(text, false);
    return added > 0;
}

void CAddURLDialog::EnableInput(bool enable)
{
    // Cancel is not in this list, so it stays usable during a fetch.
    for (int id : {AddDialogTemplates::kURLCombo, AddDialogTemplates::kOfflineTitle, AddDialogTemplates::kAdd})
        ::EnableWindow(::GetDlgItem(m_hWnd, id), enable);
    if (enable)
        ::SetFocus(m_urlCombo.m_hWnd);
    ::SetCursor(::LoadCursorA(nullptr, enable ? IDC_ARROW : IDC_WAIT));
}

void CAddURLDialog::Refuse(const CString& text, bool error)
{
    if (error)
        SkinMessageBoxText_Error(text);
    else
        SkinMessageBoxText_Warning(text);
    // The box hands the activation to the main window when it ends; the
    // user goes on typing here.
    if (m_hWnd && ::IsWindow(m_hWnd)) {
        ::SetActiveWindow(m_hWnd);
        ::SetFocus(m_urlCombo.m_hWnd);
    }
}
