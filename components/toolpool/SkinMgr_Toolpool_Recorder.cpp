/*
 * Builds the recorder page and runs a recording from it. The path comes from the edit field or the
 * save dialog, is checked when the action button is pressed, and goes to the player once the user
 * has settled what happens to an existing file. Recorder_RefreshNow derives the page's texts and
 * enabled controls from the player's state, so the handlers call it after acting and never set
 * them on their own. m_nExistingFileSize links the two halves: the confirmation sets it and the
 * status text shows it.
 */
#include "components/toolpool/SkinMgr_Toolpool.h"

#include "config/ConfigStores.h"
#include "platform/win32/window/CommonDialog.h"
#include "platform/win32/window/MessageBox.h"
#include "playlist/MainThreadCalls.h"
#include "playlist/player/Player.h"
#include "runtime/language/LanguageMgr.h"
#include "runtime/text/NumberFormat.h"
#include "runtime/files/PathUtils.h"
#include "skin/controls/windows/MessageBoxes.h"
#include "skin/manager/SkinMgr.h"

#include <algorithm>
#include <climits>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace {

constexpr const char* kLocationSetting = "quorix_cfg/toolpool/url_recorder:last_location";
constexpr int kSmallButtonWidth = 75;
constexpr int kSmallButtonHeight = 16;

CString SizeText(uint64_t bytes)
{
    return FormatByteSize(bytes, true, true);
}

// The size of a file that exists, 0 when it cannot be read.
uint64_t ExistingSize(const CString& path)
{
    // With an error code passed in, a failed query is reported here and does not throw.
    std::error_code error;
    const auto size = std::filesystem::file_size(path.GetString(), error);
    return error ? 0 : static_cast<uint64_t>(size);
}

}  // namespace

void CSkinMgr_Toolpool::CreateRecorderPage()
{
    CSkinScrollInterior& page = m_Interiors[Page_Recorder];
    const int width = PageWidth();
    const COLORREF background = GSkinMgr ? GSkinMgr->GetColor(50) : 0;

    CSkinStatic& pathLabel = m_Statics[4];
    pathLabel.Create("Path:", 0, 10, 5, width - 10, 19, &page, 0, 85);
    pathLabel.SetColor(1, background);
    // Each row starts below the real bottom of the control before it, so a change in one height
    // moves the rows that follow.
    int top = pathLabel.GetRect().bottom + 5;

    m_Edit.Create(&page, 10, top, width - 10, top + 14,
                  g_ConfigSettings.GetValue(kLocationSetting).GetVariant(0).GetCString(), FALSE, TRUE, kPathEditId);
    m_Edit.SetPathCharFilter();
    page.AddChild(&m_Edit, 0);
    top = m_Edit.GetRect().bottom + 5;

    CSkinButton& browse = m_Buttons[Button_Browse];
    // The left edge lies 79 from the page's right side and the button is 75 wide, which leaves a
    // margin of 4.
    browse.Create(&page, "Browse", width - 79, top, width - 79 + kSmallButtonWidth, top + kSmallButtonHeight,
                  CSkinButton::kBitmap, Button_Browse);
    browse.SetSendCommand(false);
    top = browse.GetRect().bottom + 10;

    CSkinStatic& statusLabel = m_Statics[5];
    statusLabel.Create("Status:", 0, 10, top, 60, top + 14, &page, 0, 85);
    statusLabel.SetColor(1, background);
    statusLabel.SetColor(0, GSkinMgr ? GSkinMgr->GetColor(55) : 0);
    CSkinStatic& status = m_Statics[6];
    status.Create("offline", 0, 60, top, width - 10, top + 14, &page, 0, 85);
    status.SetColor(1, background);
    status.SetColor(0, GSkinMgr ? GSkinMgr->GetColor(55) : 0);
    top = status.GetRect().bottom + 5;

    CSkinButton& action = m_Buttons[Button_Action];
    action.Create(&page, "Action", width - 79, top, width - 79 + kSmallButtonWidth, top + kSmallButtonHeight,
                  CSkinButton::kBitmap, Button_Action);
    action.SetSendCommand(false);
}

void CSkinMgr_Toolpool::Recorder_Browse()
{
    const CString text = m_Edit.GetText();
    const CString title = GetFileTitleFromPath(text);
    // The dialog reads the proposed name from this buffer and writes the chosen path into it. It
    // starts zeroed, and the copy stops one short of its size, so the proposed name is always
    // terminated.
    std::vector<char> file(PATH_MAX, '\0');
    if (!title.IsEmpty()) {
        const std::string initial = (title + ".mp3").GetString();
        initial.copy(file.data(), file.size() - 1);
    }
    // The filter is a list of text pairs closed by an empty string; the written \0 at the end and
    // the literal's own terminator together form that close.
    static const char kFilters[] = "MPEG Audio (*.mp3)\0*.MP3\0";
    const CString dialogTitle =
        GLanguageMgr ? GLanguageMgr->GetText("QuorixLang.FileInteraction|URLRecorder:Title") : CString();
    const CString folder = GetPathFolder(text);

    // The structure holds only pointers, so the buffer, folder and title above must be named
    // variables that outlive the dialog call.
    OPENFILENAMEA ofn{};
    ofn.lStructSize = sizeof(ofn);
    ofn.hwndOwner = m_parent ? m_parent->GetSafeHwnd() : nullptr;
    ofn.lpstrFilter = kFilters;
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = file.data();
    ofn.nMaxFile = static_cast<DWORD>(file.size());
    ofn.lpstrInitialDir = folder.GetString();
    ofn.lpstrTitle = dialogTitle.GetString();
    ofn.lpstrDefExt = "mp3";
    ofn.Flags = OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_NOCHANGEDIR | OFN_PATHMUSTEXIST | OFN_EXPLORER |
                OFN_ENABLESIZING;
    // Cancelling returns zero too, and then both the field and the remembered location keep their
    // old text.
    if (!GetSaveFileNameA(&ofn))
        return;
    const CString chosen(file.data());
    g_ConfigSettings.GetValue(kLocationSetting).SetFirstString(chosen.GetString());
    m_Edit.SetText(chosen);
}

