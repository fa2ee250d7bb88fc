#pragma once
// The song information dialog, captioned "Metadata": the technical
// information of the chosen songs, and the tags of all of them edited at
// once. Reading and writing the files runs on the "SongInfo" task thread,
// which works through the operations below; every window effect it asks for
// is posted to the main thread, which owns the dialog.

#include "dialogs/SongInfoValues.h"
#include "runtime/locks/ScopedHandle.h"
#include "skin/controls/controls/SkinButton.h"
#include "skin/controls/controls/SkinButtonFocus.h"
#include "skin/controls/controls/SkinCheckbox.h"
#include "skin/controls/controls/SkinCombobox.h"
#include "skin/controls/controls/SkinEdit.h"
#include "skin/controls/controls/SkinStatic.h"
#include "skin/controls/windows/SkinWnd.h"

#include <array>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <vector>

class CSong;

// The task's posts to the dialog, asking the main thread to act for it.
constexpr UINT WM_SONGINFO_TASK = WM_APP + 0x49;

// Work states.
enum SongInfoWork { SONGINFO_IDLE = 0, SONGINFO_LOADING = 1, SONGINFO_SAVING = 2, SONGINFO_DONE = 3 };

// Pages; the work page is shown while loading, saving or asking.
enum SongInfoPage { SONGINFO_PAGE_NONE = -2, SONGINFO_PAGE_WORK = -1, SONGINFO_PAGE_GENERAL = 0,
                    SONGINFO_PAGE_ADVANCED = 1, SONGINFO_PAGE_RENAME = 2 };

// Answer bits of a question.
inline constexpr int kAnswerOkay = 1;
inline constexpr int kAnswerYes = 2;
inline constexpr int kAnswerNo = 4;
inline constexpr int kAnswerRemovePermanent = 8;
// No button: the dialog ended without an answer (the program quits).
inline constexpr int kAnswerCancel = 0;

// Write results.
enum SongInfoWriteResult { WRITE_OK = 0, WRITE_MISSING = 1, WRITE_NOT_WRITABLE = 2, WRITE_READ_ONLY = 3,
                           WRITE_FAILED = 4 };

class CSongInfoDialog : public CSkinWnd {
public:
    // Control ids.
    enum {
        kCancel = 2,
        kExplore = 542,
        kGeneral = 543,
        kAdvanced = 544,
        kSave = 546,
        kUndo = 547,
        kTrack = 549,
        kTitle = 553,
        kArtist = 554,
        kAlbum = 555,
        kYear = 556,
        kComment = 557,
        kRename = 577,
        kRenameSave = 578,
        kRenameDiscard = 579,
        kRenameEdit = 580,
        kUsePlaylistEntry = 581,
        kOkay = 592,
        kYes = 593,
        kNo = 594,
        kRemovePermanent = 596,
        kID3Only = 548,
        kGenreBox = 600,
    };
    // Timers.
    enum { kTimerClose = 1, kTimerProgress = 2 };

    // A song as the task works on it.
    struct WorkSong {
        DWORD id = 0;
        CString path;
        signed char format = -1;
        float length = 0.0f;
    };

    CSongInfoDialog();
    ~CSongInfoDialog() override;

    // Before Create, under the playlist's lock: the songs, in order. The
    // dialog copies what it works on and keeps no pointer: while it is open
    // the playlist may drop a song (another start replaces the list, an
    // update removes it), so each use finds the song again by its id.
    void AddSong(const CSong& song);
    void Create();
    void Dialog_OnOkay() override;
    // Esc, the close button and closing the window: a question shown is
    // answered as declined.
    void OnCancel() override;
    BOOL PreTranslateMessage(MSG* msg) override;

    // The dialog that is open, or null.
    static CSongInfoDialog* GetOpen() { return s_open.load(); }

