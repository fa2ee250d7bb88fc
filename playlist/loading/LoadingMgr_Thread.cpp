#include "audio/Song.h"
#include "config/PublishedSettings.h"
#include "platform/mfc/files/FileFind.h"
#include "platform/win32/kernel/Error.h"
#include "platform/win32/kernel/Sync.h"
#include "platform/win32/kernel/Thread.h"
#include "playlist/loading/LoadingMgr.h"
#include "playlist/files/M3UFile.h"
#include "playlist/files/PLSFile.h"
#include "playlist/files/PlaylistPaths.h"
#include "playlist/MainThreadCalls.h"
#include "playlist/player/Player.h"
#include "playlist/model/Playlist.h"
#include "playlist/PlaylistServices.h"
#include "playlist/loading/SongProbes.h"
#include "playlist/files/XPLPlaylist.h"
#include "runtime/Heap.h"
#include "runtime/log/DumpContext.h"
#include "runtime/text/InputKind.h"
#include "runtime/files/PathUtils.h"
#include "runtime/text/StringUtils.h"
#include "runtime/crash/CrashContext.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include <sys/stat.h>

namespace {

// Songs loaded ahead on at most this many workers. Together they stay more
// than a batch of the default pace ahead, so that a paced load's songs are
// loaded while the loading thread sleeps and it takes them without waiting.
constexpr unsigned kMaxProbeWorkers = 4;
constexpr size_t kProbesPerWorker = 64;

bool IsLocalStreamFile(const CString& path)
{
    return IsStreamFile(path) && !IsRemoteAudioUrl(path) && !IsRadioStreamUrl(path);
}

std::optional<FileIdentity> IdentityOf(const CString& path)
{
    struct stat info {};
    if (::stat(path.GetString(), &info) != 0)
        return std::nullopt;
    return FileIdentity{info.st_dev, info.st_ino};
}

// The chain of an entry of this file: the file's own chain and the file.
PlaylistChain Extended(const PlaylistChain& chain, const FileIdentity& file)
{
    auto extended = chain ? std::make_shared<std::vector<FileIdentity>>(*chain)
                          : std::make_shared<std::vector<FileIdentity>>();
    extended->push_back(file);
    return extended;
}

// why, when given, says why the file could not be read.
CString NothingLoadedText(const CString& path, const CString& why)
{
    CString text = "Nothing could be loaded from '" + path + "'";
    if (!why.IsEmpty())
        text += " because " + why;
    return text + ".";
}

// The paths that entries (path, title) hold more than once, each once.
std::vector<std::string> PathsListedAgain(const std::vector<std::pair<CString, CString>>& entries)
{
    std::vector<std::string_view> paths;
    paths.reserve(entries.size());
    for (const auto& entry : entries)
        paths.emplace_back(entry.first.str());
    std::ranges::sort(paths);
    std::vector<std::string> again;
    for (auto at = paths.begin(); (at = std::adjacent_find(at, paths.end())) != paths.end();) {
        const std::string_view path = *at;
        again.emplace_back(path);
        at = std::find_if(at, paths.end(), [&](std::string_view other) { return other != path; });
    }
    return again;
}

}  // namespace

DWORD WINAPI LoadingMgr::LoadingThread(LPVOID manager)
{
    CrashContext_RegisterThread("LoadingThread");
    static_cast<LoadingMgr*>(manager)->Run();
    CrashContext_UnregisterThread();
    return 0;
}

void LoadingMgr::Run()
{
    SongProbes probes(std::min(kMaxProbeWorkers, std::thread::hardware_concurrency()));
    // The heaps keep what the songs free for the next ones while the queue
    // holds songs; once it is empty, the threads that loaded give it back.
    std::optional<HeapBurst> burst;
    const auto endBurst = [&] {
        if (!burst || !m_Queue.IsEmpty())
            return;
        burst.reset();
        probes.ReturnFreedHeaps();
        ReturnThreadHeapTop();
    };
    const HANDLE handles[2] = {m_hStopEvent.Get(), m_Queue.WakeEvent()};
    while (m_nThreadState != LOADING_STATE_STOPPING) {
        const DWORD result = WaitForMultipleObjects(2, handles, FALSE, INFINITE);
        if (result == WAIT_OBJECT_0)
            break;
        if (result != WAIT_OBJECT_0 + 1)
            continue;
        LoadingRequest request;
        // The queue may have been cleared since the wake-up: nothing to do.
        if (!m_Queue.Pop(request, m_nInHand)) {
            endBurst();
            continue;
        }
        int32_t idle = LOADING_STATE_IDLE;
        if (!m_nThreadState.compare_exchange_strong(idle, LOADING_STATE_WORKING))
            break;
        if (m_Queue.IsEmpty())
            MainThreadCalls::Post([] { GetPlaylistServices().SkinMgr_Infobox_UpdateGeneral(0, 1, 1); });
        if (!burst)
            burst.emplace();
        HandleRequest(request, probes);
        endBurst();
        int32_t working = LOADING_STATE_WORKING;
        m_nThreadState.compare_exchange_strong(working, LOADING_STATE_IDLE);
    }
}

