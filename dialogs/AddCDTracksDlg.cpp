/*
 * Lets the user pick a CD drive and queue audio tracks from its disc. OnInitDialog fills the drive
 * list and calls FillTrackList, which runs again when the drive changes and marks each track row
 * as audio or data. UpdateAddButton reads those marks to decide whether the selection may be
 * added. OnAddTracks uses list positions directly as drive and track numbers, so both lists must
 * keep the order in which they were filled.
 */
#include "dialogs/AddCDTracksDlg.h"

#include "dialogs/AddDialogTemplates.h"
#include "platform/audiolib/cd/BassCd.h"
#include "playlist/loading/LoadingMgr.h"
#include "runtime/text/StringUtils.h"
#include "skin/controls/SkinControlsServices.h"

#include <cstring>
#include <vector>

namespace {

// Bytes of CD audio a second: 44100 frames of 16-bit stereo.
constexpr DWORD kBytesPerSecond = 176400;

// The track's title from the disc's CD-TEXT ("TITLE<n>=..." entries, each
// ended by a null, the whole by one more), or "Track nn".
CString TrackTitle(const char* cdText, DWORD track)
{
    if (cdText) {
        // Disc entries count tracks from 1, the argument from 0. The equals sign is part of the
        // key: without it TITLE1 would also match the entry of track 10.
        const CString key = FormatString("TITLE%lu=", static_cast<unsigned long>(track + 1));
        for (const char* entry = cdText; *entry; entry += std::strlen(entry) + 1)
            if (std::strncmp(entry, key.GetString(), static_cast<size_t>(key.GetLength())) == 0)
                return CString(entry + key.GetLength());
    }
    return FormatString("Track %02lu", static_cast<unsigned long>(track + 1));
}

}  // namespace

BEGIN_MESSAGE_MAP(CAddCDTracksDlg, CDialog)
    ON_BN_CLICKED(AddDialogTemplates::kAddTracks, OnAddTracks)
    ON_BN_CLICKED(AddDialogTemplates::kDriveInfo, OnDriveInfo)
    ON_CONTROL(CBN_SELCHANGE, AddDialogTemplates::kDriveList, FillTrackList)
    ON_CONTROL(LBN_SELCHANGE, AddDialogTemplates::kTrackList, OnTrackSelChange)
    ON_WM_CLOSE()
    ON_WM_MOUSEMOVE()
END_MESSAGE_MAP()

CAddCDTracksDlg::CAddCDTracksDlg(CWnd* parent) : CDialog(AddDialogTemplates::kAudioCDDialog, parent)
{
    AddDialogTemplates::Register();
}

// Covers the ways out that bypass OnClose, such as the Close button, which sends IDCANCEL. The
// body runs before m_tooltip is destroyed, so the registered pointer is still valid here.
CAddCDTracksDlg::~CAddCDTracksDlg() { UnregisterTooltip(); }

BOOL CAddCDTracksDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    AfxSubclass(&m_drives, ::GetDlgItem(m_hWnd, AddDialogTemplates::kDriveList));
    AfxSubclass(&m_tracks, ::GetDlgItem(m_hWnd, AddDialogTemplates::kTrackList));
    m_audioTracks = m_dataTracks = 0;
    const int32_t driveCount = GLoadingMgr ? GLoadingMgr->GetCDDriveCount() : 0;
    ::EnableWindow(::GetDlgItem(m_hWnd, AddDialogTemplates::kDriveInfo), driveCount > 0);
    for (int32_t i = 0; i < driveCount; ++i)
        if (const std::optional<CDDriveRecord> drive = GLoadingMgr->GetCDDriveText(static_cast<DWORD>(i)))
            // No drive letters here: drives count from 1, as the playlist's "CDA[n]" titles do.
            m_drives.AddString(FormatString("%lu: %s", static_cast<unsigned long>(drive->number) + 1,
                                            drive->description.GetString()));
    // Selecting from code sends no CBN_SELCHANGE, hence the direct call of FillTrackList. With no
    // drives the selection stays at -1, and that call leaves the track list empty and Add
    // disabled.
    m_drives.SetCurSel(0);
    FillTrackList();

    m_tooltip = std::make_unique<CPPTooltip>();
    m_tooltip->Create(this, TRUE);
    m_tooltip->SetFont("Tahoma", 8, FALSE, FALSE, FALSE, FALSE);
    m_tooltip->SetDelayTime(2, 20000);
    GetSkinControlsServices().RegisterTooltip(m_tooltip.get());
    m_tooltipRegistered = true;
    return TRUE;
}

