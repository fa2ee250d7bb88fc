/*
 * Takes files, addresses and playlists to be loaded, checks them and queues them for a loading
 * thread. An address that cannot be opened is named to the user, an unsupported input is logged,
 * and the rest goes into m_Queue or, when it is to replace the list, to m_replace. Work on the
 * windows and the player is passed to the main thread's calls. Once BeginStop has run, new
 * requests are refused and waiting boxes are dropped. ExitSystem then waits for the thread, clears
 * the queue and saves the list, in that order.
 */
#include "playlist/loading/LoadingMgr.h"

#include "audio/AudioLibrary.h"
#include "config/PublishedSettings.h"
#include "platform/win32/kernel/Error.h"
#include "platform/win32/kernel/Sync.h"
#include "platform/win32/kernel/Thread.h"
#include "platform/win32/window/Message.h"
#include "playlist/MainThreadCalls.h"
#include "playlist/player/Player.h"
#include "playlist/model/Playlist.h"
#include "playlist/PlaylistServices.h"
#include "playlist/files/PlaylistPaths.h"
#include "playlist/files/XPLPlaylist.h"
#include "runtime/files/FileUri.h"
#include "runtime/log/DumpContext.h"
#include "runtime/log/LogFiles.h"
#include "runtime/RuntimeServices.h"
#include "runtime/text/InputKind.h"
#include "runtime/text/StringUtils.h"

#include <algorithm>
#include <memory>
#include <utility>

LoadingMgr* GLoadingMgr = nullptr;

namespace {

constexpr DWORD kMaxCDDrives = 26;
// Half the range of int32_t: some 1.07 billion IDs remain after the warning before the signed
// counter overflows.
constexpr int32_t kLastSafeSongID = 0x3FFFFFFF;
constexpr DWORD kShutdownPollMs = 10;

// A null song means that nothing was loaded. Only the ID goes to the main thread, so the posted
// call never touches a CSong that may be gone by then.
void PlayCallback(CSong* song, int32_t)
{
    if (!song)
        return;
    const int32_t id = static_cast<int32_t>(song->m_nSongID);
    MainThreadCalls::Post([id] {
        if (GPlayer)
            GPlayer->PlayID(id, true);
    });
}

// The flag of a waiting info-box update: lowered as the update starts, or
// when it is dropped unrun (the main thread's calls ended), so that a later
// request posts again.
struct UpdateWaiting {
    explicit UpdateWaiting(std::shared_ptr<std::atomic<bool>> waiting) : flag(std::move(waiting)) {}
    ~UpdateWaiting()
    {
        if (!ran)
            *flag = false;
    }
    // A copy would lower the flag again in its own destructor, although an update might be waiting
    // by then.
    UpdateWaiting(const UpdateWaiting&) = delete;
    UpdateWaiting& operator=(const UpdateWaiting&) = delete;
    void Run()
    {
        // The flag falls before the update and not after it, so a request that comes in meanwhile
        // posts another update instead of being missed.
        ran = true;
        *flag = false;
        GetPlaylistServices().SkinMgr_Infobox_UpdateGeneral(0, 0, 0);
    }
    // Shared with the manager, so that a call still waiting can lower the flag after the manager
    // is gone.
    std::shared_ptr<std::atomic<bool>> flag;
    bool ran = false;
};

void LogUnsupported(const CString& path)
{
    DumpContext::Log(GDumpContext, "LoadingMgr: Unsupported format: '%s'", path.GetString());
}

}  // namespace

// The event starts unset and resets itself once a wait has seen it.
LoadingMgr::LoadingMgr()
    : m_hStopEvent(CreateEventA(nullptr, FALSE, FALSE, nullptr))
{
}

// ExitSystem resets the handle, so after an explicit call this does nothing. Called from here, its
// failure text is lost; a caller that wants to show it must call ExitSystem itself.
LoadingMgr::~LoadingMgr()
{
    if (m_hThread)
        ExitSystem();
}

bool LoadingMgr::InitSystem()
{
    // Read before the thread starts, so that it finds the settings in place.
    LoadSettings();
    DWORD id = 0;
    m_hThread.Reset(CreateThread(nullptr, 0, LoadingThread, this, 0, &id));
    m_nThreadId = id;
    return true;
}

