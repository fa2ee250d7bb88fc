/*
 * Builds the metadata window, switches its pages and routes its input, while a task thread reads
 * and writes the tags. Songs are added first; Create then makes the controls, counts the songs
 * with a taggable format, and either shows the General page or calls StartWork, which shows the
 * work page and resumes the task. ShowPage decides which controls are visible and enabled, and
 * button clicks meet in OnControl. Both threads look at m_workState: it holds the work page in
 * place and decides whether Okay, Undo, Cancel and closing act at once, wait or do nothing.
 */
#include "dialogs/SongInfoDialog.h"

#include "audio/Song.h"
#include "platform/mfc/WinApp.h"
#include "platform/mfc/gdi/PaintDC.h"
#include "platform/win32/Controls.h"
#include "platform/win32/Window.h"
#include "platform/win32/kernel/Sync.h"
#include "playlist/model/Playlist.h"
#include "runtime/RuntimeServices.h"
#include "runtime/files/PathUtils.h"
#include "runtime/log/DumpContext.h"
#include "runtime/tasks/TaskMgr.h"
#include "runtime/windows/WindowUtils.h"
#include "skin/controls/images/AFMemoryDC.h"
#include "skin/controls/SkinControlsServices.h"
#include "skin/controls/windows/MessageBoxes.h"

namespace {

// Text puts this before a key that starts with a dot: ".Button|Save" is looked up as
// "QuorixLang.Metadata.Button|Save".
constexpr const char* kPrefix = "QuorixLang.Metadata";

// One button's control id and language key. Its place in the table is also its index in m_buttons
// and in the positions of CreatePageButtons, so the three must change together; General and
// Advanced are addressed directly as 0 and 1.
struct ButtonSpec {
    int id;
    const char* key;
};
// The dialog's buttons in the order of m_buttons.
constexpr ButtonSpec kButtons[13] = {
    {CSongInfoDialog::kGeneral, ".Button|General"},
    {CSongInfoDialog::kAdvanced, ".Button|Advanced"},
    {CSongInfoDialog::kRename, ".Button|Rename"},
    {CSongInfoDialog::kExplore, ".Button|Explore"},
    {CSongInfoDialog::kSave, ".Button|Save"},
    {CSongInfoDialog::kUndo, ".Button|Undo"},
    {CSongInfoDialog::kCancel, ".Button|Cancel"},
    {CSongInfoDialog::kUsePlaylistEntry, ".Rename.Button|UsePlaylistEntry"},
    {CSongInfoDialog::kRenameSave, ".Rename.Button|Save"},
    {CSongInfoDialog::kRenameDiscard, ".Rename.Button|Discard"},
    {CSongInfoDialog::kOkay, ".Error.Button|Okay"},
    {CSongInfoDialog::kYes, ".Error.Button|Yes"},
    {CSongInfoDialog::kNo, ".Error.Button|No"},
};

// The skinned controls that take the wheel themselves.
bool TakesWheel(HWND window)
{
    // A child window inside a combobox counts through its parents, while a listbox counts only
    // when it is the given window itself.
    for (HWND w = window; w; w = ::GetParent(w))
        if (IsHwndOfClass(w, "Quorix_SkinCombobox_WndClass"))
            return true;
    return IsHwndOfClass(window, "Quorix_SkinListbox_WndClass");
}

}  // namespace

// The EN_MAXTEXT range runs over the ids 549 to 557, which takes in the six written text fields
// and leaves out the read-only ones (548) and the rename field (580).
BEGIN_MESSAGE_MAP(CSongInfoDialog, CSkinWnd)
    ON_WM_PAINT()
    ON_WM_TIMER()
    ON_WM_CLOSE()
    ON_WM_MOUSEWHEEL()
    ON_MESSAGE(WM_SKIN_BUTTON_CLICKED, OnButtonClicked)
    ON_MESSAGE(WM_SKIN_CHECKBOX_TOGGLED, OnCheckboxToggled)
    ON_MESSAGE(WM_SKIN_COMBO_SELCHANGE, OnComboChanged)
    ON_MESSAGE(WM_SONGINFO_TASK, OnTaskPost)
    ON_EN_CHANGE(kTitle, OnTitleChanged)
    ON_EN_CHANGE(kArtist, OnArtistChanged)
    ON_EN_CHANGE(kAlbum, OnAlbumChanged)
    ON_EN_CHANGE(kYear, OnYearChanged)
    ON_EN_CHANGE(kTrack, OnTrackChanged)
    ON_EN_CHANGE(kComment, OnCommentChanged)
    ON_EN_CHANGE(kRenameEdit, OnRenameEditChanged)
    ON_CONTROL_RANGE(EN_MAXTEXT, kTrack, kComment, OnFieldFull)