void LoadingMgr::Pace()
{
    m_pacer.Pause(std::chrono::milliseconds(m_nLoadTimeout.load()),
                  [this](Pacer::Clock::time_point until) { SleepUntilCutShort(until); });
}

void LoadingMgr::SleepUntilCutShort(Pacer::Clock::time_point until)
{
    // A stop or a clear (the user's Ctrl+X, the end) ends the sleep at once.
    // A clear of an earlier request may have left its event set: the sleep
    // goes on after it.
    const HANDLE handles[2] = {m_hStopEvent.Get(), m_Queue.ClearEvent()};
    for (auto now = Pacer::Clock::now(); now < until && !CutShort(); now = Pacer::Clock::now()) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - now);
        if (WaitForMultipleObjects(2, handles, FALSE, static_cast<DWORD>(left.count())) == WAIT_OBJECT_0)
            SetEvent(m_hStopEvent.Get());  // the run loop still has to see it
    }
}

void LoadingMgr::LoadStreamFile(const CString& path, LoadingCallback callback, SongProbes& probes)
{
    bool loaded = false;
    std::unique_ptr<CSong> song = probes.Take(path, loaded);
    if (song) {
        // Numbered as it joins the playlist, so that the numbers follow the queue's order.
        song->m_nSongID = GetNextSongID();
    } else {
        song = std::make_unique<CSong>();
        loaded = probes.Load(*song, path);
    }
    // Refilled by runs: at the pace's rate the workers wake for a run of
    // songs each, not one of them for every song.
    const size_t ahead = probes.Pending();
    const size_t room = probes.Workers() * kProbesPerWorker;
    if (ahead <= room / 4)
        probes.Add(m_Queue.PeekPaths(ahead, room - ahead, IsLocalStreamFile));
    LoadSong(song.release(), loaded, callback);
}

void LoadingMgr::HandleRequest(const LoadingRequest& request, SongProbes& probes)
{
    m_bInReplace = request.replace != ReplaceRole::None;
    m_bReplaceHandedOn = false;
    m_nRead = request.read;
    m_nWork = request.work;
    // A replace is one read, whatever it expands to.
    if (request.replace == ReplaceRole::Root) {
        m_strReplacePath = request.path;
        m_nRead = GPlaylist->BeginRead(m_nInHand);
    }
    m_pWatch = request.watch;
    m_strUnreadable.Empty();
    HandleInput(request, probes);
    // The replacing input and its marker end the replace: what has yielded no
    // song by then never will; the marker of an appended list ends its read.
    // Work the stop or a clear cut short has not ended: nothing failed, and
    // the songs it added are never saved.
    const bool last =
        request.replace == ReplaceRole::Last || (request.replace == ReplaceRole::Root && !m_bReplaceHandedOn);
    if (!CutShort()) {
        if (last && m_replace.EndWaiting(m_nWork))
            EndFruitlessReplace(request.replace == ReplaceRole::Root ? request.path : m_strReplacePath,
                                m_strUnreadable);
        else if (request.replace == ReplaceRole::Last && m_pWatch)
            TellWatched(*m_pWatch);
        if (last || request.endsRead)
            GPlaylist->EndRead(m_nRead);
    }
    m_bInReplace = false;
    m_nRead = 0;
    m_pWatch.reset();
}

