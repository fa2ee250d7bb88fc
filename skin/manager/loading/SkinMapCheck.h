#pragma once
// Checks that a skin's map image holds only the colours that stand for its parts.

#include "platform/mfc/Afx.h"
#include "platform/mfc/collections/StringArray.h"

#include <vector>

class CBitmap_Skin_Map;

class SkinMapCheck {
public:
    // Without an error list the check only sets its flags.
    SkinMapCheck(CStringArray* errors, const CString& mapName, CBitmap_Skin_Map& map);
    SkinMapCheck(const SkinMapCheck&) = delete;
    SkinMapCheck& operator=(const SkinMapCheck&) = delete;

    void AddColor(COLORREF color);
    // False, with one message in the error list, when a colour's region
    // cannot be made or any pixel has a colour not added.
    bool Check();
    bool IsChecked() const { return m_bChecked; }
    bool IsValid() const { return m_bValid; }

private:
    // The colours of the pixels that no added colour covers, in the order
    // they are first met, rows from the top.
    std::vector<COLORREF> StrayColors() const;
    // "(#RRGGBB), (#RRGGBB), (#RRGGBB)" of the stray colours met last, "..."
    // after three.
    static CString StrayColorsText(const std::vector<COLORREF>& stray);

    CStringArray* m_pErrors;
    CString m_strName;
    CBitmap_Skin_Map& m_Map;
    std::vector<COLORREF> m_Colors;
    bool m_bChecked = false;
    bool m_bValid = false;
};
