#pragma once
// The scalable font faces the on-screen display can use, as the options page
// offers them: pairs of face name and full name, sorted by full name without
// regard to case. Enumerated once per program run by its keeper (the main
// window's side of the program), then reused by every opening of the dialog.

#include "platform/mfc/Afx.h"

#include <vector>

struct FontFace {
    CString faceName;
    CString fullName;
};

class FontFaceList {
public:
    // Enumerates the screen's fonts unless that was done already.
    void Fill();
    const std::vector<FontFace>& GetFaces() const { return m_faces; }
    // The position of the face (compared without regard to case), or -1.
    int Find(const CString& faceName) const;

    static void SortByFullName(std::vector<FontFace>& faces);

private:
    std::vector<FontFace> m_faces;
};
