/*
 * Turns a layer id into its names, its kind and the place of its keys and files by arithmetic on
 * one table. The quotient id / 3 picks the plane and area and the remainder id % 3 the kind, so
 * the order of the groups fixes what an id means. The range check comes before the tables are
 * indexed.
 */
#include "skin/manager/layers/SkinLayerIds.h"

namespace {

struct LayerGroup {
    const char* planeName;
    const char* areaName;
    LayerSource source;
};

// One group of three layers (border, client, decal) per plane and area.
constexpr LayerGroup kGroups[kSkinLayerCount / 3] = {
    {"Underlay", "Playlist", {"underlay", "playlist", "playlist", nullptr}},
    {"Overlay", "Playlist", {"overlay", "playlist", "playlist", nullptr}},
    {"Underlay", "Dialog", {"underlay", "dialog", "dialog", nullptr}},
    {"Underlay", "XVF.SpecAnalyzer", {"underlay", "xvf/spectrum_analyzer", "xvf_specanalyzer", nullptr}},
    {"Overlay", "XVF.SpecAnalyzer", {"overlay", "xvf/spectrum_analyzer", "xvf_specanalyzer", nullptr}},
    {"Underlay", "XVF.Oscilloscope", {"underlay", "xvf/oscilloscope", "xvf_oscilloscope", nullptr}},
    {"Overlay", "XVF.Oscilloscope", {"overlay", "xvf/oscilloscope", "xvf_oscilloscope", nullptr}},
    {"Underlay", "XVF.VUMeter", {"underlay", "xvf/vu_meter", "xvf_vumeter", nullptr}},
    {"Overlay", "XVF.VUMeter", {"overlay", "xvf/vu_meter", "xvf_vumeter", nullptr}},
    {"Overlay", "XVF.VoicePrint", {"overlay", "xvf/voice_print", "xvf_voiceprint", nullptr}},
};

// The order must follow LayerKind, because GetLayerKindOf returns the same remainder that indexes
// these words.
constexpr const char* kKindNames[] = {"Border", "Client", "Decal"};
constexpr const char* kKindWords[] = {"border", "client", "decal"};

constexpr const char* kPartSuffixes[kLayerPartCount] = {
    ":Top.Left",    ":Top.Middle", ":Top.Right",     ":Middle.Left",
    ":Middle.Right", ":Bottom.Left", ":Bottom.Middle", ":Bottom.Right",
};


}  // namespace

bool IsLayerId(int id)
{
    return id >= 0 && id < kSkinLayerCount;
}

BYTE GetLayerKindOf(int id)
{
    return IsLayerId(id) ? static_cast<BYTE>(id % 3) : static_cast<BYTE>(LayerKind_Unset);
}

// Id 16, for example, gives group 16 / 3 = 5 and kind 16 % 3 = 1, hence
// "Underlay.XVF.Oscilloscope.Client".
CString GetLayerName(int id, CString* plane, CString* area, CString* kind)
{
    const bool known = IsLayerId(id);
    const CString planeWord = known ? kGroups[id / 3].planeName : "Unknown";
    const CString areaWord = known ? kGroups[id / 3].areaName : "Unknown";
    const CString kindWord = known ? kKindNames[id % 3] : "Unknown";
    if (plane)
        *plane = planeWord;
    if (area)
        *area = areaWord;
    if (kind)
        *kind = kindWord;
    return planeWord + "." + areaWord + "." + kindWord;
}

bool GetLayerSource(int id, LayerSource& source)
{
    if (!IsLayerId(id))
        return false;
    source = kGroups[id / 3].source;
    // The table leaves this field null since its three layers share one group; the word goes into
    // the caller's copy.
    source.kind = kKindWords[id % 3];
    return true;
}

const char* GetLayerPartSuffix(int part)
{
    return part >= 0 && part < kLayerPartCount ? kPartSuffixes[part] : "";
}
