#pragma once
// The elements of a skinned window that lie on one of its panels: whatever
// happens to a panel (it moves, hides or is painted over) happens to them.

#include "skin/manager/elements/SkinInfobox.h"
#include "skin/manager/elements/SkinMainButton.h"
#include "skin/manager/elements/SkinProgbar.h"
#include "skin/manager/elements/SkinTextLabel.h"
#include "skin/manager/window/SkinnedWindowRecord.h"

// Calls the function with each button, bar, info box and text label of the
// record that lies on the panel.
template <typename Function>
void ForEachElementOn(SkinnedWindowRecord& record, const SkinPanel& panel, Function&& function)
{
    const auto each = [&](auto& elements) {
        for (auto& element : elements) {
            if (element->pPanel == &panel)
                function(*element);
        }
    };
    each(record.m_Buttons);
    each(record.m_Progbars);
    each(record.m_Infoboxes);
    each(record.m_TextLabels);
}
