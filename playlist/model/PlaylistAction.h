#pragma once
// The background playlist action: the body of the task "PlaylistAction",
// which arranges the whole list or re-reads songs, as the playlist's arrange
// state asks. It stops through the playlist's cancel flag or the end of the
// program, and on every way out gives back the access flags and the arrange
// state; a cancelled arrange leaves the list as it was.

#include <atomic>
#include <vector>

#include "runtime/tasks/Task.h"

class CPlaylist;

// The task body; acts on the program's playlist (GPlaylist). Arguments ignored.
void CALLBACK VirtualTask_PlaylistAction(HWND, UINT, UINT_PTR, DWORD);

class CPlaylistAction {
public:
    static void Run(CPlaylist& playlist);
    // The program ends: the action running and any later one stop at their
    // next step, as if cancelled. For any thread, also one that may not
    // reach the playlist (the end's signal watcher); never waits.
    static void StopForEnd();

    // One song of an arrange with the texts it is ordered by.
    struct Item;

private:
    static bool Stopping(const CPlaylist& playlist);
    static void Arrange(CPlaylist& playlist);
    // False when cancelled before the new order was put in place.
    static bool ArrangeLocked(CPlaylist& playlist, int32_t key, ULONGLONG accessId);
    // The songs with their texts; false when cancelled. Record: the group-table progress record.
    static bool CollectItems(CPlaylist& playlist, int32_t key, int32_t record, std::vector<Item>& items);
    static void Order(CPlaylist& playlist, int32_t key, std::vector<Item>& items);
    static void PutInPlace(CPlaylist& playlist, bool grouping, int32_t record, const std::vector<Item>& items,
                           ULONGLONG accessId);
    static void Update(CPlaylist& playlist);

    static std::atomic<bool> s_ending;
};
