/*
 * Builds the volume and seek bars of a skinned window from the control map, the bar's images and
 * the skin configuration. LoadSkin_Progbar finds the bar's box in the map, lets a BarLoader read
 * images and settings into the new bar, and then ties the bar to the panel around it. The bar
 * joins the window record only after these steps succeed, so a failed load leaves just its
 * messages there. The resource and file lists at the top draw on the same bar table, which is
 * indexed by bar id.
 */
#include "skin/manager/SkinMgr.h"

#include "platform/win32/Gdi.h"
#include "platform/win32/gdi/GdiRect.h"
#include "runtime/text/Conversions.h"
#include "runtime/drawing/RectUtils.h"
#include "skin/controls/images/Bitmap_Skin_Map.h"
#include "skin/manager/loading/SkinImageFiles.h"
#include "skin/manager/loading/SkinLoadMessage.h"
#include "skin/manager/loading/SkinMapColors.h"
#include "skin/manager/elements/SkinProgbar.h"
#include "skin/manager/loading/SkinWords.h"

#include <iterator>
#include <memory>

namespace {

// Marks an image that the built-in skin does not have; LoadImage then leaves the bitmap as it is.
constexpr int kNoResource = -1;

// The word serves twice: it is part of the file names ("main_seek_map_value") and the last part of
// the configuration keys.
struct BarInfo {
    const char* word;
    int image;
    int valuemap;
    int overlay;
};

// The built-in skin's images of each bar by resource number.
constexpr BarInfo kBars[] = {
    {"volume", 714, 715, 716},
    {"seek", 717, 718, 719},
};

// The file base name of one of a bar's images ("main_volume_overlay").
CString BarFileName(const BarInfo& bar, const char* suffix)
{
    return CString("main_") + bar.word + suffix;
}

}  // namespace

std::vector<UINT> BuiltInBarResources()
{
    std::vector<UINT> resources;
    // Image, value map, overlay for volume and then for seek: 714 to 719 in order.
    for (const BarInfo& bar : kBars)
        for (const int resource : {bar.image, bar.valuemap, bar.overlay})
            resources.push_back(static_cast<UINT>(resource));
    return resources;
}

std::vector<BuiltInSkinFile> BuiltInBarImageFiles()
{
    std::vector<BuiltInSkinFile> files;
    for (const BarInfo& bar : kBars) {
        files.push_back({static_cast<UINT>(bar.image), BarFileName(bar, "")});
        files.push_back({static_cast<UINT>(bar.valuemap), BarFileName(bar, "_map_value")});
        files.push_back({static_cast<UINT>(bar.overlay), BarFileName(bar, "_overlay")});
    }
    return files;
}

namespace {

// Works for a single Load call. It keeps references to the name, the folder and the bar, so it
// must not outlive them, and the bar's nId must be set beforehand because the constructor uses it
// to pick the table row.
class BarLoader {
public:
    BarLoader(CSkinMgr& manager, SkinnedWindowRecord& record, SkinProgbar& bar, const CString& name, bool builtIn,
              const CString& folder)
        : m_manager(manager), m_record(record), m_bar(bar), m_name(name), m_builtIn(builtIn), m_folder(folder),
          m_info(kBars[bar.nId])
    {
    }

    bool Load(const RECT& rect);

private:
    bool LoadImage(CBitmap_Skin& image, int resource, const char* suffix, CStringArray* messages);
    // For the seek bar, "overlay" becomes "quorix_skin/progressbar/overlay:seek".
    CString Key(const char* path) const { return CString("quorix_skin/progressbar/") + path + ":" + m_info.word; }
    const CConfigValue& Value(const char* path) const { return m_manager.GetSkinConfig().GetValue(Key(path)); }
    bool ReadWord(const char* path, std::initializer_list<const char*> words, BYTE first, BYTE& value);
    // The format must hold exactly one "%s", which receives the bar's name. Returning false lets
    // callers report and leave in one statement.
    bool Fail(const char* format)
    {
        AddSkinLoadError(m_record, nullptr, format, m_name.GetString());
        return false;
    }
    bool LoadPartmap(CBitmap_Skin& image, CBitmap_Skin_Map& partmap);

