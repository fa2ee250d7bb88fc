#pragma once
// Loads local stream files (opening the stream, reading its length and
// tags) on a few worker threads ahead of the loading thread. The loading
// thread hands in the paths of the requests that wait in the queue, in queue
// order, and takes the songs back in that order; it alone appends them and
// runs the callbacks, so the playlist and the callbacks see the queue's order.

#include "audio/Song.h"
#include "platform/mfc/Afx.h"

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class SongProbes {
public:
    // No workers: nothing is loaded ahead and Take always finds nothing.
    explicit SongProbes(unsigned workers);
    // The workers end after the song each is loading; songs not taken are freed.
    virtual ~SongProbes();

    SongProbes(const SongProbes&) = delete;
    SongProbes& operator=(const SongProbes&) = delete;

    unsigned Workers() const { return static_cast<unsigned>(m_workers.size()); }
    // How many paths are handed in and not yet taken.
    size_t Pending() const;
    // Starts loading the songs of the paths, in their order, behind those
    // handed in before.
    void Add(const std::vector<CString>& paths);
    // The song of the oldest path handed in, once loaded, when that path is
    // this one; null, with every path handed in dropped, when it is not (the
    // queue changed meanwhile). `loaded` tells whether the song loaded.
    std::unique_ptr<CSong> Take(const CString& path, bool& loaded);
    // Loads a song as a worker does. A file that a list of this load lists
    // more than once is read once: the later entries take what the first
    // read while the file keeps its size and time.
    bool Load(CSong& song, const CString& path);
    // The paths a list lists more than once, before its entries are loaded:
    // only what is read of those is kept, as a list of files each listed
    // once (a library's) would gain nothing from the rest.
    void ListedAgain(std::vector<std::string> paths);
    // Each worker, once it has no probe to load, gives the pages freed at the
    // top of its heap back to the system (see HeapBurst), and the files read
    // are forgotten: called when the loading is over.
    void ReturnFreedHeaps();

private:
    struct Probe {
        CString path;
        std::unique_ptr<CSong> song;
        bool loaded = false;
        bool done = false;
    };

    void Work(std::stop_token stop);

    mutable std::mutex m_lock;
    // Apart, so that a new path wakes one worker and a finished probe only the taker.
    std::condition_variable_any m_work;
    std::condition_variable m_done;
    // Handed in and not taken, oldest first; a worker holds its own share of
    // the probe it loads, so dropping one here needs no waiting.
    std::deque<std::shared_ptr<Probe>> m_pending;
    // Not yet picked up by a worker, oldest first.
    std::deque<std::shared_ptr<Probe>> m_waiting;
    // The probe the taker waits for, if it waits: only its end wakes the
    // taker, not every probe that ends meanwhile.
    const Probe* m_awaited = nullptr;
    // Raised by ReturnFreedHeaps; each worker follows it once.
    unsigned m_returnRound = 0;
    // What the files listed again that were loaded so far were read to be,
    // by path; forgotten whole when it would outgrow kMaxKnownFiles.
    std::mutex m_knownLock;
    std::unordered_set<std::string> m_listedAgain;
    std::unordered_map<std::string, CSong::StreamFacts> m_known;
    std::vector<std::jthread> m_workers;
};
