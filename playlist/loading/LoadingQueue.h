#pragma once
// The queue of load requests between the callers of the loading manager and
// the loading thread, in arrival order. The wake event (auto-reset) is
// signalled on every push and again after a pop that leaves requests behind,
// so that no wake-up is lost; a wake-up may still find the queue empty (it
// was cleared meanwhile), which the thread takes as a spurious wake.
// Every clear begins a new generation: what the loading thread had in hand
// before it belongs to work that is over, and its expansion is refused.

#include "platform/mfc/Afx.h"
#include "runtime/locks/ScopedHandle.h"

#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include <sys/types.h>

class CSong;

// Called with (song, 0) for a song loaded and appended, with (0, 0) for a
// refusal, a failure, or the end of a playlist or folder request.
typedef void (*LoadingCallback)(CSong* song, int32_t value);

// The text of the request that runs its callback behind the entries of a
// playlist file or folder.
inline constexpr const char* PAST_EXEC_CALL_MARKER = "[PastExecCallMarker]";

// A file as the file system knows it, whatever path names it.
using FileIdentity = std::pair<dev_t, ino_t>;
// The M3U and PLS files whose expansion queued a request, outermost first:
// a playlist file already in it lists itself, directly or through others.
// Shared by every entry of one file.
using PlaylistChain = std::shared_ptr<const std::vector<FileIdentity>>;

// What a request is to a replace of the playlist, which takes effect only
// once it yields a song: none, the replacing input itself, an entry of it
// (of its playlist file or folder), or the marker behind its entries.
enum class ReplaceRole : int8_t { None, Root, Entry, Last };

// An M3U or PLS file appended by a caller, and whether it has yielded a song
// yet: shared by its entries (also those of the playlists and folders it
// lists) and the marker behind them, which tells the user when it yielded
// none. The loading thread's own.
struct PlaylistWatch {
    CString path;
    bool yielded = false;
    // Why the file could not be read, for the user; empty when it was.
    CString why;
    // The entries the player could not take, each with the reason (the
    // first kMaxNamed of them), and how many there were.
    static constexpr size_t kMaxNamed = 10;
    std::vector<CString> untaken;
    size_t untakenCount = 0;
};

// Told once a request and everything it expanded to (a folder's songs, a
// playlist file's entries and what they list in turn) are handled, or were
// dropped with the queue or at the stop: each of them holds it, and the last
// to go tells. A caller that waits for a whole folder or playlist file needs
// it, since the callback of a folder's request comes once for each song.
class LoadingDone {
public:
    explicit LoadingDone(std::function<void()> notice) : m_notice(std::move(notice)) {}
    ~LoadingDone() { m_notice(); }
    LoadingDone(const LoadingDone&) = delete;
    LoadingDone& operator=(const LoadingDone&) = delete;

private:
    std::function<void()> m_notice;
};
using LoadingDoneNotice = std::shared_ptr<LoadingDone>;

struct LoadingRequest {
    CString path;
    // The title an M3U or PLS entry gives a radio stream; empty for most requests.
    CString secondText;
    LoadingCallback callback = nullptr;
    PlaylistChain chain = nullptr;
    ReplaceRole replace = ReplaceRole::None;
    std::shared_ptr<PlaylistWatch> watch = nullptr;
    LoadingDoneNotice done = nullptr;
    // The read of a list (CPlaylist::BeginRead) that the request belongs
    // to, shared by the list's entries and its marker; 0 for none.
    uint32_t read = 0;
    // The marker whose handling ends that read whole.
    bool endsRead = false;
    // The work (an input as a caller gave it) that the request belongs to,
    // numbered in the order given; what it expands to shares it.
    uint64_t work = 0;
};

class LoadingQueue {
public:
    LoadingQueue();
    virtual ~LoadingQueue() = default;

    LoadingQueue(const LoadingQueue&) = delete;
    LoadingQueue& operator=(const LoadingQueue&) = delete;

    // A new work, behind every waiting request; its number.
    uint64_t Push(LoadingRequest request);
    // A new work ahead of every waiting request (a replace); its number.
    uint64_t PushAhead(LoadingRequest request);
    // Puts what a request of that work expands to, in its order, ahead of
    // every waiting request but those of later replaces queued ahead of
    // it, unless the queue was cleared since the generation given: false then.
    bool PushFront(std::vector<LoadingRequest> requests, uint64_t generation, uint64_t work);
    // Takes out the requests of the works given before that one (a replace
    // that took effect ends them), handed back as Clear's are.
    std::deque<LoadingRequest> DropBefore(uint64_t work);
    // Takes the head request if there is one; false on an empty queue.
    bool Pop(LoadingRequest& request, uint64_t& generation);
    // Takes every waiting request out without calling its callback, and
    // begins a new generation. The requests are handed back so that they go,
    // and their done notices are told, once the caller has let go of its own
    // locks too.
    std::deque<LoadingRequest> Clear();
    uint64_t Generation() const { return m_generation; }
    // The paths of the requests from `first` on (0 is the head), at most
    // `most`, up to the first that `take` refuses.
    std::vector<CString> PeekPaths(size_t first, size_t most, bool (*take)(const CString& path)) const;
    bool IsEmpty() const;
    int32_t Count() const;
    HANDLE WakeEvent() const { return m_wakeEvent.Get(); }
    // Set by each clear, so that the loading thread's paced sleep ends at it.
    HANDLE ClearEvent() const { return m_clearEvent.Get(); }

private:
    // A new work at the head or the tail; its number.
    uint64_t Add(LoadingRequest request, bool ahead);

    mutable std::mutex m_lock;
    std::deque<LoadingRequest> m_requests;
    // Changed only under the lock; read without it by the thread's checks.
    std::atomic<uint64_t> m_generation{0};
    uint64_t m_lastWork = 0;
    ScopedHandle m_wakeEvent;
    ScopedHandle m_clearEvent;
};