    // The task's hold on the open dialog for one run. The dialog that ends
    // while it is held (the program quits with it open) ends the work first:
    // a question is answered as Cancel, the task stops after the song in
    // hand and asks nothing more; then the dialog waits until the run lets
    // go, so the task never works on a dialog that is gone.
    class TaskHold {
    public:
        TaskHold();
        ~TaskHold();
        TaskHold(const TaskHold&) = delete;
        TaskHold& operator=(const TaskHold&) = delete;
        explicit operator bool() const { return m_dialog != nullptr; }
        CSongInfoDialog& operator*() const { return *m_dialog; }
        CSongInfoDialog* operator->() const { return m_dialog; }

    private:
        CSongInfoDialog* m_dialog = nullptr;
    };
    // True once the dialog ended while the task held it.
    bool IsEnding() const { return m_ending.load(); }
    // Ends the task's work on the dialog and waits for its run to let go
    // (main thread): as the dialog goes, or as the session ends with it open.
    void EndTaskWork();

    // --- The "SongInfo" task's side (its thread) ---
    int GetWorkState() const { return m_workState.load(); }
    const std::vector<WorkSong>& GetWorkSongs() const { return m_workSongs; }
    bool WantsSummary() const { return m_summary.load(); }
    // Puts the summary into the General page (posted).
    void SetSummary(const CString& text);
    void IncrementProgress() { ++m_progress; }
    int GetProgress() const { return m_progress.load(); }
    void ReadID3Tag(const CString& path);
    void ReadVorbisTag(const CString& path);
    void ReadFlacTag(const CString& path);
    // The loading ended: the main thread fills the fields (posted).
    void BuildTagStatistics();
    // Write results; message receives the system's reason for WRITE_NOT_WRITABLE
    // and the whole text to show for WRITE_FAILED.
    int WriteID3Tag(const CString& path, CString& message);
    int WriteVorbisTag(const CString& path, CString& message);
    int WriteFlacTag(const CString& path, CString& message);
    // Shows the question with the buttons of the mask (posted) and returns
    // the event set once the answer is in *answer.
    HANDLE UpdateStatus(const CString& text, int buttons, int* answer);
    // The writing ended: the dialog closes (posted).
    void NotifyWorkDone();

    // --- The main thread's side ---
    int GetPage() const { return m_page; }
    void ShowPage(int page);
    // Fills the field edits from the value lists (after loading, and Undo).
    void FillFields();
    void OnFieldChanged(int field);
    void OnGenreChosen();
    void OnSave();
    void OnAnswer(int button);
    void OnRemovePermanentToggled();
    void OnRenameChanged();
    void OnUsePlaylistEntry();
    void OnRename_Done();
    void OnExplore();
    void OnControl(int id);

    const SongInfoValues& GetValues() const { return m_values; }
    bool IsChanged(int field) const { return m_changed[static_cast<size_t>(field)]; }
    CSkinEdit& GetFieldEdit(int field) { return m_edits[static_cast<size_t>(field < SONGINFO_GENRE ? field : field - 1)]; }
    CSkinEdit& GetRenameEdit() { return m_edits[11]; }
    CSkinCombobox& GetGenreBox() { return m_genre; }
    CSkinButton* GetButton(int id);
    CSkinCheckbox& GetRemovePermanent() { return m_removePermanent; }
    CSkinStatic& GetInfoValues() { return m_infoValues; }
    const CString& GetQuestion() const { return m_question; }
    bool IsAsking() const { return m_asking; }

protected:
    afx_msg void OnPaint();
    afx_msg void OnTimer(UINT_PTR id);
    afx_msg void OnClose();
    afx_msg BOOL OnMouseWheel(UINT flags, short delta, CPoint point);
    afx_msg LRESULT OnButtonClicked(WPARAM wParam, LPARAM);
    afx_msg LRESULT OnCheckboxToggled(WPARAM wParam, LPARAM);
    afx_msg LRESULT OnComboChanged(WPARAM wParam, LPARAM);
    afx_msg LRESULT OnTaskPost(WPARAM wParam, LPARAM);
    afx_msg void OnTitleChanged() { OnFieldChanged(SONGINFO_TITLE); }
    afx_msg void OnArtistChanged() { OnFieldChanged(SONGINFO_ARTIST); }
    afx_msg void OnAlbumChanged() { OnFieldChanged(SONGINFO_ALBUM); }
    afx_msg void OnYearChanged() { OnFieldChanged(SONGINFO_YEAR); }
    afx_msg void OnTrackChanged() { OnFieldChanged(SONGINFO_TRACK); }
    afx_msg void OnCommentChanged() { OnFieldChanged(SONGINFO_COMMENT); }
    afx_msg void OnRenameEditChanged() { OnRenameChanged(); }
    // Typing or a paste that the field refused whole as too long.
    afx_msg void OnFieldFull(UINT id);
    DECLARE_MESSAGE_MAP()

private:
    // What the task posts to the main thread (wParam of the task message).
    enum TaskPost { kPostSummary, kPostLoaded, kPostQuestion, kPostDone };

