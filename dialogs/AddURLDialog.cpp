#include "dialogs/AddURLDialog.h"

#include "dialogs/AddDialogTemplates.h"
#include "dialogs/URLHistory.h"
#include "platform/win32/window/WindowInput.h"
#include "playlist/loading/LoadingMgr.h"
#include "runtime/text/InputKind.h"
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
    ::EnableWindow(::GetDlgItem(m_hWnd, AddDialogTemplates::kAdd),
                   IsRadioStreamUrl(text) || IsRemotePlaylistUrl(text));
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
    const int selected = m_urlCombo.GetCurSel();
    if (selected >= 0)
        m_urlCombo.GetLBText(selected, text);
    UpdateAddButton(text);
}

void CAddURLDialog::OnOK()
{
    ::SetCursor(::LoadCursorA(nullptr, IDC_ARROW));
    OnAdd();
}

void CAddURLDialog::OnCancel()
{
    ::SetCursor(::LoadCursorA(nullptr, IDC_ARROW));
    m_cancelFetch = true;
    CDialog::OnCancel();
}

void CAddURLDialog::OnAdd()
{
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
    m_fetch = std::async(std::launch::async, [this, url, window, limits = m_fetchLimits] {
        Fetched fetched;
        fetched.result = FetchRemotePlaylist(url, m_cancelFetch, fetched.entries, limits);
        ::PostMessageA(window, WM_FETCH_DONE, 0, 0);
        return fetched;
    });
}

LRESULT CAddURLDialog::OnFetchDone(WPARAM, LPARAM)
{
    if (!m_fetch.valid())
        return 0;
    const Fetched fetched = m_fetch.get();
    EnableInput(true);
    switch (fetched.result) {
    case RemotePlaylistResult::Read:
        for (const RemotePlaylistEntry& entry : fetched.entries)
            if (GLoadingMgr)
                GLoadingMgr->Enqueue(entry.path, entry.title, nullptr);
        EndDialog(IDOK);
        break;
    case RemotePlaylistResult::FailedToReceive:
        Refuse("Failed to receive: " + m_fetchURL, false);
        break;
    case RemotePlaylistResult::Unsupported:
        Refuse("Unsupported file: " + m_fetchURL, false);
        break;
    case RemotePlaylistResult::Cancelled:
        break;
    }
    return 0;
}

void CAddURLDialog::EnableInput(bool enable)
{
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
