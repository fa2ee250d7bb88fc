/*
 * Splits title formats into one text per nesting depth and caches the results for all threads. A
 * lookup strips the markers from the format, searches under the read lock and, on a miss, splits
 * without a lock and inserts under the write lock. Entries are shared and constant, so one that a
 * caller holds outlives the clearing of the cache.
 */
#include "audio/titles/Format2Layer.h"

#include <string>
#include <string_view>
#include <unordered_map>

#include "audio/titles/TitleFormat.h"
#include "runtime/log/DumpContext.h"
#include "runtime/locks/ReadLockGuard.h"
#include "runtime/locks/ReadWriteLock.h"
#include "runtime/locks/WriteLockGuard.h"

namespace {

// Together with std::equal_to<>, this lets the map be searched with a string_view, without
// building a std::string for each lookup.
struct StringHash {
    using is_transparent = void;
    size_t operator()(std::string_view text) const noexcept { return std::hash<std::string_view>()(text); }
};

using EntryPtr = std::shared_ptr<const Format2LayerEntry>;

struct Format2LayerCache {
    CReadWriteLock lock;
    std::unordered_map<std::string, EntryPtr, StringHash, std::equal_to<>> entries;
};

Format2LayerCache& Cache()
{
    // Built on the first call; the language makes that safe when several threads arrive at once.
    static Format2LayerCache cache;
    return cache;
}

EntryPtr FindEntry(Format2LayerCache& cache, const CString& format)
{
    CReadLockGuard guard(cache.lock);
    const auto it = cache.entries.find(std::string_view(format.str()));
    // The shared pointer is copied while the lock is held, so the entry survives a clearing right
    // after.
    return it == cache.entries.end() ? nullptr : it->second;
}

EntryPtr SplitFormat(const CString& format)
{
    auto entry = std::make_shared<Format2LayerEntry>();
    entry->format = format;

    std::vector<int> depths;
    TitleFormat_Depths(format, depths);
    int maxDepth = 0;
    for (const int depth : depths)
        maxDepth = std::max(maxDepth, depth);
    entry->maxDepth = maxDepth;

    // One layer for each depth from 0 to maxDepth; an empty format still gets a single empty
    // layer.
    std::vector<std::string> layers(static_cast<size_t>(maxDepth) + 1);
    int previous = 0;
    for (size_t i = 0; i < depths.size(); ++i) {
        // A format whose depth falls below 0 fails the syntax check; should one
        // get here anyway, its characters stay on the outermost layer.
        const int depth = std::max(depths[i], 0);
        // The mark goes to the layer being left. For "abcd" with depths 0, 1, 1, 0, layer 0
        // becomes a, insert mark, d, and layer 1 becomes bc, end mark.
        if (previous < depth)
            layers[static_cast<size_t>(previous)] += TITLEFORMAT_MARK_INSERT;
        else if (previous > depth)
            layers[static_cast<size_t>(previous)] += TITLEFORMAT_MARK_END;
        layers[static_cast<size_t>(depth)] += format.str()[i];
        previous = depth;
    }
    entry->layers.reserve(layers.size());
    for (std::string& layer : layers)
        entry->layers.emplace_back(std::move(layer));
    return entry;
}

}  // namespace

std::shared_ptr<const Format2LayerEntry> Format2Layer_Lookup(const CString& format)
{
    // The stripped text is both the key and what gets split, so formats that differ only in what
    // is stripped share an entry.
    const CString key = TitleFormat_StripMarkers(format);
    Format2LayerCache& cache = Cache();
    if (EntryPtr entry = FindEntry(cache, key))
        return entry;

    EntryPtr entry = SplitFormat(key);
    bool added = false;
    {
        CWriteLockGuard guard(cache.lock);
        // Another thread may have split the same format meanwhile: all callers get one entry.
        const auto [it, inserted] = cache.entries.emplace(key.str(), std::move(entry));
        // Needed in both cases: the pointer was moved into the call, and the map may have kept
        // another thread's entry.
        entry = it->second;
        added = inserted;
    }
    // Logged after the lock is released, and only by the thread whose entry went in.
    if (added)
        DumpContext::Log(GDumpContext, "F2L: Requested Format2Layer not found: %s", key.GetString());
    return entry;
}

void Format2Layer_FreeCache()
{
    Format2LayerCache& cache = Cache();
    CWriteLockGuard guard(cache.lock);
    cache.entries.clear();
}
