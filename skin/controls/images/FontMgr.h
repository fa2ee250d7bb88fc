#pragma once
// The one font cache: equal fonts are created once and shared by reference count.
// Users hold a CFontHandle; sizes are tenths of a point. User-interface thread only.

#include "platform/mfc/Afx.h"
#include "platform/win32/gdi/FontTypes.h"

#include <memory>
#include <vector>

class CFontMgr {
public:
    enum Style { kWeight = 0, kUnderline = 1, kItalic = 2 };

    CFontMgr() = default;
    virtual ~CFontMgr();
    CFontMgr(const CFontMgr&) = delete;
    CFontMgr& operator=(const CFontMgr&) = delete;

    bool Init() { return true; }

    // Shares a record of that height and face (any case) with weight 400 and neither
    // underline nor italic, or makes one.
    int Acquire(int tenthsOfPoint, const CString& face);
    // Drops one reference (the id becomes -1); the last one frees the font.
    void Release(int& id);
    HFONT GetFont(int id) const;
    void GetLogFont(int id, LOGFONTA& font) const;
    // Each moves the id to a record that has the new value, shared or new.
    void SetSize(int& id, int tenthsOfPoint);
    void SetFaceName(int& id, const CString& face);
    void SetStyle(int& id, int style, int value);
    CString Describe(int id) const;
    // The cache to the second debug console.
    void Dump() const;

private:
    struct Record {
        UINT id = 0;
        LOGFONTA font{};
        HFONT handle = nullptr;
        int references = 1;
    };

    Record* Find(int id) const;
    int CreateRecord(const LOGFONTA& font);
    int Share(const LOGFONTA& font);

    std::vector<std::unique_ptr<Record>> m_records;
    UINT m_nextId = 0;
};

// The program's font cache, set by the start-up.
extern CFontMgr* GFontMgr;