END_MESSAGE_MAP()

CSongInfoDialog::CSongInfoDialog()
    : m_values(GetRuntimeServices().GetLanguageText("QuorixLang.Metadata.Advanced|NoChange")),
      m_event(CreateEventA(nullptr, FALSE, FALSE, nullptr))
{
}

CSongInfoDialog::~CSongInfoDialog() { EndTaskWork(); }

CString CSongInfoDialog::Text(const CString& key) const
{
    return GetRuntimeServices().GetLanguageText(CString(kPrefix) + key);
}

void CSongInfoDialog::AddSong(const CSong& song)
{
    m_workSongs.push_back({song.m_nSongID, song.m_strPath, song.m_nFormat, song.m_fLength});
}

// Returns false without running call when no song was added, there is no playlist, or the id is no
// longer found. Only the first song is looked up.
bool CSongInfoDialog::WithSong(const char* section, const std::function<void(CSong&)>& call) const
{
    return !m_workSongs.empty() && GPlaylist &&
           GPlaylist->WithSongByID(m_workSongs[0].id, section, [&](CSong& song, ULONGLONG) { call(song); });
}

void CSongInfoDialog::OnSongGone()
{
    SkinMessageBox_Error("%s", "The song is no longer in the playlist.");
    ShowPage(SONGINFO_PAGE_GENERAL);
}

CSkinButton* CSongInfoDialog::GetButton(int id)
{
    for (size_t i = 0; i < m_buttons.size(); ++i)
        if (kButtons[i].id == id)
            return &m_buttons[i];
    return nullptr;
}

bool CSongInfoDialog::IsSingleLocalSong(bool& gone) const
{
    bool local = false;
    // With no song or several, the size test stops the expression: gone and local are both false
    // and the playlist is not asked.
    gone = m_workSongs.size() == 1 &&
           !WithSong("CSongInfoDialog::IsSingleLocalSong()",
                     [&](CSong& song) { local = song.GetSourceClass() == SONGSOURCE_LOCAL; });
    return local;
}

int CSongInfoDialog::CountTaggable() const { return m_countMpeg + m_countOgg + m_countFlac; }

void CSongInfoDialog::Create()
{
    m_w = CSkinButton::GetGranularWidth(100);
    m_h = CSkinButton::GetMinHeight(20);
    m_W = CSkinButton::GetGranularWidth(175);
    m_H = CSkinButton::GetMinHeight(20);
    // The width holds the two page buttons and three gaps of 5: with m_W at 175 it is 365.
    if (!CSkinWnd::Create(std::nullopt, 2 * m_W + 15, 392 + m_h + m_H, 1, 0, "SongInfoDialog", AfxGetMainWnd()))
        return;
    SetWindowText("Metadata");
    GetClientArea(m_client);
    CreateControls();

    // Several songs, or one that has left the playlist, keep this placeholder, because only the
    // callback clears it.
    CString names, values = "<Empty>";
    if (m_workSongs.size() == 1)
        WithSong("CSongInfoDialog::Create()", [&](CSong& song) {
            values.Empty();
            song.BuildInfoText(names, values);
        });
    m_infoNames.SetText(names);
    m_infoValues.SetText(values);

    for (const WorkSong& song : m_workSongs) {
        m_countMpeg += song.format == SONGFORMAT_MP3;
        m_countOgg += song.format == SONGFORMAT_OGG;
        m_countFlac += song.format == SONGFORMAT_FLAC;
    }
    // Set once the controls and counts are ready, and before StartWork resumes the task, which
    // reaches the dialog through this pointer.
    s_open = this;
    if (CountTaggable() == 0) {
        ShowPage(SONGINFO_PAGE_GENERAL);
        m_buttons[0].SetEnabled(true);
        return;
    }
    StartWork(SONGINFO_LOADING);
}

