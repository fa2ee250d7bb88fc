/*
 * Reads the custom curve and the chosen preset from the settings and works out the mark a band
 * would have, without needing the page's controls.
 */
#include "components/toolpool/StoredEqualizer.h"

#include "config/ConfigStores.h"
#include "skin/controls/controls/SkinDynaline.h"

EqualizerPreset StoredCustomCurve()
{
    const CConfigValue& stored = g_ConfigSettings.GetValue(kEqualizerCustomSetting);
    EqualizerPreset custom;
    custom.custom = true;
    for (int band = 0; band < EqualizerPreset::kBands; ++band)
        custom.gains[static_cast<size_t>(band)] = static_cast<float>(stored.GetVariant(band).GetInt());
    return custom;
}

float StoredEqualizerBand(int band)
{
    if (band < 0 || band >= EqualizerPreset::kBands)
        return 50.0f;
    const int value = g_ConfigSettings.GetValue(kEqualizerPresetSetting).GetVariant(0).GetInt();
    std::array<float, EqualizerPreset::kBands> gains{};
    if (value == kEqualizerCustomValue)
        gains = StoredCustomCurve().gains;
    else if (value >= 0 && value < kBuiltInPresetCount)
        gains = kBuiltInPresets[static_cast<size_t>(value)].gains;
    else
        return static_cast<float>(CSkinDynaline::RestingPercent(band, kEqualizerCurveHeight));
    // The gain is turned round as on the page, so 20 asks for 50 - 20 = 30. KeptPercent then
    // yields the mark that a curve of this height would hold.
    return static_cast<float>(CSkinDynaline::KeptPercent(50.0f - gains[static_cast<size_t>(band)], kEqualizerCurveHeight));
}