const std::vector<CDDriveRecord>& LoadingMgr::CDDrives() const
{
    // The drives are listed once, at the first call; other threads that call meanwhile wait for
    // the list, and afterwards it no longer changes, so the reference can be read without a lock.
    std::call_once(m_CDDrivesListed, [this] {
        for (DWORD number = 0; number < kMaxCDDrives; ++number) {
            const char* description = BASS_CD_GetDriveDescription(number);
            if (!description)
                break;
            // BASS counts the letters from 0, so 3 gives 'D'.
            const char letter = static_cast<char>('A' + BASS_CD_GetDriveLetter(number));
            m_CDDrives.push_back(CDDriveRecord{number, letter, description});
        }
    });
    return m_CDDrives;
}

void LoadingMgr::BeginStop()
{
    // Only the first call gets through, so ExitSystem can call this again after an earlier
    // BeginStop. The state changes before the event is set: a thread woken by the event already
    // finds it.
    if (m_pStopBegun->exchange(true))
        return;
    m_nThreadState = LOADING_STATE_STOPPING;
    SetEvent(m_hStopEvent.Get());
}

CString LoadingMgr::ExitSystem()
{
    BeginStop();
    if (m_hThread) {
        // The request being finished may wait for the main thread (a posted
        // call, a box), so the main thread's messages run while we wait.
        for (;;) {
            const DWORD result = WaitForSingleObject(m_hThread.Get(), kShutdownPollMs);
            if (result == WAIT_OBJECT_0)
                break;
            // A wait that failed once would fail again at once, and the loop would spin without
            // end.
            if (result == WAIT_FAILED) {
                TerminateThread(m_hThread.Get(), 0);
                break;
            }
            MSG message{};
            while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
                DispatchMessageA(&message);
        }
        m_hThread.Reset();
    }
    m_Queue.Clear();
    // Stays empty unless the last save fails. The text is returned, not told, because Tell shows
    // no box once the stop has begun.
    CString failure;
    if (GPlaylist) {
        GPlaylist->CancelPlaylistAction();
        // The list the window shows is the one kept, also where the end cut
        // a read short, as the user's stop keeps it (the saved list read
        // back is whole in its file). Nothing goes in any more.
        GPlaylist->EndReadsCutByTheEnd();
        // An unchanged list is already in the file. The song that plays and
        // its place are kept whenever they changed.
        CString why;
        if (GPlaylist->IsAutosaveDue() && !GPlaylist->SavePlaylist2XPL_Autosave(std::nullopt, &why))
            failure = FormatString("The playlist could not be saved to '%s'%s.\nThe changes of this session are lost.",
                                   XPL_AutosavePath().GetString(), why.GetString());
    }
    m_nThreadState = LOADING_STATE_STOPPED;
    return failure;
}

void LoadingMgr::LoadSettings()
{
    // From the copy the loading thread's other settings come from.
    const PublishedSettings settings = PublishedSettings::Current();
    // Without a setting the timeout is 5; a value outside 0 to 100 goes to the nearer end, so 250
    // becomes 100.
    m_nLoadTimeout = std::clamp(settings.GetInt("quorix_cfg/loading:load_timeout", 5), 0, 100);
    m_bUpdateGroupingOnLoad = settings.GetBool("quorix_cfg/loading:update_grouping_on_load");
}

// File URIs are settled first, refused only when they give no local path, so the scheme test never
// sees them. Plain paths and internet addresses pass; any other scheme is refused. why has a
// meaning only when this returns true.
bool LoadingMgr::IsUntakenAddress(const CString& path, CString& why)
{
    CString local;
    if (IsFileUri(path))
        return !LocalPathOfFileUri(path, local, &why);
    if (!HasUrlScheme(path) || IsInternetAddress(path))
        return false;
    why = "the player opens no addresses of its kind";
    return true;
}

// Rewrites path only for a file URI, which becomes the local path; all else stays as given. When
// it returns false the input has already been named, so the caller need not tell the user again.
bool LoadingMgr::TakeAddress(CString& path)
{
    if (CString why; IsUntakenAddress(path, why)) {
        NameUntaken(path, why, nullptr);
        return false;
    }
    if (CString local; IsFileUri(path) && LocalPathOfFileUri(path, local))
        path = local;
    return true;
}

