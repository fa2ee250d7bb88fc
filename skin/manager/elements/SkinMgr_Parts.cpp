/*
 * Gives out the pictures and regions of the skin's dialog parts, controls, scrollbars, slidebars,
 * checkboxes and buttons by index. The getters go through bounds-checked lookups, so an index
 * outside a table gives null, or -1 for a part number, instead of a read past its end. The bitmap
 * pointers lead into the manager's own tables and are not the caller's to delete.
 */
#include "skin/manager/SkinMgr.h"

namespace {

template <typename Table>
auto* At(Table& table, int index)
{
    // The test for a negative index comes first, so only a valid one is converted to the unsigned
    // size.
    return index >= 0 && static_cast<size_t>(index) < table.size() ? &table[static_cast<size_t>(index)] : nullptr;
}

template <typename Table>
CBitmap_Skin* At(Table& table, int row, int column)
{
    auto* images = At(table, row);
    // A bad row ends the lookup before the column is looked at.
    return images ? At(*images, column) : nullptr;
}

HRGN RegionAt(const auto& regions, int index, bool copy, RECT* box)
{
    const SkinPartRegion* part = At(regions, index);
    if (!part) {
        // The box is emptied as well, so a caller that ignores the null region does not go on with
        // old coordinates.
        if (box)
            *box = RECT{};
        return nullptr;
    }
    return part->Get(copy, box);
}

template <typename Table>
void TagImages(Table& table, const char* tag)
{
    for (auto& images : table) {
        for (CBitmap_Skin& image : images)
            image.SetOriginTag(tag);
    }
}

}  // namespace

void CSkinMgr::SetPartOriginTags()
{
    TagImages(m_DialogPartImages, "Header+Array^2@Check1");
    TagImages(m_DialogControlImages, "Header+Array^2@Check2");
    // This table has one index and no rows, so it is walked here; TagImages expects a row of
    // images in each entry.
    for (CBitmap_Skin& image : m_ScrollbarImages)
        image.SetOriginTag("Header+Array");
    TagImages(m_SlidebarImages, "Header+Array^2@Check3");
    TagImages(m_CheckboxImages, "Header+Array^2@Check4");
    TagImages(m_ButtonImages, "Header+Array^2@Check5");
}

CBitmap_Skin* CSkinMgr::GetDialogPartBitmap(int part, int state)
{
    return At(m_DialogPartImages, part, state);
}

CBitmap_Skin* CSkinMgr::GetDialogControlBitmap(int control, int state)
{
    return At(m_DialogControlImages, control, state);
}

CBitmap_Skin* CSkinMgr::GetScrollbarBitmap(int part)
{
    return At(m_ScrollbarImages, part);
}

CBitmap_Skin* CSkinMgr::GetSlidebarBitmap(int part, int state)
{
    return At(m_SlidebarImages, part, state);
}

CBitmap_Skin* CSkinMgr::GetCheckboxBitmap(int state, int checked)
{
    // The state picks the row and the check mark the column, while in the part tables the state is
    // the column.
    return At(m_CheckboxImages, state, checked);
}

CBitmap_Skin* CSkinMgr::GetButtonBitmap(int part, int state)
{
    return At(m_ButtonImages, part, state);
}

HRGN CSkinMgr::GetDialogPartRegion(int part, bool copy, RECT* box) const
{
    return RegionAt(m_DialogPartRegions, part, copy, box);
}

HRGN CSkinMgr::GetDialogControlRegion(int control, bool copy, RECT* box) const
{
    return RegionAt(m_DialogControlRegions, control, copy, box);
}

int CSkinMgr::GetDialogControlPart(int control) const
{
    const int* part = At(m_DialogControlParts, control);
    // Since 0 is a valid index, -1 stands for a control outside the table.
    return part ? *part : -1;
}

HRGN CSkinMgr::GetScrollbarRegion(int part, bool copy) const
{
    return RegionAt(m_ScrollbarRegions, part, copy, nullptr);
}

HRGN CSkinMgr::GetSlidebarRegion(int part, bool copy) const
{
    return RegionAt(m_SlidebarRegions, part, copy, nullptr);
}

HRGN CSkinMgr::GetCheckboxRegion(int state, bool copy) const
{
    return RegionAt(m_CheckboxRegions, state, copy, nullptr);
}

HRGN CSkinMgr::GetButtonPart(int part, bool copy, RECT* box) const
{
    // Returns the region of the part; its picture comes from GetButtonBitmap.
    return RegionAt(m_ButtonRegions, part, copy, box);
}
