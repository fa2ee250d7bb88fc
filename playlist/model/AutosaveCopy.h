#pragma once
// The autosave's copy of the playlist: each entry's record as the XPL file
// keeps it, with the read it came with and whether it heads a group. It is
// taken in runs of rows under the playlist's lock, given back between runs,
// and sealed under the lock with what the file needs besides the records
// (the rows of the playback state, the title formats, the reads not whole,
// its turn among the writes). The file is built and written from it off
// the lock (CPlaylist::WriteAutosaveCopy). Used by one thread at a time.

#include "playlist/files/XPLPlaylist.h"

#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

struct AutosaveCopy {
    struct Entry {
        size_t end;  // of its record, in the runs' records one after another
        uint32_t read;
        bool head;
    };

    explicit AutosaveCopy(const XPLPlayback& playback) : playback(playback) {}

    // Read on the main thread before the copy begins.
    XPLPlayback playback;

    // The list's counts when the first run was taken: a copy is of one
    // order of rows, and saves the changes counted then.
    bool begun = false;
    uint64_t rowChanges = 0;
    uint64_t changes = 0;
    // Each run's records apart: a buffer grown under the lock would copy
    // all the records before it, and take fresh pages, while others wait.
    std::vector<std::string> runs;
    size_t recordBytes = 0;
    std::vector<Entry> entries;

    // Filled as the copy is sealed.
    XPLHeader state;
    CString groupFormat;
    CString songFormat;
    std::unordered_set<uint32_t> openReads;
    std::unordered_set<uint32_t> standingReads;
    uint64_t turn = 0;

    void StartOver()
    {
        begun = false;
        runs.clear();
        recordBytes = 0;
        entries.clear();
    }
};
