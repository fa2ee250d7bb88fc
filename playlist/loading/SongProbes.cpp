/*
 * Runs a two-queue hand-over between one taker and the worker threads. Add puts each probe in
 * m_pending, which fixes the order of taking, and in m_waiting, from which workers pick. Work
 * loads a song without holding m_lock, then stores it and sets `done` under that lock, which Take
 * waits for. What was read of repeated files sits under m_knownLock; no method holds both locks at
 * once.
 */
#include "playlist/loading/SongProbes.h"

#include <optional>

#include "runtime/Heap.h"
#include "runtime/crash/CrashContext.h"

namespace {

// Bounds the memory of a load of many files each listed once, which gains
// nothing from what is kept.
constexpr size_t kMaxKnownFiles = 16384;

}  // namespace

SongProbes::SongProbes(unsigned workers)
{
    m_workers.reserve(workers);
    for (unsigned i = 0; i < workers; ++i)
        m_workers.emplace_back([this](std::stop_token stop) { Work(stop); });
}

SongProbes::~SongProbes()
{
    for (std::jthread& worker : m_workers)
        worker.request_stop();
    m_work.notify_all();
    m_workers.clear();
}

size_t SongProbes::Pending() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_pending.size();
}

void SongProbes::Add(const std::vector<CString>& paths)
{
    if (m_workers.empty() || paths.empty())
        return;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        for (const CString& path : paths) {
            auto probe = std::make_shared<Probe>();
            probe->path = path;
            m_pending.push_back(probe);
            m_waiting.push_back(std::move(probe));
        }
    }
    // A run wakes as many workers as it keeps busy, once each: woken for every
    // path, a worker would often find it taken by one already awake, and sleep again.
    if (paths.size() >= m_workers.size())
        m_work.notify_all();
    else
        for (size_t i = 0; i < paths.size(); ++i)
            m_work.notify_one();
}

std::unique_ptr<CSong> SongProbes::Take(const CString& path, bool& loaded)
{
    std::unique_lock<std::mutex> lock(m_lock);
    // Paths A, B and C handed in and B asked for first: all three are dropped. A probe being
    // loaded lives on through its worker's share.
    if (m_pending.empty() || m_pending.front()->path != path) {
        m_pending.clear();
        m_waiting.clear();
        loaded = false;
        return nullptr;
    }
    // This share keeps the probe alive once it has left m_pending and the wait gives up the lock.
    const std::shared_ptr<Probe> probe = std::move(m_pending.front());
    m_pending.pop_front();
    m_awaited = probe.get();
    m_done.wait(lock, [&] { return probe->done; });
    m_awaited = nullptr;
    loaded = probe->loaded;
    // A song that failed to load is handed over too, with `loaded` false; null means that no probe
    // matched.
    return std::move(probe->song);
}

bool SongProbes::Load(CSong& song, const CString& path)
{
    std::optional<CSong::StreamFacts> known;
    bool again = false;
    {
        std::lock_guard<std::mutex> guard(m_knownLock);
        again = !m_listedAgain.empty() && m_listedAgain.contains(path.str());
        // The facts are copied out, since the map may be cleared by another thread while
        // LoadStream runs without the lock.
        if (const auto found = again ? m_known.find(path.str()) : m_known.end(); found != m_known.end())
            known = found->second;
    }
    std::optional<CSong::StreamFacts> read;
    const bool loaded = song.LoadStream(path, known ? &*known : nullptr, again ? &read : nullptr);
    if (loaded && read) {
        std::lock_guard<std::mutex> guard(m_knownLock);
        // Emptied before the insert, so the map never grows past the limit.
        if (m_known.size() >= kMaxKnownFiles)
            m_known.clear();
        m_known.insert_or_assign(path.str(), std::move(*read));
    }
    return loaded;
}

void SongProbes::ListedAgain(std::vector<std::string> paths)
{
    std::lock_guard<std::mutex> guard(m_knownLock);
    for (std::string& path : paths)
        m_listedAgain.insert(std::move(path));
}

void SongProbes::ReturnFreedHeaps()
{
    {
        std::lock_guard<std::mutex> guard(m_knownLock);
        m_listedAgain.clear();
        m_known.clear();
    }
    {
        std::lock_guard<std::mutex> guard(m_lock);
        // Raised under m_lock, so a worker cannot miss it between testing its condition and going
        // to sleep.
        ++m_returnRound;
    }
    m_work.notify_all();
}

void SongProbes::Work(std::stop_token stop)
{
    CrashContext_RegisterThread("LoadingProbe");
    unsigned returned = 0;
    for (;;) {
        std::shared_ptr<Probe> probe;
        {
            std::unique_lock<std::mutex> lock(m_lock);
            if (!m_work.wait(lock, stop, [&] { return !m_waiting.empty() || returned != m_returnRound; }))
                break;
            // Loading comes first: a raised round is followed only when no probe waits. Several
            // rounds raised meanwhile are followed as one.
            if (m_waiting.empty()) {
                returned = m_returnRound;
                lock.unlock();
                ReturnThreadHeapTop();
                continue;
            }
            probe = std::move(m_waiting.front());
            m_waiting.pop_front();
        }
        auto song = std::make_unique<CSong>();
        const bool loaded = Load(*song, probe->path);
        bool awaited = false;
        {
            std::lock_guard<std::mutex> guard(m_lock);
            probe->song = std::move(song);
            probe->loaded = loaded;
            probe->done = true;
            // Compared under the lock in which Take sets m_awaited: either Take already waits and
            // is woken, or it finds `done` set and does not sleep.
            awaited = m_awaited == probe.get();
        }
        if (awaited)
            m_done.notify_one();
    }
    CrashContext_UnregisterThread();
}
