// The "SongInfo" task: reads the tags of the open song information dialog's
// songs, or writes its changed fields into them, on a thread of its own. The
// dialog shows the questions; the player, the playlist and the playlist
// window are changed on the main thread, which owns them. A dialog that ends
// while the task works on it (the program quits) stops the run after the
// song in hand.

#include "app/window/TaskBodies.h"

#include "app/ComponentWindows.h"
#include "audio/AudioCore.h"
#include "audio/Song.h"
#include "dialogs/SongInfoDialog.h"
#include "platform/win32/files/FileSave.h"
#include "platform/win32/kernel/Sync.h"
#include "playlist/MainThreadCalls.h"
#include "playlist/model/Playlist.h"
#include "playlist/player/Player.h"
#include "runtime/files/PathUtils.h"
#include "runtime/tasks/Pacer.h"

#include <sys/stat.h>

#include <chrono>
#include <functional>
#include <future>
#include <optional>
#include <vector>

namespace {

// Songs follow each other at most this often, so the rest of the program
// keeps room; the time a song took counts toward it.
constexpr std::chrono::milliseconds kSongPace(5);

// Runs the call on the main thread and waits for it; inline when no main
// thread takes calls (or this is it).
void RunOnMainAndWait(const std::function<void()>& call)
{
    if (MainThreadCalls::IsMainThread()) {
        call();
        return;
    }
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> finished = done->get_future();
    if (!MainThreadCalls::Post([call, done] {
            call();
            done->set_value();
        })) {
        call();
        return;
    }
    finished.wait();
}

// The song with this id, on the main thread under the playlist's lock (the
// call gets the access id); nothing when it is gone.
void WithSong(DWORD id, std::function<void(CSong&, ULONGLONG)> call)
{
    MainThreadCalls::Run([id, call = std::move(call)] {
        if (GPlaylist)
            GPlaylist->WithSongByID(id, "VirtualTask_SongInfo", call);
    });
}

// Every song of the list that shows the file, on the main thread under the
// playlist's lock (the call gets the access id): a file the list holds in two
// rows shows what was written in both. The songs are found before any is
// called, since a call may move rows (grouping).
void WithSongsOfFile(const CString& path, std::function<void(CSong&, ULONGLONG)> call)
{
    MainThreadCalls::Run([path, call = std::move(call)] {
        if (!GPlaylist)
            return;
        CPlaylist::Access access(*GPlaylist, "VirtualTask_SongInfo", ACCESS_ID_NONE);
        std::vector<DWORD> ids;
        for (int32_t row = 0; row < GPlaylist->GetSongCount(); ++row) {
            const CSong* entry = GPlaylist->GetSongAt(row);
            if (entry && !(entry->m_nFlags & SONGFLAG_GROUPHEAD) && entry->m_strPath == path)
                ids.push_back(entry->m_nSongID);
        }
        for (const DWORD id : ids)
            if (CSong* song = GPlaylist->GetSongByID(id))
                call(*song, access.Id());
    });
}

void ReadSongs(CSongInfoDialog& dialog)
{
    const std::vector<CSongInfoDialog::WorkSong>& songs = dialog.GetWorkSongs();
    if (songs.size() > 1 && dialog.WantsSummary()) {
        std::vector<float> lengths;
        for (const CSongInfoDialog::WorkSong& song : songs)
            lengths.push_back(song.length);
        dialog.SetSummary(BuildLengthSummary(lengths));
    }
    Pacer pacer;
    for (const CSongInfoDialog::WorkSong& song : songs) {
        pacer.Pause(kSongPace);
        if (dialog.GetWorkState() != SONGINFO_LOADING)
            break;
        switch (song.format) {
        case SONGFORMAT_MP3: dialog.ReadID3Tag(song.path); break;
        case SONGFORMAT_OGG: dialog.ReadVorbisTag(song.path); break;
        case SONGFORMAT_FLAC: dialog.ReadFlacTag(song.path); break;
        default: break;
        }
        dialog.IncrementProgress();
    }
    dialog.BuildTagStatistics();
}

int Write(CSongInfoDialog& dialog, const CSongInfoDialog::WorkSong& song, CString& message)
{
    message.Empty();
    switch (song.format) {
    case SONGFORMAT_MP3: return dialog.WriteID3Tag(song.path, message);
    case SONGFORMAT_OGG: return dialog.WriteVorbisTag(song.path, message);
    default: return dialog.WriteFlacTag(song.path, message);
    }
}

// Asks through the dialog and waits for the answer bits.
int Ask(CSongInfoDialog& dialog, const CString& text, int buttons)
{
    int answer = -1;
    HANDLE answered = dialog.UpdateStatus(text, buttons, &answer);
    WaitForSingleObject(answered, INFINITE);
    return answer;
}

// Writes one song, asking about what keeps it from being written; true when
// the song is to be read again. Listed tells whether a row of the list shows
// its file (song.id is that row's song).
bool WriteSong(CSongInfoDialog& dialog, const CSongInfoDialog::WorkSong& song, bool listed)
{
    const CString name = GetLastPathPart(song.path);
    std::optional<mode_t> restoreMode;
    CString message;
    for (;;) {
        const int result = Write(dialog, song, message);
        switch (result) {
        case WRITE_OK: break;
        case WRITE_MISSING: {
            if (!listed) {
                Ask(dialog, name + " is missing! Modified TAG can't be saved.", kAnswerOkay);
                return false;
            }
            const int answer =
                Ask(dialog, name + " is missing! Modified TAG can't be saved. Should this Song be removed from playlist?",
                    kAnswerYes | kAnswerNo);
            if (answer & kAnswerYes) {
                WithSong(song.id, [](CSong& entry, ULONGLONG access) {
                    GetComponentWindows().Playlist_RemoveAt(entry.m_nIndex, access);
                });
            } else if (answer & kAnswerNo) {
                WithSong(song.id, [](CSong& entry, ULONGLONG) { entry.m_nError = 1; });
            }
            return false;
        }
        case WRITE_NOT_WRITABLE:
            Ask(dialog, name + " is on a non writeable medium (" + message + ")! Modified TAG can't be saved.",
                kAnswerOkay);
            return false;
        case WRITE_READ_ONLY: {
            const int answer = Ask(
                dialog, name + " is readonly! Should this flag be removed |temporary| in order to save modified TAG?",
                kAnswerYes | kAnswerNo | kAnswerRemovePermanent);
            if (!(answer & kAnswerYes))
                return false;
            struct stat before {};
            if (::stat(song.path.GetString(), &before) != 0) {
                Ask(dialog, "An error occured while getting filestatus of '" + song.path + "'", kAnswerOkay);
                return false;
            }
            // The owner's write bit is added; a file still read-only afterwards is asked about again.
            ::chmod(song.path.GetString(), (before.st_mode | S_IWUSR) & 07777);
            if (!(answer & kAnswerRemovePermanent))
                restoreMode = before.st_mode & 07777;
            continue;
        }
        default: Ask(dialog, message, kAnswerOkay); break;
        }
        if (restoreMode)
            ::chmod(song.path.GetString(), *restoreMode);
        return result == WRITE_OK;
    }
}

// The row of the list that shows the dialog's song, under the playlist's
// lock: the song itself while the list holds it, else the first song of the
// same file (a list replaced, even by the same files, holds new songs);
// null when no row shows the file.
const CSong* RowOf(const CSongInfoDialog::WorkSong& song)
{
    if (const CSong* same = GPlaylist->GetSongByID(song.id))
        return same;
    for (int32_t row = 0; row < GPlaylist->GetSongCount(); ++row) {
        const CSong* entry = GPlaylist->GetSongAt(row);
        if (entry && !(entry->m_nFlags & SONGFLAG_GROUPHEAD) && entry->m_strPath == song.path)
            return entry;
    }
    return nullptr;
}

// The dialog's songs are written to the files it showed, whatever became of
// the list meanwhile: a song the list no longer holds is written all the
// same, and one whose file is gone is named.
void WriteSongs(CSongInfoDialog& dialog)
{
    Pacer pacer;
    // Each file is on disk before it replaces the song; its folder's entry follows once, at the end.
    FolderFlushBatch folders;
    for (const CSongInfoDialog::WorkSong& shown : dialog.GetWorkSongs()) {
        pacer.Pause(kSongPace);
        if (dialog.IsEnding())
            break;
        CSongInfoDialog::WorkSong song = shown;
        bool listed = false, playing = false;
        RunOnMainAndWait([&] {
            if (!GPlaylist)
                return;
            {
                CPlaylist::Access access(*GPlaylist, "VirtualTask_SongInfo", ACCESS_ID_NONE);
                const CSong* row = RowOf(song);
                listed = row != nullptr;
                song.id = row ? row->m_nSongID : 0;
                playing =
                    row && g_pAudioCore && !g_pAudioCore->IsStopped() && GPlayer && GPlayer->GetCurrentSong() == row;
            }
            if (playing)
                GPlayer->SaveStateAndStop();  // frees the file
        });
        if (song.format == SONGFORMAT_MP3 || song.format == SONGFORMAT_OGG || song.format == SONGFORMAT_FLAC) {
            if (WriteSong(dialog, song, listed) && listed)
                WithSongsOfFile(song.path, [](CSong& entry, ULONGLONG access) {
                    entry.ReadTags(false);
                    entry.RebuildListTitle();
                    entry.GetFileInfo();
                    GPlaylist->UpdateGrouping(&entry, true, true, access);
                });
        }
        MainThreadCalls::Run([playing] {
            if (playing && GPlayer)
                GPlayer->RestoreState();
            GetComponentWindows().Playlist_SetDirty();
        });
        dialog.IncrementProgress();
    }
}

}  // namespace

void CALLBACK VirtualTask_SongInfo(HWND, UINT, UINT_PTR, DWORD)
{
    // One run does the whole request; the task suspends itself afterwards.
    const CSongInfoDialog::TaskHold dialog;
    if (!dialog)
        return;
    switch (dialog->GetWorkState()) {
    case SONGINFO_LOADING: ReadSongs(*dialog); break;
    case SONGINFO_SAVING:
        WriteSongs(*dialog);
        dialog->NotifyWorkDone();
        break;
    default: break;
    }
}
