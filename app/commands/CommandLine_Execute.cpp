// Carrying out one command record on the player, the playlist, the loading
// manager and the main window.
#include "app/commands/CommandLine.h"

#include "app/desktop/AutoLink.h"
#include "app/commands/CommandWindow.h"
#include "app/window/PlayPause.h"
#include "app/window/VolumeSlide.h"
#include "audio/AudioCore.h"
#include "playlist/loading/LoadingMgr.h"
#include "playlist/MainThreadCalls.h"
#include "playlist/player/Player.h"
#include "playlist/model/Playlist.h"
#include "runtime/log/DumpContext.h"

#include <cstdlib>
#include <memory>

namespace {

int32_t Number(const std::optional<CString>& text)
{
    return text ? std::atoi(text->GetString()) : 0;
}

bool Is(const std::optional<CString>& text, const char* word)
{
    return text && *text == word;
}

// A file load completes once every song of its input is in the playlist
// (a folder's last, a playlist file's last entry), on the main thread. The
// notice may come from the loading thread; it is dropped once the list is
// gone (its runner was stopped), so that it never moves a later runner on.
LoadingDoneNotice LoadingCompletion(CommandCallback callback, const std::weak_ptr<const bool>& line)
{
    // Without a callback, as in ExecuteAll, the loading manager gets no completion notice at all.
    if (!callback)
        return nullptr;
    // The notice holds only a weak reference to the list's life token, so a pending load does not
    // keep the token alive. The token is tested inside the inner function, when the completion
    // really runs, because the list may go away between the post and that moment.
    return std::make_shared<LoadingDone>([callback, line] {
        const auto complete = [callback, line] {
            if (!line.expired())
                callback(0, nullptr);
        };
        // When Post returns false, the completion runs right here on the calling thread, so the
        // runner still hears of the finished load.
        if (!MainThreadCalls::Post(complete))
            complete();
    });
}

void PlayIndex(const std::optional<CString>& text)
{
    const int32_t count = GPlaylist ? GPlaylist->GetSongCount() : 0;
    // Numbers are already counted from 0 here. "last" on an empty playlist gives -1, which the
    // range test below turns away along with every number at or past the count.
    const int32_t index = Is(text, "first") ? 0 : Is(text, "last") ? count - 1 : Number(text);
    if (index < 0 || index >= count) {
        DumpContext::Log(GDumpContext, "CommandLine: -play=%s ignored: the playlist has %d entries",
                         text->GetString(), count);
        return;
    }
    GPlayer->PlayIndex(index);
}

}  // namespace