    CSkinMgr& m_manager;
    SkinnedWindowRecord& m_record;
    SkinProgbar& m_bar;
    const CString& m_name;
    const bool m_builtIn;
    const CString& m_folder;
    const BarInfo& m_info;
};

// For the built-in skin the messages argument is not used, so a failure there is silent; for a
// skin folder the list goes to LoadFile, and null asks for no messages.
bool BarLoader::LoadImage(CBitmap_Skin& image, int resource, const char* suffix, CStringArray* messages)
{
    const CString file = BarFileName(m_info, suffix);
    if (m_builtIn) {
        if (resource != kNoResource)
            image.LoadResource(static_cast<UINT>(resource), file, 0);
        return image.IsValid();
    }
    return image.LoadFile(m_folder + "/" + file + ".*", messages, file, 0);
}

bool BarLoader::ReadWord(const char* path, std::initializer_list<const char*> words, BYTE first, BYTE& value)
{
    if (ParseSkinWord(Value(path).GetVariant(0).GetText(), words, first, value))
        return true;
    AddSkinLoadError(m_record, nullptr, "Progbar - Config contains invalid value: %s (%s) [%s]", m_name.GetString(),
                     Key(path).GetString(), "quorix_skin.cfg");
    return false;
}

// The box of the bar in the control map sets the size that the other images are measured against.
// Image and value map are required; the overlay is loaded only if the configuration enables it.
bool BarLoader::Load(const RECT& rect)
{
    const int width = RectWidth(rect);
    const int height = RectHeight(rect);
    CBitmap_Skin_Plain image;
    image.SetOriginTag("Source");
    CBitmap_Skin_Map partmap;
    if (!LoadImage(image, m_info.image, "", &m_record.m_Errors) ||
        !LoadImage(m_bar.valuemap, m_info.valuemap, "_map_value", &m_record.m_Errors))
        return false;
    // Loaded without a message list because most modes do not need a part map; its absence becomes
    // an error only in partmap mode. The built-in skin never has one, so that mode fails for it.
    const bool partmapLoaded = !m_builtIn && LoadImage(partmap, kNoResource, "_map_part", nullptr);

    BYTE overlay = 0;
    if (!ReadWord("overlay", {"disabled", "enabled"}, 0, overlay))
        return false;
    m_bar.bOverlay = overlay != 0;
    if (m_bar.bOverlay) {
        if (!LoadImage(m_bar.overlay, m_info.overlay, "_overlay", &m_record.m_Errors))
            return false;
        if (m_bar.overlay.GetWidth() != width || m_bar.overlay.GetHeight() != height)
            return Fail("Progbar - Size of overlay differs from controlmap: %s");
    }
    // The value map must cover the control box exactly, whichever mode is used to draw the bar.
    if (m_bar.valuemap.GetWidth() != width || m_bar.valuemap.GetHeight() != height)
        return Fail("Progbar - Size of valuemap differs from controlmap: %s");

    BYTE mode = 0;
    BYTE extrapolation = 0;
    if (!ReadWord("skinmode", {"frames", "partmap", "sequential_vertical", "sequential_horizontal"}, 0, mode))
        return false;
    // Stored one below the word's place: none -1, horizontal 0, vertical 1.
    if (!ReadWord("extrapolation", {"none", "horizontal", "vertical"}, 0, extrapolation))
        return false;
    m_bar.nSkinmode = static_cast<int8_t>(mode);
    m_bar.nExtrapolation = static_cast<int8_t>(extrapolation - 1);

    switch (m_bar.nSkinmode) {
    case ProgbarMode_Frames:
        if (image.GetWidth() != width || image.GetHeight() != height)
            return Fail("Progbar - Framemode: Sizes of controlmap and frames are different: %s");
        // The size test above applies to the image as a whole; the frames inside it are counted
        // only after loading, and a single still image is refused.
        m_bar.frames.LoadFrames(image, &m_record.m_Errors);
        if (m_bar.frames.GetFrameCount() < 2)
            return Fail("Progbar - Framemode: There must be at least 2 frames for this skinmode: %s");
        break;
    case ProgbarMode_SequentialVertical:
        // Both sequential modes cut the strip into frames of the control box's size, so the strip
        // itself may be larger than the box.
        if (!m_bar.frames.LoadFramesFromVerticalStrip(image, width, height))
            return Fail("Progbar - Sequential.Verticalmode: Cropping into sequential frames failed: %s");
        break;
    case ProgbarMode_SequentialHorizontal:
        if (!m_bar.frames.LoadFramesFromStrip(image, width, height))
            return Fail("Progbar - Sequential.Horizontalmode: Cropping into sequential frames failed: %s");
        break;
    // Partmap is the mode left over. Its images are three parts, not steps of an animation.
    default:
        if (!partmapLoaded) {
            AddSkinLoadError(m_record, nullptr, "Progbar - Partmapmode: Failed to load file: [main_%s_map_part.*]",
                             m_info.word);
            return false;
        }
        if (!LoadPartmap(image, partmap))
            return false;
        break;
    }

    const CBitmap_Skin* current = m_bar.frames.GetCurrentFrame();
    if (!current)
        return Fail("Progbar - Preparing of frames failed, no frames present: %s");
    // Smaller frames are allowed, which partmap mode needs: there the first frame is the full part
    // and may not fill the box.
    if (current->GetWidth() > width || current->GetHeight() > height)
        return Fail("Progbar - Frames and map have different size: %s");
    return true;
}

// Finds the full, empty and peak parts by colour in the part map and crops the same boxes from the
// bar's image, so the two images must share their layout. The peak's range is worked out from the
// part widths, and the parts become the bar's three frames.
bool BarLoader::LoadPartmap(CBitmap_Skin& image, CBitmap_Skin_Map& partmap)
{
    static const char* const kParts[] = {"full", "empty", "peak"};
    RECT boxes[3]{};
    for (int part = 0; part < 3; ++part) {
        if (!partmap.GetColorBox(m_manager.GetMapColor(MapColor_ProgbarPart + part), boxes[part], nullptr)) {
            AddSkinLoadError(m_record, nullptr, "Progbar - Partmapmode: Regioncreation from partmap failed for %s: %s",
                             kParts[part], m_name.GetString());
            return false;
        }
    }
    const RECT& full = boxes[ProgbarPart_Full];
    const RECT& empty = boxes[ProgbarPart_Empty];
    const RECT& peak = boxes[ProgbarPart_Peak];
    // Full and empty must match in size, because the widths and limits below are taken from the
    // full part and have to hold for both.
    if (RectWidth(full) != RectWidth(empty) || RectHeight(full) != RectHeight(empty))
        return Fail("Progbar - Partmapmode: Regioncreation from partmap failed, because full- and empty have unequal "
                    "size: %s");
    if (RectHeight(peak) > RectHeight(full))
        return Fail("Progbar - Partmapmode: Regioncreation from partmap failed, because peak is heigher than bar: %s");

    CBitmap_Skin_Plain parts[3];
    for (int part = 0; part < 3; ++part) {
        const RECT& box = boxes[part];
        if (!image.CropRect(box.left, box.top, box.right, box.bottom, &parts[part])) {
            AddSkinLoadError(m_record, nullptr, "Progbar - Partmapmode: Cropping from partmap failed at %s: %s",
                             kParts[part], m_name.GetString());
            return false;
        }
    }

    const CConfigValue& borders = Value("partmap/peak/range_borders");
    const int left = borders.GetVariant(0).GetInt();
    const int right = borders.GetVariant(1).GetInt();
    const int granularity = Value("partmap/peak/move_granularity").GetVariant(0).GetInt();
    // The distance the peak can move inside the bar: a bar of 200 and a peak of 10 leave 190. A
    // peak wider than the bar makes this negative, and the border test below then refuses any
    // borders.
    const int room = RectWidth(full) - RectWidth(peak);
    // Each border is compared with the room on its own first, so the sum is only formed from two
    // small non-negative numbers and cannot overflow.
    if (left < 0 || right < 0 || left > room || right > room || left + right > room) {
        AddSkinLoadError(m_record, nullptr, "%s - Config contains invalid value: %s", "Progbar",
                         Key("partmap/peak/range_borders").GetString());
        return false;
    }
    // The granularity divides the travel: below 1 is refused.
    if (granularity < 1 || granularity > room - left - right) {
        AddSkinLoadError(m_record, nullptr, "%s - Config contains invalid value: %s", "Progbar",
                         Key("partmap/peak/move_granularity").GetString());
        return false;
    }
    m_bar.bLevels = false;
    m_bar.nPeakLeft = left;
    // Equals the room less both borders: with 190 and borders of 5 and 5 the travel is 180. It is
    // at least 1 here, since a granularity of 1 or more had to fit into it.
    m_bar.nPeakTravel = RectWidth(full) - left - right - RectWidth(peak);
    // Whole steps only: a travel of 180 with a granularity of 4 gives 45 steps, with 7 it gives 25
    // and the rest is dropped.
    m_bar.nPeakSteps = m_bar.nPeakTravel / granularity;
    // Clearing first keeps the frame numbers fixed: 0 is full, 1 empty, 2 peak.
    m_bar.frames.Clear();
    for (CBitmap_Skin_Plain& part : parts) {
        auto frame = std::make_unique<CBitmap_Skin_Plain>();
        frame->CopyFrom(part);
        // release() gives up the pointer, so the unique_ptr no longer frees the frame once it is
        // in the list.
        m_bar.frames.AddFrame(frame.release());
    }
    return true;
}

}  // namespace

