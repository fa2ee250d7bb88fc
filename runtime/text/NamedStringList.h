#pragma once
// A named list of unique strings in insertion order (or most recent first),
// for histories and value lists.

#include "platform/mfc/Afx.h"

class CNamedStringList {
public:
    CNamedStringList() = default;
    virtual ~CNamedStringList() = default;

    // True when the text was absent and is now the first entry.
    bool AddFirstIfAbsent(const CString& text);
    // True when the text was absent and is now the last entry.
    bool AddIfAbsent(const CString& text);
    // "" for an index out of range.
    CString GetAt(int index) const;
    int GetCount() const { return static_cast<int>(m_strings.GetSize()); }
    CString GetName() const { return m_name; }
    const char* GetNamePtr() const { return m_name.GetString(); }
    CNamedStringList& SetName(const CString& name);
    // True when the name differs from the text (byte for byte).
    bool CompareName(const CString& text) const { return m_name.Compare(text) != 0; }

    // Set directly by users; entries are then compared by Unicode characters
    // without regard to case.
    bool m_ignoreCase = false;

private:
    bool Contains(const CString& text) const;

    CString m_name;
    CStringArray m_strings;
};