void CSongInfoDialog::StartWork(int state)
{
    // The state must be in place before the task is resumed, since the task reads it through
    // GetWorkState.
    m_workState = state;
    // A start from the work page itself keeps the earlier return page instead of recording the
    // work page.
    if (m_page != SONGINFO_PAGE_WORK)
        m_returnPage = m_page;
    m_progress = 0;
    ShowPage(SONGINFO_PAGE_WORK);
    SetTimer(kTimerProgress, 25, nullptr);
    if (GTaskMgr)
        GTaskMgr->ResumeTask("SongInfo");
}

void CSongInfoDialog::CreateControls()
{
    CreatePageButtons();
    CreateFieldControls();
    CreateRenameControls();
    CreateQuestionControls();
}

void CSongInfoDialog::CreatePageButtons()
{
    const RECT& c = m_client;
    const int W = m_W, H = m_H, w = m_w, h = m_h;
    const int bottom = c.bottom - h - 5;
    // Explore and Save share one position, as do Rename and Undo, because ShowPage shows them on
    // different pages. The last three form a centred row: with c.right 365 and m_w 100, Okay
    // starts at 182 - 50 - 100 - 5 = 27, Yes at 132 and No at 237, with gaps of 5.
    const POINT at[13] = {{c.left + 5, c.top + 5},         {c.right - W - 5, c.top + 5},
                          {c.left + 5, bottom},             {c.right - 2 * w - 10, bottom},
                          {c.right - 2 * w - 10, bottom},   {c.left + 5, bottom},
                          {c.right - w - 5, bottom},        {c.left + 5, c.top + H + 90},
                          {c.left + 5, bottom},             {c.right - 2 * w - 10, bottom},
                          {c.right / 2 - w / 2 - w - 5, c.bottom - h - 50},
                          {c.right / 2 - w / 2, c.bottom - h - 50},
                          {c.right / 2 + w / 2 + 5, c.bottom - h - 50}};
    for (size_t i = 0; i < m_buttons.size(); ++i) {
        const bool wide = i < 2 || kButtons[i].id == kUsePlaylistEntry;
        const int bw = wide ? W : w, bh = wide ? H : h;
        m_buttons[i].Create(this, Text(kButtons[i].key), at[i].x, at[i].y, at[i].x + bw, at[i].y + bh,
                            CSkinButton::kBitmap, kButtons[i].id);
        // Every button comes to OnControl, Cancel and the answers included.
        m_buttons[i].SetSendCommand(false);
        m_buttons[i].ShowWindow(SW_HIDE);
    }
    // Both page buttons are visible but locked until Create finds nothing to load or the loading
    // has ended.
    m_buttons[0].SetEnabled(false);
    m_buttons[1].SetEnabled(false);
    m_buttons[0].ShowWindow(SW_SHOW);
    m_buttons[1].ShowWindow(SW_SHOW);
    GetButton(kCancel)->ShowWindow(SW_SHOW);

    const int top = c.top + H + 15;
    m_infoNames.CreateMarkup("", c.left + 8, top, c.left + 120, c.bottom - h - 15, this, 85);
    m_infoValues.CreateMarkup("", c.left + 120, top, c.right - 8, c.bottom - h - 15, this, 85);
    for (CSkinStatic* info : {&m_infoNames, &m_infoValues})
        SetStaticColors(*info);
}

void CSongInfoDialog::SetStaticColors(CSkinStatic& text)
{
    SkinControlsServices& skin = GetSkinControlsServices();
    text.SetColor(0, skin.GetColor(55));
    text.SetColor(1, skin.GetColor(50));
}

