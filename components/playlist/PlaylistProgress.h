#pragma once
// How far a playlist file's loading or an arrangement has come, over the
// playlist's progress records (progress, maximum, weight each).

class CPlaylist;

// Percent 0..100 of the weighted sums; 0 while there are no records or no
// record has a maximum yet.
float ComputeProgressPercent(const CPlaylist& playlist);
