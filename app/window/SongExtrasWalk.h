#pragma once
// The minute's walk that gives the songs' texts their spare room back
// (CSong::FreeExtra). It walks only a list changed since its last walk, and
// a run of rows at a time on the main thread, each run under the playlist's
// lock with the main loop's messages between runs: a walk of every song at
// once held the window still for a large list. Main thread only.

#include <cstdint>

namespace SongExtrasWalk {

// Begins a walk unless one is under way or the list is as walked last.
void Start();

}  // namespace SongExtrasWalk