    void CreateControls();
    void CreatePageButtons();
    void CreateFieldControls();
    void CreateRenameControls();
    void CreateQuestionControls();
    static void SetStaticColors(CSkinStatic& text);
    void FillGenreBox();
    void SetValueTooltips();
    void UpdateSaveUndo();
    void StartWork(int state);
    void ShowQuestion();
    // Answers the question shown as declined: No, or Okay when that is its only button.
    void DeclineQuestion();
    void PaintWork(CDC& dc);
    CString Text(const CString& key) const;
    // Runs call(song) on the first song as the playlist holds it now, under
    // its lock taken for the section; false when the song has left the playlist.
    bool WithSong(const char* section, const std::function<void(CSong&)>& call) const;
    // A single song that is a local file and still in the playlist; gone
    // tells whether the dialog's one song has left the playlist.
    bool IsSingleLocalSong(bool& gone) const;
    // Tells the user that the song has left the playlist; the General page shows.
    void OnSongGone();
    int CountTaggable() const;
    // The writers' common checks: 0 when the file may be written; the
    // system's reason for a folder that cannot be written in.
    int CheckWritable(const CString& path, CString& reason) const;
    // Posts to the dialog's window, unless the dialog is ending.
    void PostTask(int what);

    std::vector<WorkSong> m_workSongs;
    SongInfoValues m_values;
    std::array<bool, SONGINFO_FIELD_COUNT> m_changed{};
    // What a save writes, taken when it starts.
    std::array<CString, kSongInfoWrittenFields> m_writeTexts;
    std::array<bool, kSongInfoWrittenFields> m_writeChanged{};
    int m_writeGenre = kGenreNoChange;

    std::array<CSkinButton, 13> m_buttons;
    CSkinCheckbox m_removePermanent;
    std::array<CSkinStatic, 14> m_labels;  // 12 field labels, the rename title and warning
    CSkinStatic m_infoNames;
    CSkinStatic m_infoValues;
    std::array<CSkinEdit, 12> m_edits;  // the six written fields, the five ID3-only, the file name
    CSkinCombobox m_genre;
    bool m_genreFilled = false;

    int m_page = SONGINFO_PAGE_NONE;
    int m_returnPage = SONGINFO_PAGE_NONE;
    std::atomic<int> m_workState{SONGINFO_IDLE};
    std::atomic<bool> m_summary{true};
    std::atomic<int> m_progress{0};
    int m_countMpeg = 0;
    int m_countOgg = 0;
    int m_countFlac = 0;

    // The question the task asks, handed over under the lock.
    std::mutex m_questionLock;
    ScopedHandle m_event;
    CString m_question;
    int m_questionButtons = 0;
    int* m_answer = nullptr;
    bool m_asking = false;
    // The keys among the shown answers (main thread).
    SkinButtonFocus m_answerFocus;
    CString m_summaryText;

    int m_W = 0, m_H = 0, m_w = 0, m_h = 0;
    RECT m_client{};
    RECT m_questionRect{};
    bool m_inWheel = false;

    std::atomic<bool> m_ending{false};
    bool m_held = false;  // under s_holdLock

    static inline std::atomic<CSongInfoDialog*> s_open{nullptr};
    static inline std::mutex s_holdLock;
    static inline std::condition_variable s_released;
};