bool CSkinMgr_Toolpool::Recorder_ConfirmTarget(const CString& path, bool& replace)
{
    // Both results are cleared first, so a path without a file never inherits the size or the
    // choice of an earlier recording.
    replace = false;
    m_nExistingFileSize = 0;
    if (!FileExists(path))
        return true;
    // The size is kept only for appending, where the status shows it beside the recorded bytes.
    // Replacing sets it back to 0.
    m_nExistingFileSize = ExistingSize(path);
    const int answer = SkinMessageBoxText_YesNoCancel(
        "The entered MirrorFile already exist. Should the stream be appended to this file?<br>"
        "To replace this file select 'No'.");
    if (answer == IDCANCEL)
        return false;
    // The file stays as it is until the recorder opens it: a refused request
    // must not cost the user the old recording.
    if (answer == IDNO) {
        replace = true;
        m_nExistingFileSize = 0;
    }
    return true;
}

void CSkinMgr_Toolpool::Recorder_Action()
{
    if (!GPlayer)
        return;
    // The same button starts and stops. Unless the recorder is idle the press goes to the player
    // as a command, and the path in the field is not examined.
    if (GPlayer->GetRecorderState() != RECORDER_IDLE) {
        GPlayer->SetRecorderCommand2();
        Recorder_RefreshNow();
        return;
    }

    const CString path = m_Edit.GetText();
    const bool folder = DirectoryExists(GetPathFolder(path));
    const bool mp3 = HasFileExtension(path, "mp3");
    // An existing folder has no file name.
    const bool named = !GetFileTitleFromPath(GetFileNameFromPath(path)).IsEmpty();
    if (!folder || !mp3 || !named) {
        if (!folder)
            SkinMessageBoxText_Error("The entered path dosen't exist.");
        else if (!named)
            SkinMessageBoxText_Error("Enter a filename.");
        else if (!mp3)
            SkinMessageBoxText_Error("The extension must be '.mp3'.");
        else
            SkinMessageBoxText_Error("An unknown error occured.");
        return;
    }

    // The path is stored after the user has confirmed but before the player answers, so it is
    // remembered even when the request is refused.
    bool replace = false;
    if (Recorder_ConfirmTarget(path, replace)) {
        g_ConfigSettings.GetValue(kLocationSetting).SetFirstString(path.GetString());
        CString refusal;
        if (!GPlayer->RequestRecording(path, replace, refusal))
            SkinMessageBoxText_Error(refusal);
    }
    // Reached after a start, a refusal and a cancelled question alike, so the page shows the
    // player's real state in each case.
    Recorder_RefreshNow();
}

void CSkinMgr_Toolpool::UpdateRecorderState()
{
    // The player's recording runs on the audio library's thread; the page's
    // controls belong to the main thread, which reads the state there.
    if (!MainThreadCalls::IsMainThread()) {
        // The call runs later, when the toolpool may be gone. It therefore captures nothing and
        // looks up the global pointer again on the main thread.
        MainThreadCalls::Post([] {
            if (GToolpool)
                GToolpool->Recorder_RefreshNow();
        });
        return;
    }
    Recorder_RefreshNow();
}

void CSkinMgr_Toolpool::Recorder_RefreshNow()
{
    // The recorder's state can change before the page has been created, and then there is nothing
    // to refresh.
    if (!m_Edit.IsCreated())
        return;
    const bool idle = !GPlayer || GPlayer->GetRecorderState() == RECORDER_IDLE;
    CString status = "offline";
    if (!idle) {
        // A negative count is raised to 0 before the cast, since -1 would otherwise turn into an
        // enormous unsigned size.
        const auto recorded = static_cast<uint64_t>(std::max<int64_t>(GPlayer->GetRecordedBytes(), 0));
        status = m_nExistingFileSize > 0 ? SizeText(m_nExistingFileSize) + " + " + SizeText(recorded) + " recorded"
                                         : SizeText(recorded) + " recorded";
    }
    // Texts are set only when they differ, so repeated refreshes with the same state leave the
    // control alone.
    if (m_Statics[6].GetText() != status)
        m_Statics[6].SetText(status);
    const CString caption = idle ? "Record" : "Stop";
    if (m_Buttons[Button_Action].GetText() != caption)
        m_Buttons[Button_Action].SetText(caption);
    // The path cannot be changed while a recording runs; the action button stays enabled because
    // it is the way to stop.
    m_Buttons[Button_Browse].SetEnabled(idle);
    m_Edit.SetEnabled(idle);
    if (GSkinMgr)
        m_Statics[4].SetColor(0, GSkinMgr->GetColor(idle ? 55 : 54));
}
