#pragma once
// The equalizer's curves: the user's own and the built-in presets. Gains are
// in steps of 0.3 dB, band 0 (80 Hz) first; the curve shows gain g at the
// height 50 - g percent, and the player plays height m as (50 - m) x 0.3 dB.

#include <array>

struct EqualizerPreset {
    static constexpr int kBands = 10;

    bool custom = false;
    std::array<float, kBands> gains{};
};

struct BuiltInPreset {
    const char* name;
    std::array<float, EqualizerPreset::kBands> gains;
};

inline constexpr int kBuiltInPresetCount = 18;
// Value i of the preset setting is entry i; -1 is the custom curve.
extern const std::array<BuiltInPreset, kBuiltInPresetCount> kBuiltInPresets;
