/*
 * Builds the equalizer page and carries its checkbox, preset list and curve over to the player and
 * the settings. Each list item holds a value, which the preset setting stores, and a record number
 * that leads to its gains in m_Presets. Choosing an entry moves the curve's marks; editing the
 * curve rewrites the custom record and selects its entry. Both paths then store the choice and
 * have the player apply its bands. The page has to be created before a curve edit is handled,
 * because that fills the front of m_Presets.
 */
#include "components/toolpool/SkinMgr_Toolpool.h"

#include "audio/AudioCore.h"
#include "components/toolpool/StoredEqualizer.h"
#include "config/ConfigStores.h"
#include "playlist/player/Player.h"
#include "skin/manager/SkinMgr.h"

namespace {

constexpr int kHeadingValue = -2;
constexpr float kNeutral = 50.0f;

void ApplyBands()
{
    if (GPlayer)
        GPlayer->ApplyEqualizerBands();
}

}  // namespace

void CSkinMgr_Toolpool::CreateEqualizerPage()
{
    CSkinScrollInterior& page = m_Interiors[Page_Equalizer];
    const int right = PageWidth() - 10;

    m_Checkbox.Create(&page, "Enabled", 10, 5, 0);
    m_Checkbox.SetSendCommand(false);
    m_Checkbox.SetCheck(g_pAudioCore && g_pAudioCore->IsEqualizerEnabled());
    int top = m_Checkbox.GetRect().bottom + 5;

    m_Dynaline.Create(&page, 10, top, right, top + kEqualizerCurveHeight, 0);
    top = m_Dynaline.GetRect().bottom + 10;

    CSkinStatic& label = m_Statics[2];
    label.Create("Preset:", 0, 10, top, right, top + 14, &page, 0, 85);
    label.SetColor(1, GSkinMgr ? GSkinMgr->GetColor(50) : 0);
    label.SetColor(0, GSkinMgr ? GSkinMgr->GetColor(55) : 0);
    top = label.GetRect().bottom + 5;

    m_Combobox.Create(&page, 10, top, right, top + 16, 10, 0);

    // The custom curve takes index 0 and built-in preset i takes index i + 1. The record numbers
    // given to the list below depend on this order.
    m_Presets.assign(1, StoredCustomCurve());
    for (const BuiltInPreset& preset : kBuiltInPresets)
        m_Presets.push_back(EqualizerPreset{false, preset.gains});

    // A record is the index in m_Presets plus one, so that 0 can mark a heading. The custom curve
    // has value -1 and record 1, and the first built-in preset has value 0 and record 2, which is
    // m_Presets[1].
    const auto add = [this](const char* text, int value, size_t record) {
        const int item = m_Combobox.AddString(text, static_cast<DWORD>(value));
        m_Combobox.SetItemData(item, static_cast<DWORD>(record));
    };
    add("Custom", kHeadingValue, 0);
    add("Custom", kEqualizerCustomValue, 1);
    add("Standard", kHeadingValue, 0);
    for (int i = 0; i < kBuiltInPresetCount; ++i)
        add(kBuiltInPresets[static_cast<size_t>(i)].name, i, static_cast<size_t>(i) + 2);

    const int selected = FindItemOfValue(g_ConfigSettings.GetValue(kEqualizerPresetSetting).GetVariant(0).GetInt());
    if (selected >= 0)
        m_Combobox.SetCurSel(selected, TRUE);
}

// Runs both handlers as if the user had just worked the controls, so the player takes over what
// the page shows.
void CSkinMgr_Toolpool::ApplyEqualizerState()
{
    Equalizer_EnableToggled();
    Equalizer_PresetChosen();
}

int CSkinMgr_Toolpool::FindItemOfValue(int value) const
{
    // Headings share a value of their own, which no setting holds.
    if (value == kHeadingValue)
        return -1;
    for (int item = 0; item < m_Combobox.GetCount(); ++item)
        if (static_cast<int>(m_Combobox.GetItemValue(item)) == value)
            return item;
    return -1;
}

const EqualizerPreset* CSkinMgr_Toolpool::RecordOf(int item) const
{
    if (item < 0 || item >= m_Combobox.GetCount())
        return nullptr;
    const DWORD record = m_Combobox.GetItemData(item);
    if (record == 0 || record > m_Presets.size())
        return nullptr;
    return &m_Presets[record - 1];
}

float CSkinMgr_Toolpool::GetEqualizerBand(int band) const
{
    if (band < 0 || band >= EqualizerPreset::kBands || !m_Dynaline.IsCreated())
        return kNeutral;
    return static_cast<float>(m_Dynaline.GetMarkPercent(band));
}

void CSkinMgr_Toolpool::Equalizer_EnableToggled()
{
    const bool enabled = m_Checkbox.GetCheck();
    m_Dynaline.SetEnabled(enabled);
    if (GPlayer)
        GPlayer->EnableEqualizer(enabled);
}

void CSkinMgr_Toolpool::Equalizer_PresetChosen()
{
    const int item = m_Combobox.GetCurSel();
    const EqualizerPreset* preset = RecordOf(item);
    // A heading or an empty selection has no record, so the curve, the setting and the player stay
    // as they are.
    if (!preset)
        return;
    // A mark is neutral minus gain: a gain of 20 puts the mark at 30, and Equalizer_CurveEdited
    // turns 30 back into 20.
    for (int band = 0; band < EqualizerPreset::kBands; ++band)
        m_Dynaline.SetMarkPercent(band, kNeutral - preset->gains[static_cast<size_t>(band)]);
    m_Dynaline.SetText(m_Combobox.GetLBText(item));
    g_ConfigSettings.GetValue(kEqualizerPresetSetting).SetFirstInt(static_cast<int32_t>(m_Combobox.GetItemValue(item)));
    ApplyBands();
}

void CSkinMgr_Toolpool::Equalizer_CurveEdited()
{
    // The record is updated along with the setting, so picking the custom entry later brings back
    // this edit without reading the settings again.
    EqualizerPreset& custom = m_Presets.front();
    CConfigValue& stored = g_ConfigSettings.GetValue(kEqualizerCustomSetting);
    for (int band = 0; band < EqualizerPreset::kBands; ++band) {
        const float gain = (static_cast<float>(m_Dynaline.GetMarkPercent(band)) - kNeutral) * -1.0f;
        custom.gains[static_cast<size_t>(band)] = gain;
        stored.GetVariant(band).SetFloat(gain);
    }
    const int item = FindItemOfValue(kEqualizerCustomValue);
    m_Dynaline.SetText(m_Combobox.GetLBText(item));
    m_Combobox.SetCurSel(item, FALSE);
    g_ConfigSettings.GetValue(kEqualizerPresetSetting).SetFirstInt(kEqualizerCustomValue);
    ApplyBands();
}
