/*
 * Reads from the skin configuration where the playlist's progress layer is anchored, how it is
 * aligned and how far it is offset, and stores the result in m_PlaylistProgress. The anchor is
 * either the background or one of six skin layers, and such a layer must already have its status
 * set when this runs. Reading stops at the first bad value with one message, which leaves the
 * values read so far in place.
 */
#include "skin/manager/SkinMgr.h"

#include "skin/manager/loading/SkinLoadMessage.h"
#include "skin/manager/loading/SkinValueLimits.h"
#include "skin/manager/loading/SkinWords.h"

namespace {

constexpr const char* kKind = "Playlist.Progress.Layer";
constexpr const char* kAnchorKey = "quorix_skin/playlist/progress:anchor";
constexpr const char* kAlignmentKey = "quorix_skin/playlist/progress:alignment";
constexpr const char* kOffsetKey = "quorix_skin/playlist/progress:offset";

// Ties a configuration word to the layer id handed to GetLayerConfig: 0 to 2 are the underlay's
// border, client and decal, 3 to 5 the overlay's.
struct AnchorWord {
    const char* word;
    int layer;
    const char* inUse;  // the plane and kind named when the layer is off
};

constexpr AnchorWord kAnchorWords[] = {
    {"background_underlay_border", 0, "underlay/border"}, {"background_underlay_client", 1, "underlay/client"},
    {"background_underlay_decal", 2, "underlay/decal"},   {"background_overlay_border", 3, "overlay/border"},
    {"background_overlay_client", 4, "overlay/client"},   {"background_overlay_decal", 5, "overlay/decal"},
};

bool Invalid(CStringArray& errors, const char* key)
{
    AddSkinLoadMessage(errors, nullptr, "%s - Config contains invalid value: %s", kKind, key);
    return false;
}

}  // namespace

bool CSkinMgr::LoadPlaylistProgressLayer(CStringArray& errors)
{
    SkinLayerAnchor& anchor = m_PlaylistProgress;
    // Clears the previous skin's anchor; "background" relies on this, as it sets no layer pointer
    // of its own.
    anchor = SkinLayerAnchor{};

    const CConfigValue& anchorValue = m_SkinConfig.GetValue(kAnchorKey);
    const CString word = anchorValue.GetVariant(0).GetText();
    if (word.CompareNoCase("background") != 0) {
        const AnchorWord* found = nullptr;
        for (const AnchorWord& candidate : kAnchorWords) {
            if (word.CompareNoCase(candidate.word) == 0)
                found = &candidate;
        }
        if (!found)
            return Invalid(errors, kAnchorKey);
        SkinLayerConfig* layer = GetLayerConfig(found->layer);
        // Only status 1 counts as in use. Anchoring to a layer in another state is refused with
        // its own message, since the word itself is valid.
        if (layer->nStatus != 1) {
            AddSkinLoadMessage(errors, nullptr, "Playlist.Progress.Layer - Anchorlayer not in use: %s", found->inUse);
            return false;
        }
        // Points into the manager's own layer table, not at a copy, so later changes to that layer
        // show through the anchor.
        anchor.pLayer = layer;
    }
    // The two alignment words are optional, but only as a pair: with fewer than three variants
    // both are ignored and the defaults stay.
    if (anchorValue.GetVariantCount() >= 3 &&
        (!ParseSkinWord(anchorValue.GetVariant(1).GetText(), {"left", "center", "right"}, LayerAlign_Left,
                        anchor.nAnchorH) ||
         !ParseSkinWord(anchorValue.GetVariant(2).GetText(), {"top", "center", "bottom"}, LayerAlign_Top,
                        anchor.nAnchorV)))
        return Invalid(errors, kAnchorKey);

    const CConfigValue& alignment = m_SkinConfig.GetValue(kAlignmentKey);
    if (!ParseSkinWord(alignment.GetVariant(0).GetText(), {"left", "center", "right"}, LayerAlign_Left,
                       anchor.nTextH) ||
        !ParseSkinWord(alignment.GetVariant(1).GetText(), {"top", "center", "bottom"}, LayerAlign_Top,
                       anchor.nTextV))
        return Invalid(errors, kAlignmentKey);

    const CConfigValue& offset = m_SkinConfig.GetValue(kOffsetKey);
    // Stored before the range test, so an offset that is refused is still in the anchor when false
    // is returned.
    anchor.nOffsetX = offset.GetVariant(0).GetInt();
    anchor.nOffsetY = offset.GetVariant(1).GetInt();
    if (!IsSaneSkinCoordinate(anchor.nOffsetX) || !IsSaneSkinCoordinate(anchor.nOffsetY))
        return Invalid(errors, kOffsetKey);
    return true;
}