void CSongInfoDialog::CreateFieldControls()
{
    static constexpr const char* kLabels[SONGINFO_FIELD_COUNT] = {
        "General.Title:Title",  "General.Artist:Title",   "General.Album:Title",  "General.Year:Title",
        "General.Track:Title",  "General.Genre:Title",    "General.Comment:Title", "ID3.Composer:Title",
        "ID3.OriginalArtist:Title", "ID3.Copyright:Title", "ID3.URL:Title",       "ID3.EncodedBy:Title"};
    static constexpr int kIds[11] = {kTitle, kArtist, kAlbum, kYear, kTrack, kComment,
                                     kID3Only, kID3Only, kID3Only, kID3Only, kID3Only};
    const RECT& c = m_client;
    // Integer division shares the height among twelve rows: with a client from 0 to 432 and both
    // button heights 20, top is 35 and row is (432 - 20 - 15 - 35) / 12 = 30.
    const int top = c.top + m_H + 15, row = (c.bottom - m_h - 15 - top) / SONGINFO_FIELD_COUNT;
    const int x = c.left + 100, right = c.right - 10;
    // Counts edits apart from fields, because genre has a combobox instead. Comment, field 6,
    // therefore gets edit 5, the same shift by one that GetFieldEdit applies.
    int edit = 0;
    for (int field = 0; field < SONGINFO_FIELD_COUNT; ++field) {
        const int y = top + field * row;
        CSkinStatic& label = m_labels[static_cast<size_t>(field)];
        label.Create(Text(CString(".Advanced.Edit|") + kLabels[field]), 0, c.left + 8, y + 2, x - 6, y + 16, this, 0,
                     85);
        SetStaticColors(label);
        label.ShowWindow(SW_HIDE);
        if (field == SONGINFO_GENRE) {
            m_genre.Create(this, x, y, right, y + 16, 15, kGenreBox);
            m_genre.ShowWindow(SW_HIDE);
            continue;
        }
        CSkinEdit& e = m_edits[static_cast<size_t>(edit)];
        e.Create(this, x, y, right, y + 16, "", FALSE, TRUE, kIds[edit]);
        if (field < kSongInfoWrittenFields) {
            e.SetStoredText(m_values.Marker());
            e.SetLimitText(kSongInfoTextLimit);
        } else {
            // Shown and never written: what the dialog lets a user change is what it saves.
            e.SetReadOnly(TRUE);
        }
        // Year takes digits only: everything is forbidden first, then digits are let in again.
        // Track adds the slash, for a value such as 3/12.
        if (field == SONGINFO_YEAR) {
            e.SetAllCharRules(FALSE, 0);
            e.SetDigitRules(TRUE, -1);
            e.EnableCharFilter(TRUE);
        } else if (field == SONGINFO_TRACK) {
            e.SetAllCharRules(FALSE, 0);
            e.SetDigitRules(TRUE, -1);
            e.SetCharRule('/', TRUE, 1, FALSE);
            e.EnableCharFilter(TRUE);
        }
        e.ShowWindow(SW_HIDE);
        ++edit;
    }
}

void CSongInfoDialog::CreateRenameControls()
{
    const RECT& c = m_client;
    const int top = c.top + m_H + 20;
    CString warning = Text(".Rename.Edit|Filename:Warning");
    for (const char* f = kFileNameForbidden; *f; ++f)
        warning += CString(" ") + *f;
    // The twelve field labels come first in m_labels, so the rename page's two follow at 12 and
    // 13; its edit is likewise the last one, 11.
    CSkinStatic& title = m_labels[12];
    title.Create(Text(".Rename.Edit|Filename:Title"), 0, c.left + 8, top, c.right - 8, top + 16, this, 0, 85);
    CSkinStatic& warn = m_labels[13];
    warn.Create(warning, 0, c.left + 8, top + 42, c.right - 8, top + 58, this, 0, 85);
    for (CSkinStatic* label : {&title, &warn}) {
        SetStaticColors(*label);
        label->ShowWindow(SW_HIDE);
    }
    CSkinEdit& edit = GetRenameEdit();
    edit.Create(this, c.left + 8, top + 20, c.right - 8, top + 36, "", FALSE, TRUE, kRenameEdit);
    edit.SetFileNameCharFilter();
    edit.ShowWindow(SW_HIDE);
}

