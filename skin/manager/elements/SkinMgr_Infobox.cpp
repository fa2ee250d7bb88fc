/*
 * Builds the general and time text boxes of a skinned window. LoadSkin_Infobox finds a box's
 * region by its map colour, cuts its background, assigns its panel and reads its alignment; for
 * the time box, PrepareTimeFormat also turns the named placeholders into number conversions. The
 * finished box joins the record under m_InfoboxesLock, and the general box then gets its timer. A
 * box that fails on the way is dropped and never reaches the record.
 */
#include "skin/manager/SkinMgr.h"

#include "platform/win32/Gdi.h"
#include "platform/win32/gdi/GdiRect.h"
#include "runtime/text/Conversions.h"
#include "runtime/locks/WriteLockGuard.h"
#include "skin/controls/images/Bitmap_Skin_Map.h"
#include "skin/manager/elements/InfoTimeFormat.h"
#include "skin/manager/elements/SkinInfobox.h"
#include "skin/manager/loading/SkinLoadMessage.h"
#include "skin/manager/loading/SkinMapColors.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <memory>

namespace {

constexpr const char* kWords[] = {"general", "time"};
// The order here fixes the meaning of SkinInfobox::slot: slot[2] leads to the entry for
// "ELAPSED__MIN".
constexpr const char* kPlaceholderNames[kInfoPlaceholderCount] = {
    "ELAPSED__TOTAL_SEC",   "ELAPSED__SEC_OF_MIN",   "ELAPSED__MIN",
    "REMAINING__TOTAL_SEC", "REMAINING__SEC_OF_MIN", "REMAINING__MIN",
    "TOTAL__TOTAL_SEC",     "TOTAL__SEC_OF_MIN",     "TOTAL__MIN",
};

// A word that is not known leaves its bits clear, so it counts as left or top.
uint32_t ReadAlignment(const CConfigValue& value)
{
    uint32_t alignment = 0;
    const CString horizontal = value.GetVariant(0).GetText();
    const CString vertical = value.GetVariant(1).GetText();
    if (horizontal.CompareNoCase("center") == 0)
        alignment |= InfoAlign_CenterH;
    else if (horizontal.CompareNoCase("right") == 0)
        alignment |= InfoAlign_Right;
    if (vertical.CompareNoCase("center") == 0)
        alignment |= InfoAlign_CenterV;
    else if (vertical.CompareNoCase("bottom") == 0)
        alignment |= InfoAlign_Bottom;
    return alignment;
}

// Finds the placeholders in the format, turns each into a "d" conversion and
// orders them as the conversions stand; false when the result is not a
// format the time formatter accepts.
bool PrepareTimeFormat(SkinInfobox& box, const CString& format)
{
    box.strFormat = format;
    // All positions are taken before the first replacement, since each replacement shifts the text
    // behind it. "%02ELAPSED__MIN:%02ELAPSED__SEC_OF_MIN" gives positions 3 and 19 and becomes
    // "%02d:%02d".
    for (int i = 0; i < kInfoPlaceholderCount; ++i) {
        InfoPlaceholder& entry = box.placeholders[static_cast<size_t>(i)];
        std::strncpy(entry.name, kPlaceholderNames[i], sizeof(entry.name) - 1);
        const int at = box.strFormat.Find(entry.name);
        entry.pos = at < 0 ? InfoPlaceholder::kAbsent : at;
    }
    for (const InfoPlaceholder& entry : box.placeholders)
        box.strFormat.Replace(entry.name, "d");
    // Puts the entries in the order of the conversions, because conversion n shows value n. In the
    // example "ELAPSED__MIN" moves to the front although it is third in the table, and absent
    // names follow with position kAbsent.
    std::sort(box.placeholders.begin(), box.placeholders.end(), ComparePlaceholderPos);
    // Must follow the sort, which moves the entries' contents. The pointers lead into the box
    // itself and stay good because a box cannot be copied and lives on the heap.
    for (InfoPlaceholder& entry : box.placeholders) {
        for (int i = 0; i < kInfoPlaceholderCount; ++i) {
            if (std::strcmp(entry.name, kPlaceholderNames[i]) == 0)
                box.slot[static_cast<size_t>(i)] = &entry;
        }
    }
    return IsValidTimeFormat(box.strFormat, kInfoPlaceholderCount);
}

}  // namespace

bool ComparePlaceholderPos(const InfoPlaceholder& a, const InfoPlaceholder& b)
{
    return a.pos < b.pos;
}

bool CSkinMgr::LoadSkin_Infobox(int id, CBitmap_Skin& base, CBitmap_Skin_Map& map, SkinnedWindowRecord& record,
                                const CString& name)
{
    if (id < 0 || id >= static_cast<int>(std::size(kWords)))
        return false;
    auto box = std::make_unique<SkinInfobox>();
    box->nId = static_cast<int8_t>(id);
    const COLORREF mapColor = GetMapColor(MapColor_Infobox + id);
    const CString color = ColorToHtml(mapColor);
    HRGN region = nullptr;
    RECT rect{};
    if (!map.CreateRegion(mapColor, region, rect, nullptr)) {
        AddSkinLoadError(record, nullptr, "Infobox - Regioncreation failed: %s (%s)", name.GetString(),
                         color.GetString());
        return false;
    }
    // The skin leaves this box out, which is no error; unlike a left-out main button, it gets no
    // entry in the record.
    if (IsRectEmpty(&rect)) {
        DeleteObject(region);
        return true;
    }
    box->region.Set(region, rect);
    if (!base.CropRect(rect.left, rect.top, rect.right, rect.bottom, &box->background)) {
        AddSkinLoadError(record, nullptr, "Infobox - Cropping failed: %s (%s)", name.GetString(), color.GetString());
        return false;
    }
    box->pPanel = FindContainingPanel(record, rect);
    if (!box->pPanel) {
        AddSkinLoadError(record, nullptr, "Infobox - No clear intersection with one panel: %s (%s)", name.GetString(),
                         color.GetString());
        return false;
    }
    box->font.Acquire(85, "Tahoma");
    const CString word = kWords[id];
    box->nAlignment = ReadAlignment(m_SkinConfig.GetValue("quorix_skin/infobox/text/alignment:" + word));
    if (id == Infobox_Time) {
        const CString key = "quorix_skin/infobox/text/format:" + word;
        if (!PrepareTimeFormat(*box, m_SkinConfig.GetValue(key).GetVariant(0).GetText())) {
            AddSkinLoadError(record, nullptr, "%s - Config contains invalid value: %s", "Infobox", key.GetString());
            return false;
        }
    }
    box->bPresent = true;
    box->bVisible = true;
    // Taken before the move below: the box stays where it is on the heap, and only the owning
    // pointer moves.
    SkinInfobox& built = *box;
    {
        // The block releases the write lock before the timer is started and Infobox_NextGeneral
        // runs.
        CWriteLockGuard guard(m_InfoboxesLock);
        record.m_Infoboxes.push_back(std::move(box));
    }
    if (id == Infobox_General) {
        Infobox_StartTimer(built);
        Infobox_NextGeneral(built, false);
    }
    return true;
}
