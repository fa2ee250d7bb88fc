#pragma once
// The equalizer as the settings keep it: the user's custom curve and the
// chosen entry. The toolpool builds its page from it; until the window is
// made (on its first show) the player's bands come from here, as the marks
// that the window's curve would show.

#include "components/toolpool/EqualizerPresets.h"

inline constexpr const char* kEqualizerCustomSetting = "quorix_cfg/toolpool/equalizer:custom";
inline constexpr const char* kEqualizerPresetSetting = "quorix_cfg/toolpool/equalizer:preset";
// The preset setting's value of the custom curve.
inline constexpr int kEqualizerCustomValue = -1;
// The curve's height in pixels; its marks sit on whole pixels of it.
inline constexpr int kEqualizerCurveHeight = 100;

// The custom curve as stored, each gain read back as a whole number
// (truncated toward zero).
EqualizerPreset StoredCustomCurve();

// Band i's mark (percent of the curve's height, 50 neutral) for the stored
// choice; with a stored value that names no entry, where the curve's marks
// rest; 50 for any other index.
float StoredEqualizerBand(int band);