// Each input goes to the log, then one of three ways: into the caller's watch, into the shared
// record when given on the main thread, or into a box of its own from another thread.
void LoadingMgr::NameUntaken(const CString& input, const CString& why, PlaylistWatch* watch)
{
    WriteProgramLog("'%s' was not loaded because %s.", input.GetString(), why.GetString());
    // Given on the main thread (a command line, a paste, a drop): named with
    // the others given there before the box shows.
    const bool given = !watch && MainThreadCalls::IsMainThread();
    if (!watch && !given) {
        Tell(Box::Warning, "'" + input + "' could not be loaded because " + why + ".");
        return;
    }
    if (given) {
        watch = &m_pUntakenGiven->watch;
        // Kept as a full sentence for the case that no second input follows; the list form is used
        // from two on.
        if (watch->untakenCount == 0)
            m_pUntakenGiven->alone = "'" + input + "' could not be loaded because " + why + ".";
    }
    // The names stop at kMaxNamed while the count goes on, and UntakenText reports the difference.
    if (watch->untaken.size() < PlaylistWatch::kMaxNamed)
        watch->untaken.push_back("'" + input + "' because " + why + ".");
    ++watch->untakenCount;
    if (given)
        TellUntakenGiven();
}

// With 12 inputs counted and 10 named, the last line says "and 2 more (see the log)."
CString LoadingMgr::UntakenText(const PlaylistWatch& watch)
{
    CString text;
    for (const CString& entry : watch.untaken)
        text += "\n" + entry;
    if (watch.untakenCount > watch.untaken.size())
        text += FormatString("\nand %zu more (see the log).", watch.untakenCount - watch.untaken.size());
    return text;
}

void LoadingMgr::TellUntakenGiven()
{
    // One waiting call is enough, since it shows whatever has been gathered by the time it runs.
    if (m_pUntakenGiven->posted)
        return;
    m_pUntakenGiven->posted = true;
    // Holds the shared records and not the manager, so the call can still run after the manager is
    // gone.
    const auto show = [given = m_pUntakenGiven, stopBegun = m_pStopBegun] {
        given->posted = false;
        // A gathering that holds the box posts it again as it ends.
        if (given->gatherings > 0 || given->watch.untakenCount == 0)
            return;
        // The record is emptied before the box opens, so inputs named while it is open start a new
        // one and are not wiped when it closes.
        const UntakenGiven told = std::exchange(*given, UntakenGiven{});
        if (*stopBegun)
            return;
        Show(Box::Warning, told.watch.untakenCount == 1 ? told.alone
                                                        : "These could not be loaded:" + UntakenText(told.watch));
    };
    // Without the main thread's calls (before the start-up, after the end) nobody sees it.
    if (!MainThreadCalls::Post(show))
        m_pUntakenGiven->posted = false;
}

// While one of these lives, untaken inputs gather without a box. A null manager makes it do
// nothing.
LoadingMgr::UntakenGathering::UntakenGathering(LoadingMgr* manager) : m_manager(manager)
{
    if (m_manager)
        ++m_manager->m_pUntakenGiven->gatherings;
}

LoadingMgr::UntakenGathering::~UntakenGathering()
{
    // Gatherings may nest: of two, the inner leaves the count at 1 and shows nothing, and the
    // outer brings it to 0 and posts the box for both.
    if (!m_manager || --m_manager->m_pUntakenGiven->gatherings > 0)
        return;
    if (m_manager->m_pUntakenGiven->watch.untakenCount > 0)
        m_manager->TellUntakenGiven();
}

// PlayFirst::Keep leaves the flag as it was. A refused input is answered at once with a null song,
// on the calling thread.
void LoadingMgr::HandleFileInput_Append(const CString& given, const CString& secondText, LoadingCallback callback,
                                        PlayFirst playFirst, LoadingDoneNotice done)
{
    if (playFirst != PlayFirst::Keep)
        m_bPlayFirst = playFirst == PlayFirst::Start;
    CString path = given;
    // The order matters: TakeAddress may turn path into a local one, and that is what the format
    // check and the queue must see.
    if (TakeAddress(path) && IsSupportedInput(path)) {
        Enqueue(path, secondText, callback, nullptr, ReplaceRole::None, std::move(done));
        return;
    }
    if (callback)
        callback(nullptr, 0);
    LogUnsupported(path);
}

