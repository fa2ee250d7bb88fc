/*
 * Fills the skin's colour table, m_Colors, from the loaded configuration. Two constant tables map
 * configuration blocks to runs of entries, and a shared lambda walks them, storing alpha values in
 * m_Greys at the same indexes. Between the two passes, entries 16 to 23 are derived from what the
 * first pass read, so the order of the passes matters. LoadSkinElements calls this once the skin's
 * elements have loaded without errors.
 */
#include "skin/manager/SkinMgr.h"

#include "config/ConfigBlockHandle.h"
#include "runtime/drawing/ColorUtils.h"

#include <initializer_list>

namespace {

// One block of the colour table: the keys relative to the block fill the
// entries from first on; rgba entries also give their alpha as grey level.
struct ColorBlock {
    const char* block;
    // The list merely refers to an array that lives as long as the namespace-scope table declaring
    // it; a copied entry must not outlive that table.
    std::initializer_list<const char*> keys;
    // Keys take consecutive entries, so their order is part of the table's meaning: {":left",
    // ":right"} with first 9 fills 9 and 10, and the next block may start at 11.
    int first;
    bool rgba;
};

// Covers entries 1 to 15. The selection block is listed twice because rgba holds for a whole
// entry: its left and right colours carry alpha, its frame colour does not.
const ColorBlock kPlaylistColors[] = {
    {"quorix_skin/playlist/background", {":color"}, 1, false},
    {"quorix_skin/playlist/item/text/color", {":normal", ":active", ":queued", ":highlighted"}, 2, false},
    {"quorix_skin/playlist/item/text/selected/color", {":normal", ":active", ":queued"}, 6, false},
    {"quorix_skin/playlist/item/background/highlighted/color", {":left", ":right"}, 9, true},
    {"quorix_skin/playlist/item/selection/color", {":left", ":right"}, 11, true},
    {"quorix_skin/playlist/item/selection/color", {":frame"}, 13, false},
    {"quorix_skin/playlist/item/selection/last/color", {":left", ":right"}, 14, true},
};

// Starts at 24 because 16 to 23 are computed, and runs without gaps to 99. Keys without a leading
// colon, such as "normal:color", reach one block deeper.
const ColorBlock kOtherColors[] = {
    {"quorix_skin/playlist/item/lineexpand/border", {"normal:color", "selected:color", "highlighted:color"}, 24,
     false},
    {"quorix_skin/playlist/dragtarget/color", {":left", ":middle", ":right"}, 27, true},
    {"quorix_skin/playlist/progress/color", {":full", ":empty"}, 30, false},
    {"quorix_skin/xvf/spectrum_analyzer/background", {":color"}, 32, false},
    {"quorix_skin/xvf/spectrum_analyzer/middleline", {":color"}, 33, false},
    {"quorix_skin/xvf/spectrum_analyzer/peak/color", {":current", ":history"}, 34, false},
    {"quorix_skin/xvf/oscilloscope/background", {":color"}, 36, false},
    {"quorix_skin/xvf/vu_meter/background", {":color"}, 37, false},
    {"quorix_skin/xvf/vu_meter/fade/color",
     {":solid", ":dynamic_low", ":dynamic_high", ":vertical_top", ":vertical_bottom"},
     38,
     false},
    {"quorix_skin/xvf/voice_print/notifier/color", {":text", ":outline"}, 43, false},
    {"quorix_skin/xvf/level_meter/color", {":normal", ":middle", ":high"}, 45, false},
    {"quorix_skin/infobox/text/color", {":normal", ":highlighted"}, 48, false},
    {"quorix_skin/dialog/background", {":color"}, 50, false},
    {"quorix_skin/dialog/line", {":color"}, 51, false},
    {"quorix_skin/dialog/progress/color", {":full", ":empty"}, 52, false},
    {"quorix_skin/static/text/color", {":disabled", ":normal", ":highlighted"}, 54, false},
    {"quorix_skin/static/highlighted_background/color", {":left", ":right"}, 57, false},
    {"quorix_skin/static/border/color", {":disabled", ":normal"}, 59, false},
    {"quorix_skin/checkbox/text/color", {":disabled", ":normal"}, 61, false},
    {"quorix_skin/button/solid_style/text/color", {":disabled", ":normal", ":hover", ":pressed"}, 63, false},
    {"quorix_skin/button/outline_style/background/color", {":disabled", ":normal", ":hover", ":pressed"}, 67, false},
    {"quorix_skin/button/outline_style/text/color", {":disabled", ":normal", ":hover", ":pressed"}, 71, false},
    {"quorix_skin/button/outline_style/border/color", {":disabled", ":normal", ":hover", ":pressed"}, 75, false},
    {"quorix_skin/button/bitmap_style/text/color", {":disabled", ":normal", ":hover", ":pressed"}, 79, false},
    {"quorix_skin/edit/background/color", {":disabled", ":normal", ":focused"}, 83, false},
    {"quorix_skin/edit/text/color", {":disabled", ":normal", ":focused"}, 86, false},
    {"quorix_skin/edit/border/color", {":disabled", ":normal", ":focused"}, 89, false},
    {"quorix_skin/edit/highlighted/background/color", {":normal", ":focused"}, 92, false},
    {"quorix_skin/edit/highlighted/text/color", {":normal", ":focused"}, 94, false},
    {"quorix_skin/edit/highlighted/border/color", {":normal", ":focused"}, 96, false},
    {"quorix_skin/listbox/border/color", {":disabled", ":normal"}, 98, false},
};

// The opaque colours of the playlist's gradients over its background:
// (target entry, entry blended over entry 1 by its own grey level).
constexpr int kBlendedEntries[][2] = {{22, 9}, {23, 10}, {18, 11}, {19, 12}, {20, 14}, {21, 15}};

}  // namespace

void CSkinMgr::LoadColorTable()
{
    // Takes the table by reference to its array type, since the two tables differ in length and a
    // pointer would lose the size the range loop needs.
    const auto readBlocks = [this](const auto& blocks) {
        for (const ColorBlock& entry : blocks) {
            // Must stay alive while the keys are read: they are relative and resolve against this
            // block.
            CConfigBlockHandle handle(m_SkinConfig, entry.block);
            size_t index = static_cast<size_t>(entry.first);
            for (const char* key : entry.keys) {
                const CConfigVariant& variant = m_SkinConfig.GetValue(key).GetVariant(0);
                if (entry.rgba)
                    m_Colors[index] = variant.GetColorAndAlpha(m_Greys[index]);
                else
                    m_Colors[index] = variant.GetColor();
                ++index;
            }
        }
    };

    m_Colors[0] = RGB(0x00, 0xFF, 0x00);
    readBlocks(kPlaylistColors);
    m_Colors[16] = m_Colors[1];
    m_Colors[17] = m_Colors[1];
    // Needs entry 1, the sources and their greys, so it runs after the playlist pass. For {22, 9},
    // entry 9 is laid over entry 1 with m_Greys[9] and the result goes to entry 22. A source must
    // come from an rgba block, or its grey level is not set here.
    for (const auto& [target, source] : kBlendedEntries)
        m_Colors[target] = BlendColors(m_Colors[1], m_Colors[source], m_Greys[source]);
    readBlocks(kOtherColors);
}
