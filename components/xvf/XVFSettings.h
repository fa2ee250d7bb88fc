#pragma once
// The visual effects' settings, read and stored by path. A path nobody
// registered reads as the store's empty default and is never written.

#include "config/ConfigStores.h"

#include <algorithm>

namespace xvf {

inline constexpr const char* kEnabledSetting = "quorix_cfg/xvf:enabled";
inline constexpr const char* kModeSetting = "quorix_cfg/xvf:mode";
inline constexpr const char* kFrameRateSetting = "quorix_cfg/xvf:frame_rate";
inline constexpr const char* kLevelMeterSetting = "quorix_cfg/xvf:level_meter";
inline constexpr const char* kVUMeterSeemlessSetting = "quorix_cfg/xvf/vu_meter:seemless";
inline constexpr const char* kVoicePrintSeemlessSetting = "quorix_cfg/xvf/voice_print:seemless";

inline bool ReadBool(const char* path) { return g_ConfigSettings.GetValue(path).GetVariant(0).GetBool(); }

inline int ReadInt(const char* path, int low, int high)
{
    return std::clamp(static_cast<int>(g_ConfigSettings.GetValue(path).GetVariant(0).GetInt()), low, high);
}

inline void StoreBool(const char* path, bool value)
{
    if (CConfigValue* setting = g_ConfigSettings.FindValue(path))
        setting->SetFirstBool(value);
}

// One wheel step of a setting within [low, high]: down by one for a
// negative delta, else up by one.
inline int WheelStep(int value, short delta, int low, int high)
{
    if (delta < 0)
        return value > low ? value - 1 : value;
    return value < high ? value + 1 : value;
}

inline void StoreInt(const char* path, int value)
{
    if (CConfigValue* setting = g_ConfigSettings.FindValue(path))
        setting->SetFirstInt(value);
}

}  // namespace xvf
