#pragma once
// "Add URL ...": a plain modal dialog that adds an Internet radio stream, or
// the streams a remote PLS or M3U playlist lists, to the playlist. Stream
// addresses are remembered in a history offered in the URL box. A remote
// playlist is fetched off the window's thread; the dialog stays responsive
// meanwhile and Cancel ends the transfer.

#include "dialogs/RemotePlaylist.h"
#include "platform/mfc/windows/Dialog.h"
#include "runtime/text/NamedStringList.h"
#include "runtime/windows/AutoCompleteComboBox.h"

#include <atomic>
#include <future>
#include <vector>

class CAddURLDialog : public CDialog {
public:
    explicit CAddURLDialog(CWnd* parent = nullptr);
    ~CAddURLDialog() override;

    // The add action on the URL box's text (Enter and the Add button).
    void OnAdd();

    const CNamedStringList& GetHistory() const { return m_history; }
    CAutoCompleteComboBox& GetURLCombo() { return m_urlCombo; }
    bool IsFetching() const { return m_fetch.valid(); }
    // The limits of the next fetch (a test shortens the time limit).
    void SetFetchLimits(const RemotePlaylistLimits& limits) { m_fetchLimits = limits; }

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    afx_msg void OnURLEditChange();
    afx_msg void OnURLSelChange();
    afx_msg LRESULT OnFetchDone(WPARAM, LPARAM);
    DECLARE_MESSAGE_MAP()

private:
    struct Fetched {
        RemotePlaylistResult result;
        std::vector<RemotePlaylistEntry> entries;
        size_t refused = 0;  // entries that name no stream address
    };

    void UpdateAddButton(const CString& text);
    // Shows the error or warning box and leaves the dialog open for another try.
    void Refuse(const CString& text, bool error);
    void AddRadioStream(const CString& url, const CString& title);
    // Queues the entries of a remote playlist that the player can open, and
    // says how many it left out and why; true when it queued any.
    bool AddPlaylistEntries(const Fetched& fetched);
    void StartFetch(const CString& url);
    void EnableInput(bool enable);

    CAutoCompleteComboBox m_urlCombo;
    CNamedStringList m_history;
    CString m_fetchURL;
    RemotePlaylistLimits m_fetchLimits;
    std::atomic<bool> m_cancelFetch{false};
    std::future<Fetched> m_fetch;
};