void LoadingMgr::HandleInput(const LoadingRequest& request, SongProbes& probes)
{
    const CString& path = request.path;
    const LoadingCallback callback = request.callback;
    const bool remote = IsRemoteAudioUrl(path) || IsRadioStreamUrl(path);
    if (path == PAST_EXEC_CALL_MARKER) {
        // Only the marker of the watched file carries its watch; that of a
        // replace is told as the replace ends.
        if (request.watch && request.replace != ReplaceRole::Last)
            TellWatched(*request.watch);
        if (callback)
            callback(nullptr, 0);
    } else if (CString why; IsUntakenAddress(path, why)) {
        NameUntaken(path, why, request.watch.get());
        Pace();
        if (callback)
            callback(nullptr, 0);
    } else if (IsLocalStreamFile(path)) {
        DumpContext::Log(GDumpContext, "LoadingMgr: Trying to load: %s", path.GetString());
        LoadStreamFile(path, callback, probes);
    } else if (IsModuleFile(path) && !remote) {
        auto* song = new CSong;
        LoadSong(song, song->LoadMusic(path), callback);
    } else if (IsCDTrack(path)) {
        const LONG reference = ParseCDTrack(path);
        if (reference == -1) {
            Pace();
            if (callback)
                callback(nullptr, 0);
            return;
        }
        auto* song = new CSong;
        LoadSong(song, song->LoadCDTrack(reference), callback);
    } else if (IsRemoteAudioUrl(path)) {
        auto* song = new CSong;
        LoadSong(song, song->LoadFails(path), callback);
    } else if (IsRadioStreamUrl(path)) {
        auto* song = new CSong;
        LoadSong(song, song->LoadURL(path, request.secondText), callback);
    } else if (IsPlaylistFile(path)) {
        HandlePlaylistFile(request, probes);
    } else if (DirectoryExists(path)) {
        SearchForSongsAndAdd(request);
    } else if (callback) {
        callback(nullptr, 0);
    }
}

void LoadingMgr::TellWatched(const PlaylistWatch& watch)
{
    if (!watch.yielded) {
        DumpContext::Log(GDumpContext, "LoadingMgr: Nothing loaded from '%s'", watch.path.GetString());
        Tell(Box::Warning, NothingLoadedText(watch.path, watch.why) + UntakenText(watch));
    } else if (watch.untakenCount > 0) {
        Tell(Box::Warning, "Not every entry of '" + watch.path + "' could be loaded:" + UntakenText(watch));
    }
}

