/*
 * Loads one background layer of a skin: its settings from the configuration and its pictures from
 * the program's resources or the skin's folder. Border layers are cut into parts along a
 * colour-coded map and checked for shape and overlap; other layers keep one whole image plus
 * alignment and offset. Both paths meet at the grow mode, and the layer is marked active at the
 * very end. Problems are gathered as messages in the caller's error list.
 */
#include "skin/manager/SkinMgr.h"

#include "runtime/text/Conversions.h"
#include "skin/controls/images/Bitmap_Skin_Map.h"
#include "skin/manager/layers/SkinLayerIds.h"
#include "skin/manager/loading/SkinImageFiles.h"
#include "skin/manager/loading/SkinLoadMessage.h"
#include "skin/manager/loading/SkinMapColors.h"
#include "skin/manager/loading/SkinValueLimits.h"
#include "skin/manager/loading/SkinWords.h"

namespace {

constexpr int kNoResource = -1;
constexpr const char* kInvalidValue = "%s - Config contains invalid value: %s";

// The built-in skin's layer images by layer id; every other one has none.
int BuiltInLayerResource(int id)
{
    switch (id) {
    case 2: return 827;
    case 16: return 826;
    case 20: return 855;
    case 23: return 854;
    default: return kNoResource;
    }
}

// Gives the path without a value name; callers append ":status", ":offset" and the like.
CString BaseKey(const LayerSource& source, const char* kind)
{
    return CString("quorix_skin/") + source.keyPath + "/background/" + source.plane + "/" + kind;
}

CString FileName(const LayerSource& source, const char* kind)
{
    return CString(source.plane) + "_" + source.fileWord + "_" + kind;
}

// A built-in layer without a resource leaves the image untouched and adds no message. For a skin
// folder the ".*" leaves the picture format open, so file carries no extension.
void LoadImage(CBitmap_Skin& image, bool builtIn, int resource, const CString& folder, const CString& file,
               CStringArray& errors)
{
    if (builtIn) {
        if (resource != kNoResource)
            image.LoadResource(static_cast<UINT>(resource), file, 0);
        return;
    }
    image.LoadFile(folder + "/" + file + ".*", &errors, file, 0);
}

bool IsEmptyBox(const RECT& box)
{
    // Right and bottom are exclusive: left 10 and right 10 is a width of zero, left 10 and right
    // 11 is one pixel.
    return box.right <= box.left || box.bottom <= box.top;
}

}  // namespace

// Pairs each resource with the same file name LoadLayer passes for it; a change to the naming in
// one place has to be made in the other.
std::vector<BuiltInSkinFile> BuiltInLayerImageFiles()
{
    std::vector<BuiltInSkinFile> files;
    for (int id = 0; id < kSkinLayerCount; ++id) {
        LayerSource source{};
        const int resource = BuiltInLayerResource(id);
        if (resource != kNoResource && GetLayerSource(id, source))
            files.push_back({static_cast<UINT>(resource), FileName(source, source.kind)});
    }
    return files;
}