void CSongInfoDialog::CreateQuestionControls()
{
    const RECT& c = m_client;
    m_removePermanent.Create(this, Text(".Error.Checkbox|RemovePermanent"), c.left + 10, c.bottom - m_h - 80,
                             kRemovePermanent);
    m_removePermanent.ShowWindow(SW_HIDE);
    m_questionRect = {c.left + 10, c.top + m_H + 30, c.right - 10, c.top + m_H + 30};
}

void CSongInfoDialog::ShowPage(int page)
{
    // The work page stays until its loading or saving has ended: it holds the progress and the questions.
    if (m_page == SONGINFO_PAGE_WORK && page != SONGINFO_PAGE_WORK && m_workState != SONGINFO_IDLE)
        return;
    // Looked up anew on each call, since the song may have left the playlist while the dialog is
    // open.
    bool gone = false;
    const bool local = IsSingleLocalSong(gone);
    // Refused before m_page is set, so the current page stays. OnSongGone calls ShowPage again,
    // but for the General page, which skips this test and ends the recursion.
    if (page == SONGINFO_PAGE_RENAME && !local) {
        if (gone)
            OnSongGone();
        return;
    }
    m_page = page;
    const bool general = page == SONGINFO_PAGE_GENERAL, advanced = page == SONGINFO_PAGE_ADVANCED,
               rename = page == SONGINFO_PAGE_RENAME;
    auto show = [](CWnd& wnd, bool on) { wnd.ShowWindow(on ? SW_SHOW : SW_HIDE); };
    show(m_infoNames, general);
    show(m_infoValues, general);
    show(*GetButton(kRename), general || rename);
    show(*GetButton(kExplore), general);
    GetButton(kRename)->SetEnabled(general && local);
    GetButton(kExplore)->SetEnabled(local);
    show(*GetButton(kSave), advanced);
    show(*GetButton(kUndo), advanced);
    for (int i = 0; i < SONGINFO_FIELD_COUNT; ++i)
        show(m_labels[static_cast<size_t>(i)], advanced);
    for (int i = 0; i < 11; ++i)
        show(m_edits[static_cast<size_t>(i)], advanced);
    show(m_genre, advanced);
    for (int id : {kUsePlaylistEntry, kRenameSave, kRenameDiscard})
        show(*GetButton(id), rename);
    show(m_labels[12], rename);
    show(m_labels[13], rename);
    show(GetRenameEdit(), rename);
    if (rename) {
        // Index 0 exists here, because local is true only for exactly one song.
        GetRenameEdit().SetText(GetFileTitleFromPath(m_workSongs[0].path));
        OnRenameChanged();
    }
    if (page == SONGINFO_PAGE_WORK) {
        GetButton(kSave)->SetEnabled(false);
        GetButton(kUndo)->SetEnabled(false);
        // The page buttons come back once the work has ended (FillFields).
        m_buttons[0].SetEnabled(false);
        m_buttons[1].SetEnabled(false);
    }
    // Bold marks the current page; renaming counts as part of General, and on the work page
    // neither is bold.
    m_buttons[0].SetFontWeight(general || rename ? 700 : 400);
    m_buttons[1].SetFontWeight(advanced ? 700 : 400);
    Invalidate(FALSE);
}

void CSongInfoDialog::OnControl(int id)
{
    switch (id) {
    case kGeneral: ShowPage(SONGINFO_PAGE_GENERAL); break;
    case kAdvanced: ShowPage(SONGINFO_PAGE_ADVANCED); break;
    case kRename: ShowPage(SONGINFO_PAGE_RENAME); break;
    case kRenameDiscard: ShowPage(SONGINFO_PAGE_GENERAL); break;
    case kExplore: OnExplore(); break;
    case kSave: OnSave(); break;
    case kUndo:
        if (m_workState == SONGINFO_IDLE)
            FillFields();
        break;
    case kCancel: OnCancel(); break;
    case kUsePlaylistEntry: OnUsePlaylistEntry(); break;
    case kRenameSave: OnRename_Done(); break;
    case kOkay:
    case kYes:
    case kNo: OnAnswer(id); break;
    default: break;
    }
}

LRESULT CSongInfoDialog::OnButtonClicked(WPARAM wParam, LPARAM)
{
    OnControl(static_cast<int>(wParam));
    return 0;
}