void LoadingMgr::HandleFileInput_AppendAndPlay(const CString& given)
{
    // PlayCallback starts the song itself. The flag is lowered even when the input is then
    // refused.
    m_bPlayFirst = false;
    CString path = given;
    if (!TakeAddress(path))
        return;
    if (IsSupportedInput(path))
        Enqueue(path, "", PlayCallback);
    else
        LogUnsupported(path);
}

// All checks come before m_replace.Begin, so a refused input leaves the list and the queued work
// alone. Each refusal answers the callback, if there is one, with a null song.
void LoadingMgr::HandleFileInput_Replace(const CString& given, const CString& secondText, LoadingCallback callback,
                                         PlayFirst playFirst, LoadingDoneNotice done)
{
    CString path = given;
    if (!TakeAddress(path) || !IsSupportedInput(path)) {
        if (callback)
            callback(nullptr, 0);
        LogUnsupported(path);
        return;
    }
    // A caller with a callback learns of the lock through it and the log; one without gets a box.
    if (!GPlaylist || !GPlaylist->HasAccess(PLAYLIST_ACCESS_WRITE)) {
        if (callback) {
            DumpContext::Log(GDumpContext, "LoadingMgr: HandleFileInput_Replace() no WriteAccess to Playlist!");
            callback(nullptr, 0);
        } else {
            Tell(Box::Warning, kLockedText);
        }
        return;
    }
    // An explicit choice can raise the flag but not lower it: a start asked for earlier survives.
    // By input, a playlist file lowers it, a single playable source raises it, and anything else
    // leaves it unchanged.
    if (playFirst != PlayFirst::ByInput)
        m_bPlayFirst = m_bPlayFirst || playFirst == PlayFirst::Start;
    else if (IsPlaylistFile(path))
        m_bPlayFirst = false;
    else if (IsStreamFile(path) || IsModuleFile(path) || IsCDTrack(path) || IsRemoteAudioUrl(path)
             || IsRadioStreamUrl(path))
        m_bPlayFirst = true;
    // This path does not go through Enqueue, so it needs the stop check of its own.
    if (m_nThreadState >= LOADING_STATE_STOPPING) {
        if (callback)
            callback(nullptr, 0);
        return;
    }
    // The playlist, and the work given before, go only once the replacement yields a song.
    m_replace.Begin(LoadingRequest{path, secondText, callback, nullptr, ReplaceRole::Root, nullptr, std::move(done)});
    ShowQueued();
}

// Names the playlist that LoadStandIn queues when a replace is cleared before its first song. A
// second call overwrites the first.
void LoadingMgr::SetStandInPlaylist(const CString& path)
{
    std::lock_guard guard(m_StandInLock);
    m_strStandInPlaylist = path;
}

void LoadingMgr::Enqueue(const CString& path, const CString& secondText, LoadingCallback callback,
                         PlaylistChain chain, ReplaceRole replace, LoadingDoneNotice done)
{
    // Nothing is loaded any more once the stop has begun.
    if (m_nThreadState >= LOADING_STATE_STOPPING) {
        if (callback)
            callback(nullptr, 0);
        return;
    }
    m_Queue.Push(LoadingRequest{path, secondText, callback, std::move(chain), replace, nullptr, std::move(done)});
    ShowQueued();
}

// Puts the requests at the front of the queue, marked with the present work. False when the stop
// has begun, after each callback was answered with a null song, or when the queue refuses them.
bool LoadingMgr::EnqueueExpansion(std::vector<LoadingRequest> requests)
{
    if (m_nThreadState >= LOADING_STATE_STOPPING) {
        for (const LoadingRequest& request : requests)
            if (request.callback)
                request.callback(nullptr, 0);
        return false;
    }
    for (LoadingRequest& request : requests)
        request.work = m_nWork;
    if (!m_Queue.PushFront(std::move(requests), m_nInHand, m_nWork))
        return false;
    ShowQueued();
    return true;
}