void LoadingMgr::HandlePlaylistFile(const LoadingRequest& request, SongProbes& probes)
{
    const CString& path = request.path;
    if (HasFileExtension(path, "xpl")) {
        // Read whole before anything is applied: a replace takes effect only
        // then. Its songs are saved once they are all in.
        const bool own = m_nRead == 0;
        if (own)
            m_nRead = GPlaylist->BeginRead(m_nInHand);
        const XPLApply apply{
            [this, &path] {
                Yielded();
                // Cut short, the saved list is the only whole copy of itself.
                if (XPL_IsAutosaveFile(path))
                    GPlaylist->StandOnRead(m_nRead, CPlaylist::Stand::Beside);
                return m_nRead;
            },
            [this] { return CutShort(); },
        };
        XPL_LoadPlaylist(path, apply);
        if (own && !CutShort())
            GPlaylist->EndRead(m_nRead);
        Pace();
        if (request.callback)
            request.callback(nullptr, 0);
        return;
    }
    // A file that lists itself, directly or through others, is expanded once.
    const std::optional<FileIdentity> file = IdentityOf(path);
    if (file && request.chain && std::ranges::find(*request.chain, *file) != request.chain->end()) {
        DumpContext::Log(GDumpContext, "LoadingMgr: Skipped playlist listing itself: %s", path.GetString());
        if (request.callback)
            request.callback(nullptr, 0);
        return;
    }
    std::vector<std::pair<CString, CString>> entries;
    // A file that lists nothing, read without fault, is a valid empty playlist;
    // one that could not be read (another user's, a folder, a FIFO) is refused.
    bool validEmpty = false;
    // A huge file is left at the stop or a clear: what it lists would not be loaded anyway.
    const auto stopping = [this] { return CutShort(); };
    if (HasFileExtension(path, "m3u")) {
        std::vector<M3UEntry> pairs;
        LoadM3U(path, pairs, stopping, &m_strUnreadable);
        validEmpty = pairs.empty() && m_strUnreadable.IsEmpty();
        for (M3UEntry& pair : pairs)
            entries.emplace_back(std::move(pair.strPath), std::move(pair.strTitle));
    } else if (HasFileExtension(path, "pls")) {
        std::vector<PLSEntry> pls;
        validEmpty = LoadPLS(path, pls, stopping, &m_strUnreadable) && pls.empty();
        for (PLSEntry& entry : pls)
            entries.emplace_back(std::move(entry.strPath), std::move(entry.strTitle));
    } else {
        if (request.callback)
            request.callback(nullptr, 0);
        return;
    }
    if (CutShort())
        return;
    if (!m_strUnreadable.IsEmpty())
        DumpContext::Log(GDumpContext, "LoadingMgr: Could not read '%s': %s", path.GetString(),
                         m_strUnreadable.GetString());
    if (validEmpty)
        Yielded();
    // A file given by a caller says when it yields no song, and names the
    // entries it could not take in one box (a replace that yields nothing
    // in the box that says the playlist is kept); a file listed in another
    // counts toward that one.
    std::shared_ptr<PlaylistWatch> watch = request.watch;
    const bool given = request.replace == ReplaceRole::None || (request.replace == ReplaceRole::Root && !entries.empty());
    const bool watched = !watch && given && !validEmpty;
    if (watched)
        watch = std::make_shared<PlaylistWatch>(PlaylistWatch{path, false, m_strUnreadable, {}});
    const PlaylistChain chain = file ? Extended(request.chain, *file) : request.chain;
    // An appended list is a read of its own, which its marker ends.
    const bool begins = m_nRead == 0 && !entries.empty();
    if (begins)
        m_nRead = GPlaylist->BeginRead(m_nInHand);
    probes.ListedAgain(PathsListedAgain(entries));
    std::vector<LoadingRequest> expansion;
    expansion.reserve(entries.size() + 1);
    for (auto& [entryPath, title] : entries)
        expansion.push_back(LoadingRequest{std::move(entryPath), std::move(title), nullptr, chain, EntryRole(request),
                                           watch, request.done, m_nRead});
    // Behind the entries, so that the request's callback runs once they are handled.
    expansion.push_back(LoadingRequest{PAST_EXEC_CALL_MARKER, "", request.callback, nullptr, EndRole(request),
                                       watched ? watch : nullptr, request.done, m_nRead, begins});
    m_bReplaceHandedOn = !entries.empty();
    EnqueueExpansion(std::move(expansion));
    Pace();
}

void LoadingMgr::LoadSong(CSong* song, bool loaded, LoadingCallback callback)
{
    if (!loaded || Cleared() || !Yielded()) {
        delete song;
        Pace();
        if (callback)
            callback(nullptr, 0);
        return;
    }
    {
        std::lock_guard guard(m_StandInLock);
        m_strStandInPlaylist.Empty();
    }
    song->m_nReadID = m_nRead;
    GPlaylist->AppendSong(song, true, true, true, ACCESS_ID_NONE);
    if (m_bUpdateGroupingOnLoad)
        GPlaylist->UpdateGrouping(song, true, false, ACCESS_ID_NONE);
    // The song just appended plays, not the playlist's current one (a start's
    // saved playlist may hold one before it).
    if (m_bPlayFirst.exchange(false)) {
        const int32_t id = static_cast<int32_t>(song->m_nSongID);
        MainThreadCalls::Post([id] {
            if (GPlayer)
                GPlayer->PlayID(id, true);
        });
    }
    Pace();
    if (callback)
        callback(song, 0);
}

void LoadingMgr::SearchForSongsAndAdd(const LoadingRequest& request)
{
    m_bSearchingFolder = true;
    std::vector<LoadingRequest> found;
    std::set<FileIdentity> visited;
    Search(request.path, request, found, visited);
    const bool any = !found.empty();
    DumpContext::Log(GDumpContext, "SearchForSongsAndAdd() Found %d Songs", static_cast<int32_t>(found.size()));
    if (!any && request.callback)
        request.callback(nullptr, 0);
    else if (any) {
        // An appended folder is a read of its own, as a list is.
        const bool begins = m_nRead == 0;
        if (begins)
            m_nRead = GPlaylist->BeginRead(m_nInHand);
        for (LoadingRequest& entry : found)
            entry.read = m_nRead;
        found.push_back(LoadingRequest{PAST_EXEC_CALL_MARKER, "", request.callback, nullptr, EndRole(request), nullptr,
                                       request.done, m_nRead, begins});
        EnqueueExpansion(std::move(found));
    }
    m_bReplaceHandedOn = any;
    m_bSearchingFolder = false;
    Pace();
}

