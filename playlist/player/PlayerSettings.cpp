/*
 * Reads and writes typed settings in g_ConfigSettings by path; a read whose entry is absent or
 * holds no variants takes its default, and a write asks GetOrAddValue for the entry and then sets
 * its first value.
 */
#include "playlist/player/PlayerSettings.h"

#include "config/ConfigKind.h"
#include "config/ConfigStores.h"

#include <algorithm>

namespace {

const CConfigVariant* FindSetting(const char* path)
{
    const CConfigValue* value = g_ConfigSettings.FindValue(path);
    return value && value->GetVariantCount() > 0 ? &value->GetVariant(0) : nullptr;
}

}  // namespace

bool ReadSettingBool(const char* path, bool fallback)
{
    const CConfigVariant* variant = FindSetting(path);
    return variant ? variant->GetBool() : fallback;
}

int32_t ReadSettingInt(const char* path, int32_t fallback, int32_t low, int32_t high)
{
    const CConfigVariant* variant = FindSetting(path);
    // The clamp covers the fallback as well as the stored value: fallback 0 with the range 1 to 10
    // reads as 1. std::clamp requires low not to exceed high.
    return std::clamp(variant ? variant->GetInt() : fallback, low, high);
}

void WriteSettingBool(const char* path, bool value)
{
    g_ConfigSettings.GetOrAddValue(path, ConfigKind_Bool, 1, 1).SetFirstBool(value);
}

void WriteSettingInt(const char* path, int32_t value)
{
    g_ConfigSettings.GetOrAddValue(path, ConfigKind_Int, 1, 1).SetFirstInt(value);
}

CString ReadSettingString(const char* path)
{
    const CConfigVariant* variant = FindSetting(path);
    return variant ? variant->GetCString() : CString();
}

void WriteSettingString(const char* path, const CString& value)
{
    g_ConfigSettings.GetOrAddValue(path, ConfigKind_String, 1, 1).SetFirstString(value.GetString());
}