void LoadingMgr::ShowQueued()
{
    // At most one update waits: a hundred files queued before the main thread gets to it cost one
    // update.
    if (m_pInfoboxUpdateWaiting->exchange(true))
        return;
    // Held by a shared pointer because the posted call may be copied and UpdateWaiting may not;
    // its destructor runs when the last copy goes.
    auto waiting = std::make_shared<UpdateWaiting>(m_pInfoboxUpdateWaiting);
    MainThreadCalls::Run([waiting] { waiting->Run(); });
}

// The replace is cleared first, so that EndReadsBefore gets the generation that stands afterwards.
// After the stop has begun this does nothing, as ExitSystem clears the queue itself.
void LoadingMgr::ClearQueue()
{
    if (m_nThreadState >= LOADING_STATE_STOPPING)
        return;
    // A replace cleared before its first song leaves the list as a fruitless one does.
    const bool replaceWaited = m_replace.Clear();
    // The user stopped it: what is in is the user's list, saved as shown.
    if (GPlaylist)
        GPlaylist->EndReadsBefore(m_Queue.Generation());
    if (replaceWaited)
        LoadStandIn();
    ShowQueued();
}

void LoadingMgr::LoadStandIn()
{
    CString standIn;
    {
        std::lock_guard guard(m_StandInLock);
        std::swap(standIn, m_strStandInPlaylist);
    }
    if (!standIn.IsEmpty() && GPlaylist && GPlaylist->GetSongCount() == 0)
        Enqueue(standIn, "", nullptr);
}

void LoadingMgr::Tell(Box kind, const CString& text)
{
    // The stop flag is read when the call runs, not when it is posted, so a box still waiting as
    // the program ends goes to the log instead.
    const auto show = [stopBegun = m_pStopBegun, kind, text] {
        if (*stopBegun) {
            DumpContext::Log(GDumpContext, "LoadingMgr: not shown, the program ends: %s", text.GetString());
            return;
        }
        Show(kind, text);
    };
    MainThreadCalls::Post(show);
}

void LoadingMgr::Show(Box kind, const CString& text)
{
    switch (kind) {
    case Box::Info: GetRuntimeServices().MessageBoxInfo(text); break;
    case Box::Warning: GetPlaylistServices().MessageBox_Warning(text); break;
    case Box::Error: GetPlaylistServices().MessageBox_Error(text); break;
    }
}

DWORD LoadingMgr::GetNextSongID()
{
    static std::atomic<bool> warned{false};
    // The atomic step gives each caller its own ID, whichever thread asks. The first ID that warns
    // is 0x40000000, and the warning comes once per run.
    const int32_t id = m_nNextSongID.fetch_add(1);
    if (id > kLastSafeSongID && !warned.exchange(true))
        Tell(Box::Warning,
             "Quorix is not design yet to run infinitely.\nPlease relauch Quorix to prevent a SongID-Overflow.");
    return static_cast<DWORD>(id);
}

void LoadingMgr::ShowLoadingPlaylist(bool loading)
{
    MainThreadCalls::Run([loading] {
        PlaylistServices& services = GetPlaylistServices();
        services.PlaylistWnd_UpdateScrollbarPos();
        services.PlaylistWnd_Redraw();
        services.MainWnd_LockForRead(loading);
    });
}

// Needs ClearLoadingPlaylist to follow, or the main window stays locked for the read.
void LoadingMgr::SetLoadingPlaylist()
{
    m_bLoadingPlaylist = true;
    ShowLoadingPlaylist(true);
}

void LoadingMgr::ClearLoadingPlaylist()
{
    m_bLoadingPlaylist = false;
    ShowLoadingPlaylist(false);
}

// Lists the drives if nothing has asked for them yet. Gives a copy, or none for a number that no
// listed drive has.
std::optional<CDDriveRecord> LoadingMgr::GetCDDriveText(DWORD number) const
{
    for (const CDDriveRecord& drive : CDDrives())
        if (drive.number == number)
            return drive;
    return std::nullopt;
}
