#pragma once
// "Add songs ...": a plain modal dialog that lists the audio-CD drives the
// loading manager found, the tracks of the chosen drive's disc with their
// CD-TEXT titles and lengths, and queues the chosen audio tracks as "CDA="
// references.

#include "platform/mfc/windows/ComboBox.h"
#include "platform/mfc/windows/Dialog.h"
#include "platform/mfc/windows/ListBox.h"
#include "skin/controls/windows/PPTooltip.h"

#include <memory>

class CAddCDTracksDlg : public CDialog {
public:
    explicit CAddCDTracksDlg(CWnd* parent = nullptr);
    ~CAddCDTracksDlg() override;

    // Refills the track list for the drive list's selection.
    void FillTrackList();
    void OnAddTracks();

    int GetAudioTrackCount() const { return m_audioTracks; }
    int GetDataTrackCount() const { return m_dataTracks; }
    CComboBox& GetDriveList() { return m_drives; }
    CListBox& GetTrackList() { return m_tracks; }
    CPPTooltip* GetTooltip() const { return m_tooltip.get(); }

protected:
    BOOL OnInitDialog() override;
    afx_msg void OnDriveInfo();
    afx_msg void OnTrackSelChange();
    afx_msg void OnClose();
    afx_msg void OnMouseMove(UINT flags, CPoint point);
    DECLARE_MESSAGE_MAP()

private:
    void UpdateAddButton();
    void UnregisterTooltip();

    CComboBox m_drives;
    CListBox m_tracks;
    int m_audioTracks = 0;
    int m_dataTracks = 0;
    std::unique_ptr<CPPTooltip> m_tooltip;
    bool m_tooltipRegistered = false;
};