void CAddCDTracksDlg::FillTrackList()
{
    const int drive = m_drives.GetCurSel();
    m_tracks.ResetContent();
    // A missing selection is given the same -1 that BASS returns on failure, so one branch below
    // clears the counts for both.
    const DWORD tracks = drive < 0 ? static_cast<DWORD>(-1) : BASS_CD_GetTracks(static_cast<DWORD>(drive));
    if (tracks != static_cast<DWORD>(-1)) {
        const char* cdText = BASS_CD_GetID(static_cast<DWORD>(drive), BASS_CDID_TEXT);
        m_audioTracks = m_dataTracks = 0;
        for (DWORD i = 0; i < tracks; ++i) {
            const DWORD length = BASS_CD_GetTrackLength(static_cast<DWORD>(drive), i);
            CString text = TrackTitle(cdText, i);
            // BASS has no audio length for a data track and returns -1 instead.
            const bool data = length == static_cast<DWORD>(-1);
            if (data) {
                text += "  [data]";
                ++m_dataTracks;
            } else {
                // A length of 42336000 bytes makes 240 seconds, shown as [04:00].
                const DWORD seconds = length / kBytesPerSecond;
                text += FormatString("  [%02lu:%02lu]", static_cast<unsigned long>(seconds / 60),
                                     static_cast<unsigned long>(seconds % 60));
                ++m_audioTracks;
            }
            m_tracks.SetItemData(m_tracks.AddString(text), data ? 0 : 1);
        }
    } else {
        m_audioTracks = m_dataTracks = 0;
    }
    UpdateAddButton();
}

void CAddCDTracksDlg::UpdateAddButton()
{
    // One data track in the selection is enough to disable the button; the loop then stops because
    // enable is part of its condition.
    bool enable = m_audioTracks > 0 && m_tracks.GetSelCount() > 0;
    for (int i = 0; enable && i < m_tracks.GetCount(); ++i)
        if (m_tracks.GetSel(i) > 0 && m_tracks.GetItemData(i) == 0)
            enable = false;
    ::EnableWindow(::GetDlgItem(m_hWnd, AddDialogTemplates::kAddTracks), enable);
}

void CAddCDTracksDlg::OnTrackSelChange() { UpdateAddButton(); }

void CAddCDTracksDlg::OnAddTracks()
{
    if (m_audioTracks < 1 || m_tracks.GetSelCount() < 1)
        return;
    const int drive = m_drives.GetCurSel();
    // Row i is track i, counted from 0: the third track of the first drive becomes CDA=0:2.
    for (int i = 0; i < m_tracks.GetCount(); ++i)
        if (m_tracks.GetSel(i) > 0 && GLoadingMgr)
            GLoadingMgr->HandleFileInput_Append(FormatString("CDA=%d:%d", drive, i), CString(), nullptr);
    EndDialog(IDOK);
}

void CAddCDTracksDlg::OnDriveInfo()
{
    RECT button{};
    ::GetWindowRect(::GetDlgItem(m_hWnd, AddDialogTemplates::kDriveInfo), &button);
    POINT at{(button.left + button.right) / 2, (button.top + button.bottom) / 2};
    ::ScreenToClient(m_hWnd, &at);
    m_tooltip->ShowTipAt(at, "Not available yet!");
}

void CAddCDTracksDlg::OnMouseMove(UINT, CPoint)
{
    if (m_tooltip)
        m_tooltip->HideTooltip();
}

void CAddCDTracksDlg::OnClose()
{
    UnregisterTooltip();
    Default();
}

void CAddCDTracksDlg::UnregisterTooltip()
{
    // The flag makes a second call do nothing, so OnClose and the destructor can both come here.
    if (m_tooltipRegistered)
        GetSkinControlsServices().UnregisterTooltip(m_tooltip.get());
    m_tooltipRegistered = false;
}
