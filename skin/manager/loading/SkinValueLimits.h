#pragma once
// Geometry a skin's configuration gives (offsets, widths, steps) is refused
// beyond any screen, with the loader's "invalid value" report: the window
// arithmetic on such a value would overflow.

inline constexpr int kMaxSkinCoordinate = 16384;

inline bool IsSaneSkinCoordinate(int value)
{
    return value >= -kMaxSkinCoordinate && value <= kMaxSkinCoordinate;
}