// Returns true for a bar that was built and also for one the map leaves out. False comes with a
// message, except for an id outside the table.
bool CSkinMgr::LoadSkin_Progbar(int id, CBitmap_Skin_Map& map, SkinnedWindowRecord& record, const CString& name,
                                bool builtIn, const CString& folder)
{
    if (id < 0 || id >= static_cast<int>(std::size(kBars)))
        return false;
    auto bar = std::make_unique<SkinProgbar>();
    // Set before the BarLoader is made, which picks its table row by this id.
    bar->nId = static_cast<int8_t>(id);
    // Volume has colour index 36 and seek 37.
    const COLORREF mapColor = GetMapColor(MapColor_Progbar + id);
    HRGN region = nullptr;
    RECT box{};
    if (!map.CreateRegion(mapColor, region, box, nullptr)) {
        AddSkinLoadError(record, nullptr, "Progbar - Regioncreation failed: %s (%s)", name.GetString(),
                         ColorToHtml(mapColor).GetString());
        return false;
    }
    // An empty box means that the map has no pixels for this bar, which is allowed. A dialog
    // simply gets no bar, while another window gets a record entry with a tooltip but no region,
    // images or panel.
    if (IsRectEmpty(&box)) {
        DeleteObject(region);
        if (record.m_bIsDialog)
            return true;
        bar->pTooltip = std::make_unique<CAdvToolTip>();
        bar->pTooltip->Create(record.m_pWnd, "dummy", 0);
        Progbar_UpdateTooltip(*bar);
        // Taken before the move, which leaves the unique_ptr null; the bar itself stays at the
        // same address.
        SkinProgbar& absent = *bar;
        record.m_Progbars.push_back(std::move(bar));
        Progbar_UpdateValue(absent);
        return true;
    }
    bar->region.Set(region, box);
    if (!BarLoader(*this, record, *bar, name, builtIn, folder).Load(box))
        return false;
    // Searches the record's panels, so these have to be in place before the bars are loaded.
    bar->pPanel = FindContainingPanel(record, box);
    if (!bar->pPanel) {
        AddSkinLoadError(record, nullptr, "Progbar - No clear intersection with one panel: %s (%s)", name.GetString(),
                         ColorToHtml(mapColor).GetString());
        return false;
    }
    bar->pTooltip = std::make_unique<CAdvToolTip>();
    bar->pTooltip->Create(record.m_pWnd, "dummy", 0);
    Progbar_UpdateTooltip(*bar);
    // Set only on this path, which tells a built bar from one recorded without images.
    bar->bPresent = true;
    bar->bVisible = true;
    SkinProgbar& built = *bar;
    record.m_Progbars.push_back(std::move(bar));
    // Comes last, when the bar is complete and already listed in the record.
    Progbar_UpdateValue(built);
    return true;
}
