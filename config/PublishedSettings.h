#pragma once
// The settings as the main thread last published them, readable on any thread.
//
// Only the main thread reads and writes the settings store itself (the
// options dialog rewrites values in place). What the other threads read of
// the settings (the song loaders' title formats and file-name parsing on the
// loading thread, its probes and the "PlaylistAction" and "SongInfo" tasks,
// the folder search and the state an XPL file restores on the loading
// thread, the update's error rule) they read here: a copy of the whole store,
// made at once on the main thread and never changed afterwards, so that a
// reader sees every setting of one publish whatever the main thread writes
// meanwhile. Code that runs on the main thread too (a title rebuild) reads
// here as well, so that it gives the same result on every thread.
//
// The main thread publishes once the settings file was read at the start,
// and after every change of a setting that another thread reads.

#include "platform/mfc/values/String.h"

#include <cstdint>
#include <memory>

class CConfigTree;

class PublishedSettings {
public:
    // Main thread: a copy of the settings store becomes the one readers get.
    static void Publish();
    // Any thread: the copy published last; an empty one before the first.
    static PublishedSettings Current();

    // Variant 0 of the setting; the fallback when the copy has no such setting.
    bool GetBool(const char* path, bool fallback = false) const;
    int32_t GetInt(const char* path, int32_t fallback = 0) const;
    CString GetText(const char* path) const;

private:
    explicit PublishedSettings(std::shared_ptr<const CConfigTree> tree) : m_tree(std::move(tree)) {}

    std::shared_ptr<const CConfigTree> m_tree;
};
