#pragma once
// The XPL playlist file and the program's playlist: loading a file of any
// version into the playlist (restoring the playback state when the playlist
// was empty), converting an older file to the current version, and saving.

#include "platform/mfc/Afx.h"
#include "playlist/files/XPLHeader.h"

#include <functional>
#include <vector>

class CSong;

// The file the playlist is kept in between sessions.
CString XPL_AutosavePath();

// Whether the path names the autosave file, by whatever name.
bool XPL_IsAutosaveFile(const CString& path);

// What the loader asks of a load into the playlist.
struct XPLApply {
    // Runs once the file was read whole and sound, before its first entry
    // goes into the playlist; gives the read (CPlaylist::BeginRead) that
    // the entries are marked with.
    std::function<uint32_t()> begin;
    // The load was cut short (the end, a clear of the loading queue): no
    // further entry goes in.
    std::function<bool()> cut;
};

// Called on the loading thread. False without a message when the file cannot
// be opened; any other failure shows its message box. Entries appended
// before a failure stay. The autosave file, when it is there but cannot be
// opened or read whole, is moved aside before anything can be saved over it,
// and its box says so and why.
bool XPL_LoadPlaylist(const CString& path, const XPLApply& apply = {});

// The playback state of the whole list, for a save of all its entries.
// Under the playlist's lock, on the main thread.
XPLHeader XPL_PlaylistState();
// The same in two parts, for a save that copies the list after the main
// thread has read the player: the songs the state names and the player's
// own state, read on the main thread; and the rows those songs and the
// selection stand at, read under the playlist's lock on any thread.
struct XPLPlayback {
    XPLHeader header;  // with no rows
    DWORD playedSongID = 0;
    DWORD playAsNextSongID = 0;
};
XPLPlayback XPL_PlaybackState();
XPLHeader XPL_StateAtRows(const XPLPlayback& playback);
// The state of a part of the list (an export): nothing plays, nothing is
// selected, no grouping. The whole list's indices would point at other entries.
XPLHeader XPL_PartState();

// Replaces the file whole through path + ".temp"; on failure the old file
// stays, and the error box tells, or when quiet the program log; error (when
// given) receives the system's error.
bool XPL_SavePlaylist(const CString& path, const std::vector<CSong*>& entries, const XPLHeader& state, bool quiet,
                      int* error = nullptr);
// The same for a file built already (XPL_BuildImage).
bool XPL_SaveImage(const CString& path, const std::string& image, bool quiet, int* error = nullptr);
