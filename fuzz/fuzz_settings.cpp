// Any settings file goes through start-up's registration, load and clamps,
// and what the components then read of it lays out their windows without
// overflow, a bad index or an endless loop, on screens and areas of every
// size they meet.
#include "app/SettingsRegistry.h"
#include "components/osd/AlphaSplashLayout.h"
#include "components/osd/AlphaSplashSettings.h"
#include "components/xvf/SkinMgr_XVF_SpecAnalyzer.h"
#include "components/xvf/SkinMgr_XVF_VUMeter.h"
#include "components/xvf/SkinMgr_XVF_VoicePrint.h"
#include "config/ConfigTree.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace {

// Takes variant 0 of a setting as an integer. Called after ClampSettings, so the layouts below get
// values that have passed the clamps.
int Setting(CConfigTree& settings, const char* path)
{
    return settings.GetValue(path).GetVariant(0).GetInt();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    CConfigTree settings;
    // The order matters: parsing fills a tree that registration has already set up, and the clamps
    // come last so that they see whatever the input put there.
    RegisterSettings(settings);
    settings.Parse(text.c_str(), ConfigParse_Variants, true);
    ClampSettings(settings);

    const AlphaSplashConfig splash = ReadAlphaSplashConfig(settings);
    // The 1 x 1 screen leaves room for nothing, while on 7680 x 4320 the products of sizes grow
    // largest.
    for (const auto& [width, height] : {std::pair{1, 1}, std::pair{640, 480}, std::pair{7680, 4320}}) {
        ComputeAlphaSplashLayout(splash.look, width, height);
        ApplyAlphaSplashCase("some Title - of a song", splash.look.fontCase);
    }

    const float scale = settings.GetValue("quorix_cfg/xvf/voice_print:scale").GetVariant(0).GetFloat();
    const std::vector<float> values(256, 0.5f);
    voiceprint::Column(values.data(), static_cast<int>(values.size()), 200, scale);
    voiceprint::WheelScale(scale, 120);
    voiceprint::WheelScale(scale, -120);

    const int segments = Setting(settings, "quorix_cfg/xvf/spectrum_analyzer:segment_width");
    const int halt = Setting(settings, "quorix_cfg/xvf/spectrum_analyzer:halt_frames");
    const specanalyzer::Geometry geometry = specanalyzer::Layout(300, 80, segments, 2, 3);
    // The loop is bounded by the bar count the layout returned: every index stays below
    // geometry.bars, and a count of zero or less skips the body.
    for (int bar = 0; bar < geometry.bars; ++bar) {
        // A fresh state for each bar, so a fault found at one bar does not depend on those before
        // it.
        SpecAnalyzerBar state;
        specanalyzer::Rise(state, specanalyzer::TargetHeight(0.5f, bar, geometry.bars, geometry.areaHeight), 3);
        specanalyzer::Settle(state, halt, geometry.areaHeight);
        specanalyzer::SampleIndex(bar, geometry.bars, 2, 1);
    }

    const int vuSegments = Setting(settings, "quorix_cfg/xvf/vu_meter:segment_width");
    for (int column = 0; column < vumeter::HistoryLength(300); ++column) {
        vumeter::FadeWeight(column, 300, vuSegments);
        // The first argument alternates, true for column 0 and false for column 1, so one pass
        // covers both cases.
        vumeter::ColumnX(column % 2 == 0, column, 300, vuSegments, 1);
    }
    return 0;
}
