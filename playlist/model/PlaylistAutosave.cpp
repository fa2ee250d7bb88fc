#include "playlist/model/PlaylistAutosave.h"

#include "playlist/model/AutosaveCopy.h"
#include "playlist/model/Playlist.h"
#include "runtime/crash/CrashContext.h"

#include <chrono>

namespace {

constexpr const char* kSection = "PlaylistAutosave";
// How long one try for the lock waits before the stop is looked at again.
constexpr std::chrono::milliseconds kLockTry{50};
// Copies begun again because rows moved meanwhile, before the save waits
// for the next minute.
constexpr int kMostStartsOver = 3;

// One run's hold of the lock, given back on every path.
struct Turn {
    CPlaylist& playlist;
    const ULONGLONG id;
    ~Turn()
    {
        if (id != ACCESS_ID_NONE)
            playlist.ReleaseAccess(kSection, id);
    }
};

}  // namespace

void PlaylistAutosave::Request()
{
    if (!m_playlist.IsModified())
        return;
    XPLPlayback playback = XPL_PlaybackState();
    {
        std::lock_guard guard(m_lock);
        if (m_stopped || m_busy)
            return;
        m_busy = true;
        m_request = std::move(playback);
        if (!m_thread.joinable())
            m_thread = std::jthread([this](std::stop_token stop) { Work(stop); });
    }
    m_asked.notify_all();
}

bool PlaylistAutosave::IsBusy() const
{
    std::lock_guard guard(m_lock);
    return m_busy;
}

void PlaylistAutosave::Stop()
{
    std::jthread thread;
    {
        std::lock_guard guard(m_lock);
        m_stopped = true;
        m_request.reset();
        thread = std::move(m_thread);
    }
    thread.request_stop();
    if (thread.joinable())
        thread.join();
    std::lock_guard guard(m_lock);
    m_busy = false;
}

void PlaylistAutosave::Work(std::stop_token stop)
{
    CrashContext_RegisterThread("PlaylistAutosave");
    for (;;) {
        XPLPlayback playback;
        {
            std::unique_lock guard(m_lock);
            if (!m_asked.wait(guard, stop, [this] { return m_request.has_value(); }))
                return;
            playback = *std::exchange(m_request, std::nullopt);
        }
        Save(playback, stop);
        std::lock_guard guard(m_lock);
        m_busy = false;
    }
}

void PlaylistAutosave::Save(const XPLPlayback& playback, std::stop_token stop)
{
    AutosaveCopy copy{playback};
    int startsOver = 0;
    for (bool sealed = false; !sealed;) {
        if (stop.stop_requested())
            return;
        // The entries' room is made before the lock is taken: growing it
        // under the lock would copy every entry while others wait.
        const size_t rows = static_cast<size_t>(m_playlist.GetSongCount()) + kRowsPerRun;
        if (copy.entries.capacity() < rows)
            copy.entries.reserve(rows + rows / 8);
        copy.runs.reserve(rows / kRowsPerRun + 1);
        const Turn turn{m_playlist, m_playlist.TryAcquireAccessBehindOthers(kSection, kLockTry)};
        if (turn.id == ACCESS_ID_NONE)
            continue;
        const bool sameRows = m_playlist.CopyForAutosave(copy, kRowsPerRun);
        if (sameRows && m_playlist.IsCopiedWhole(copy)) {
            m_playlist.SealAutosaveCopy(copy);
            sealed = true;
        }
        if (!sameRows && ++startsOver > kMostStartsOver)
            return;
    }
    m_playlist.WriteAutosaveCopy(copy, nullptr);
}