LRESULT CSongInfoDialog::OnCheckboxToggled(WPARAM wParam, LPARAM)
{
    if (static_cast<int>(wParam) == kRemovePermanent)
        OnRemovePermanentToggled();
    return 0;
}

LRESULT CSongInfoDialog::OnComboChanged(WPARAM, LPARAM)
{
    OnGenreChosen();
    return 0;
}

// Does nothing while loading, saving or closing. One changed field is enough to start a save, and
// closing is then left to the save; without changes the dialog closes at once.
void CSongInfoDialog::Dialog_OnOkay()
{
    DumpContext::Log(GDumpContext, "CSongInfoDialog::Dialog_OnOkay()");
    if (m_workState != SONGINFO_IDLE)
        return;
    for (bool changed : m_changed)
        if (changed) {
            OnSave();
            return;
        }
    m_workState = SONGINFO_DONE;
    EndDialog(IDOK);
}

void CSongInfoDialog::OnCancel()
{
    switch (m_workState.load()) {
    case SONGINFO_SAVING: DeclineQuestion(); return;  // a save runs to its end
    case SONGINFO_LOADING: m_workState = SONGINFO_DONE; return;  // the task stops; its end closes the dialog
    default: m_workState = SONGINFO_DONE; EndDialog(IDCANCEL); return;
    }
}

void CSongInfoDialog::OnClose()
{
    // A save goes on after a refused close, so its progress still needs the timer.
    if (m_workState != SONGINFO_SAVING)
        KillTimer(kTimerProgress);
    OnCancel();
}

void CSongInfoDialog::OnTimer(UINT_PTR id)
{
    if (id == kTimerProgress) {
        Invalidate(FALSE);
        return;
    }
    if (id != kTimerClose)
        return;
    // The close timer keeps ticking until the dialog can go: a save is waited out, a load is told
    // to stop by setting the state to done, and a later tick then reaches the default case.
    switch (m_workState.load()) {
    case SONGINFO_SAVING: return;
    case SONGINFO_LOADING: m_workState = SONGINFO_DONE; return;
    default:
        KillTimer(kTimerClose);
        KillTimer(kTimerProgress);
        // compare_exchange_strong clears s_open only while it still names this dialog; it needs a
        // local variable because it overwrites its first argument on failure.
        CSongInfoDialog* self = this;
        s_open.compare_exchange_strong(self, nullptr);
        EndDialog(1);
        return;
    }
}

BOOL CSongInfoDialog::OnMouseWheel(UINT flags, short delta, CPoint point)
{
    // A control that does not use the wheel message may pass it up to its parent, which can be
    // this dialog; the flag stops it from being sent down again without end.
    if (m_inWheel)
        return FALSE;
    const HWND under = ::WindowFromPoint(point);
    if (!under || under == m_hWnd || !TakesWheel(under))
        return FALSE;
    // The point stays in screen coordinates, as both WindowFromPoint and WM_MOUSEWHEEL use them.
    // The WORD cast keeps the bits of a negative delta: -120 travels as 0xFF88 and reads back as
    // -120 in a short.
    m_inWheel = true;
    ::SendMessageA(under, WM_MOUSEWHEEL, MAKEWPARAM(flags, static_cast<WORD>(delta)), MAKELPARAM(point.x, point.y));
    m_inWheel = false;
    return TRUE;
}

void CSongInfoDialog::OnPaint()
{
    CPaintDC paint(this);
    // Made on paint and declared after it, so it is destroyed first, while paint is still valid.
    AFMemoryDC dc(&paint);
    PaintSkin(&dc);
    // The dialog itself draws the frames around its edits, so it does so only on the page that
    // shows them; hidden edits would otherwise leave empty frames.
    if (m_page == SONGINFO_PAGE_ADVANCED)
        for (int i = 0; i < 11; ++i)
            m_edits[static_cast<size_t>(i)].DrawFrame(dc.m_hDC);
    if (m_page == SONGINFO_PAGE_RENAME)
        GetRenameEdit().DrawFrame(dc.m_hDC);
    if (m_page == SONGINFO_PAGE_WORK)
        PaintWork(dc);
}