// Turns a record into calls on the player, the loading manager or the main window. For a known
// command the result depends on the code alone: a wait returns true even when the callback is null
// and nothing will follow. An index outside the list returns false and calls nothing.
bool CCommandLine::Execute(int32_t index, CommandCallback callback)
{
    if (index < 0 || index >= GetSize())
        return false;
    const CommandRecord& record = m_records[static_cast<size_t>(index)];
    const std::optional<CString>& text1 = record.text1;
    const bool completesLater = record.code == CMD_WAIT || record.code == CMD_VOLUME_SLIDE ||
                                record.code == CMD_APPEND || record.code == CMD_REPLACE;
    // Relies on the order of CommandCode: every code from CMD_PLAY (3) to CMD_FAVONLY (16) belongs
    // to the player. A new command placed inside that span is refused while there is no player.
    const bool player = record.code >= CMD_PLAY && record.code <= CMD_FAVONLY;
    if ((player && !GPlayer) || ((record.code == CMD_APPEND || record.code == CMD_REPLACE) && !GLoadingMgr)) {
        DumpContext::Log(GDumpContext, "CommandLine: %s ignored before start-up", Compose(index).GetString());
        // A slow command that cannot run still reports completion, with no time to wait. Otherwise
        // a runner that was told true would wait for a callback that never comes.
        if (completesLater && callback)
            callback(0, nullptr);
        return completesLater;
    }

    switch (record.code) {
    case CMD_EXIT: GetCommandWindow().PostExit(); break;
    case CMD_CENTER: GetCommandWindow().CenterOnDesktop(); break;
    case CMD_WAIT:
        if (callback) {
            // The callback gets the address of this local variable, so it must read the number
            // before it returns.
            const int32_t milliseconds = Number(text1);
            callback(0, &milliseconds);
        }
        break;
    case CMD_PLAY: text1 ? PlayIndex(text1) : PlayPauseOrResume(); break;
    case CMD_PAUSE: GPlayer->Pause(); break;
    case CMD_STOP: GPlayer->Stop(); break;
    case CMD_PREV:
        if (!text1)
            GPlayer->Prev();
        else if (Is(text1, "shuffle"))
            GPlayer->Prev_Shuffle();
        else if (Is(text1, "favonly"))
            GPlayer->Prev_Favorite();
        break;
    case CMD_NEXT:
        if (!text1)
            GPlayer->Next();
        else if (Is(text1, "shuffle"))
            GPlayer->Next_Shuffle();
        else if (Is(text1, "favonly"))
            GPlayer->Next_Favorite();
        break;
    case CMD_VOLUME_UP: GPlayer->SetVolume(0, 0.0f); break;
    case CMD_VOLUME_DOWN: GPlayer->SetVolume(1, 0.0f); break;
    case CMD_VOLUME_SET: GPlayer->SetVolume(2, static_cast<float>(Number(text1))); break;
    case CMD_VOLUME_SLIDE:
        VolumeSlide::Start(static_cast<float>(Number(text1)), Number(record.text2), callback);
        break;
    // The first argument of Seek chooses the operation: 3 and 7 go with an explicit number, 0 and
    // 4 with the plain option, where -1 fills the unused place. CMD_SEEK_SET uses 9.
    case CMD_SEEK_UP: text1 ? GPlayer->Seek(3, Number(text1)) : GPlayer->Seek(0, -1); break;
    case CMD_SEEK_DOWN: text1 ? GPlayer->Seek(7, Number(text1)) : GPlayer->Seek(4, -1); break;
    case CMD_SEEK_SET: GPlayer->Seek(9, Number(text1)); break;
    case CMD_SHUFFLE:
        if (Is(text1, "switch"))
            GPlayer->SwitchShuffle();
        else if (text1)
            GPlayer->SetShuffle(*text1 == "on");
        break;
    case CMD_FAVONLY:
        if (Is(text1, "switch"))
            GPlayer->SwitchFavoritesOnly();
        else if (text1)
            GPlayer->SetFavoritesOnly(*text1 == "on");
        break;
    case CMD_APPEND:
        GLoadingMgr->HandleFileInput_Append(*text1, "", nullptr, PlayFirstFor(index),
                                            LoadingCompletion(callback, m_pAlive));
        break;
    case CMD_REPLACE:
        GLoadingMgr->HandleFileInput_Replace(*text1, "", nullptr, PlayFirstFor(index),
                                             LoadingCompletion(callback, m_pAlive));
        break;
    case CMD_AUTOLINK:
        if (m_source == CommandSource::Own)
            CreateAutoLink(*text1);
        break;
    default: return false;
    }
    return completesLater;
}

// Hands out Start once in the life of the list. With a first index of 1, a load at 0 gets ByInput,
// the load at 1 gets Start and a later one at 2 gets Keep, so it does not restart playback with
// its own first song. Asking sets the flag, so this must be called once per load that is carried
// out.
LoadingMgr::PlayFirst CCommandLine::PlayFirstFor(int32_t index)
{
    if (m_nPlayFirstFrom < 0 || index < m_nPlayFirstFrom)
        return LoadingMgr::PlayFirst::ByInput;
    if (m_bPlayFirstArmed)
        return LoadingMgr::PlayFirst::Keep;
    m_bPlayFirstArmed = true;
    return LoadingMgr::PlayFirst::Start;
}

// Runs the records back to back without a callback: a wait passes at once, and a load is started
// without waiting for its end before the next record.
void CCommandLine::ExecuteAll()
{
    for (int32_t i = 0; i < GetSize(); ++i)
        Execute(i, nullptr);
}