// Expects an empty error list, since messages already in it would end a border load early. True
// also covers a disabled layer, and the list has to be read along with the result, because some
// loading steps add messages without returning.
bool CSkinMgr::LoadLayer(int id, bool builtIn, const CString& folder, CStringArray& errors)
{
    SkinLayerConfig* config = GetLayerConfig(id);
    LayerSource source{};
    if (!config || !GetLayerSource(id, source))
        return false;
    config->Reset(id);
    config->nKind = GetLayerKindOf(id);
    const CString name = GetLayerName(id);
    const CString base = BaseKey(source, source.kind);
    const CString borderBase = BaseKey(source, "border");
    const CString borderMapFile = FileName(source, "border_map");
    // Asks the configuration, not the border layer itself, so the answer does not depend on which
    // layer is loaded first. It is set even if the client layer turns out to be disabled.
    if (config->nKind == LayerKind_Client &&
        CString(m_SkinConfig.GetValue(borderBase + ":status").GetVariant(0).GetText()).CompareNoCase("enabled") == 0)
        config->bInsideBorder = 1;

    const CString status = m_SkinConfig.GetValue(base + ":status").GetVariant(0).GetText();
    // Being switched off is a valid choice, so this succeeds without pictures and without setting
    // nStatus.
    if (status.CompareNoCase("disabled") == 0)
        return true;
    if (status.CompareNoCase("enabled") != 0) {
        AddSkinLoadMessage(errors, nullptr, kInvalidValue, "Layer", (base + ":status").GetString());
        return false;
    }

    const CString clientColor = ColorToHtml(GetMapColor(MapColor_LayerClient));
    // Finds the box of the client colour in a map, telling a failed search from one that yields an
    // empty box. Later steps compute metrics from this box and rely on it having an area.
    const auto findClient = [&](CBitmap_Skin_Map& map, RECT& client) {
        if (!map.GetColorBox(GetMapColor(MapColor_LayerClient), client, nullptr)) {
            AddSkinLoadMessage(errors, &map, "Layer - Regioncreation failed: Clientarea of %s (%s)", name.GetString(),
                               clientColor.GetString());
            return false;
        }
        if (IsEmptyBox(client)) {
            AddSkinLoadMessage(errors, &map, "Layer - Clientarea is missing: %s (%s)", name.GetString(),
                               clientColor.GetString());
            return false;
        }
        return true;
    };

    if (config->nKind == LayerKind_Border) {
        CBitmap_Skin_Plain image;
        image.SetOriginTag("Source");
        CBitmap_Skin_Map map;
        LoadImage(image, builtIn, BuiltInLayerResource(id), folder, FileName(source, source.kind), errors);
        LoadImage(map, builtIn, kNoResource, folder, borderMapFile, errors);
        // Tested after both loads, so that one attempt reports problems with image and map
        // together.
        if (!errors.IsEmpty())
            return false;
        // The map assigns image pixels to parts by position, which works only with equal
        // dimensions.
        if (!image.IsSameSize(map)) {
            AddSkinLoadMessage(errors, &map, "Layer - Skin and map have unequal size: %s [%s]", name.GetString(),
                               image.GetSourceDescription().GetString());
            return false;
        }
        RECT client{};
        if (!findClient(map, client))
            return false;
        for (int part = 0; part < kLayerPartCount; ++part)
            LoadLayerPart(id, part, image, map, name + GetLayerPartSuffix(part), errors);
        if (!errors.IsEmpty())
            return false;
        constexpr int kMiddles[] = {LayerPart_TopMiddle, LayerPart_MiddleLeft, LayerPart_MiddleRight,
                                    LayerPart_BottomMiddle};
        // Only the four edge pieces must be rectangles and are tested against the client area;
        // corners may have other shapes. The overlap tests wait until the shapes have passed.
        for (int part : kMiddles)
            CheckLayerRectangular(id, part, name + GetLayerPartSuffix(part), errors);
        if (!errors.IsEmpty())
            return false;
        for (int part : kMiddles)
            CheckLayerClientIntersection(id, part, name + GetLayerPartSuffix(part), client, errors);
        for (int a = 0; a < kLayerPartCount; ++a) {
            // Starting at a + 1 visits each pair once and never compares a part with itself: three
            // parts would give 0-1, 0-2 and 1-2.
            for (int b = a + 1; b < kLayerPartCount; ++b)
                CheckLayerIntersection(id, a, b, name + GetLayerPartSuffix(a), name + GetLayerPartSuffix(b), errors);
        }
        if (!errors.IsEmpty())
            return false;
        ComputeMetricBlock(config->metrics, client, image.GetWidth(), image.GetHeight());
    } else {
        // A client layer within a border takes its metrics from the border's map. The map is
        // loaded again here because the border's own load keeps it in a local variable.
        if (config->nKind == LayerKind_Client && config->bInsideBorder) {
            CBitmap_Skin_Map map;
            map.SetOriginTag(name + "[+Border]");
            LoadImage(map, builtIn, kNoResource, folder, borderMapFile, errors);
            if (!errors.IsEmpty())
                return false;
            RECT client{};
            if (!findClient(map, client))
                return false;
            ComputeMetricBlock(config->metrics, client, map.GetWidth(), map.GetHeight());
        }
        // These layers are not cut up: part 0 holds the whole image.
        SkinLayerPart* part = GetLayerPart(id, 0, true);
        LoadImage(part->image, builtIn, BuiltInLayerResource(id), folder, FileName(source, source.kind), errors);

        const CConfigValue& alignment = m_SkinConfig.GetValue(base + ":alignment");
        // Variant 0 is horizontal and variant 1 vertical, here as well as for offset and growmode.
        // The value passed after the words belongs to the first of them.
        if (!ParseSkinWord(alignment.GetVariant(0).GetText(), {"left", "center", "right"}, LayerAlign_Left,
                           config->nAlignH) ||
            !ParseSkinWord(alignment.GetVariant(1).GetText(), {"top", "center", "bottom"}, LayerAlign_Top,
                           config->nAlignV)) {
            AddSkinLoadMessage(errors, nullptr, kInvalidValue, "Layer", (base + "|Alignment").GetString());
            return false;
        }
        const CConfigValue& offset = m_SkinConfig.GetValue(base + ":offset");
        config->nOffsetX = offset.GetVariant(0).GetInt();
        config->nOffsetY = offset.GetVariant(1).GetInt();
        if (!IsSaneSkinCoordinate(config->nOffsetX) || !IsSaneSkinCoordinate(config->nOffsetY)) {
            AddSkinLoadMessage(errors, nullptr, kInvalidValue, "Layer", (base + "|Offset").GetString());
            return false;
        }
    }

    // "none" leaves gaps only a decal may have.
    const CConfigValue& growmode = m_SkinConfig.GetValue(base + ":growmode");
    // The starting value has to move with the word list: without "none" the list begins at
    // "repeat", so counting must begin at LayerGrow_Repeat.
    const BYTE first = config->nKind == LayerKind_Decal ? LayerGrow_None : LayerGrow_Repeat;
    const std::initializer_list<const char*> decalWords = {"none", "repeat", "stretch"};
    const std::initializer_list<const char*> otherWords = {"repeat", "stretch"};
    // Both lists are named variables because a braced list cannot be an operand of the conditional
    // operator.
    const auto& words = config->nKind == LayerKind_Decal ? decalWords : otherWords;
    if (!ParseSkinWord(growmode.GetVariant(0).GetText(), words, first, config->nGrowH) ||
        !ParseSkinWord(growmode.GetVariant(1).GetText(), words, first, config->nGrowV)) {
        AddSkinLoadMessage(errors, nullptr, kInvalidValue, "Layer", (base + "|Growmode").GetString());
        return false;
    }
    // Set last, so a layer that failed any step above is never marked active by this call.
    config->nStatus = 1;
    return true;
}