void LoadingMgr::Search(CString folder, const LoadingRequest& request, std::vector<LoadingRequest>& found,
                        std::set<FileIdentity>& visited)
{
    while (folder.GetLength() > 1 && (folder.Right(1) == "/" || folder.Right(1) == "\\"))
        folder = folder.Left(folder.GetLength() - 1);
    // A folder reached twice (a link back to an ancestor) is searched once.
    const std::optional<FileIdentity> identity = IdentityOf(folder);
    if (!identity || !visited.insert(*identity).second)
        return;
    // Listed by name, as the player's home platform lists a folder, so that
    // songs and sub-folders come in the order their names give.
    CFileFind find;
    for (BOOL more = find.FindFile(folder + "/*"); more;) {
        more = find.FindNextFile();
        if (CutShort())
            return;
        if (find.IsDots())
            continue;
        const CString path = find.GetFilePath();
        if (find.IsDirectory()) {
            if (PublishedSettings::Current().GetBool("quorix_cfg/loading:recursive_search", true))
                Search(path, request, found, visited);
        } else if (IsStreamFile(path) || IsModuleFile(path) || IsCDTrack(path)) {
            found.push_back(
                LoadingRequest{path, "", request.callback, nullptr, EntryRole(request), request.watch, request.done});
        }
    }
}

ReplaceRole LoadingMgr::EntryRole(const LoadingRequest& request)
{
    return request.replace == ReplaceRole::None ? ReplaceRole::None : ReplaceRole::Entry;
}

ReplaceRole LoadingMgr::EndRole(const LoadingRequest& request)
{
    // Only the replacing input's own marker ends the replace, not that of a playlist listed in it.
    return request.replace == ReplaceRole::Root ? ReplaceRole::Last : EntryRole(request);
}

bool LoadingMgr::CutShort() const
{
    return m_nThreadState == LOADING_STATE_STOPPING || Cleared();
}

bool LoadingMgr::Yielded()
{
    if (m_pWatch)
        m_pWatch->yielded = true;
    return TakeEffectOfReplace();
}

bool LoadingMgr::TakeEffectOfReplace()
{
    if (!m_bInReplace)
        return true;
    // The end's save writes the list shown: a replace it comes before never
    // empties it, nor puts a song into it.
    if (*m_pStopBegun)
        return false;
    if (!m_replace.TakeEffect(m_nWork, m_nInHand))
        return true;
    // Before the list goes: from here until the replace is read whole, the saved list stays as it was.
    GPlaylist->StandOnRead(m_nRead, CPlaylist::Stand::Alone);
    // The player may hold a song of the playlist: the main thread empties it,
    // and the songs wait for that (or for the stop, as the call may then be dropped).
    struct Clear {
        ScopedHandle done{CreateEventA(nullptr, TRUE, FALSE, nullptr)};
        std::atomic<bool> emptied{false};
    };
    auto state = std::make_shared<Clear>();
    // Run once the stop has begun, the replace is cut short: the list stays.
    auto clear = [state, stopBegun = m_pStopBegun] {
        if (GPlaylist && !*stopBegun) {
            GPlaylist->RemoveAllSongs();
            state->emptied = true;
        }
        SetEvent(state->done.Get());
    };
    if (MainThreadCalls::IsMainThread() || !MainThreadCalls::Post(clear)) {
        if (GPlaylist)
            GPlaylist->RemoveAllSongs();
        return true;
    }
    const HANDLE handles[2] = {m_hStopEvent.Get(), state->done.Get()};
    if (WaitForMultipleObjects(2, handles, FALSE, INFINITE) == WAIT_OBJECT_0)
        SetEvent(m_hStopEvent.Get());  // the run loop still has to see it
    return state->emptied;
}

void LoadingMgr::EndFruitlessReplace(const CString& path, const CString& why)
{
    DumpContext::Log(GDumpContext, "LoadingMgr: Nothing loaded from '%s', the playlist is kept", path.GetString());
    LoadStandIn();
    Tell(Box::Warning, NothingLoadedText(path, why) + (m_pWatch ? UntakenText(*m_pWatch) : CString()) +
                           "\nThe playlist is kept as it was.");
}
