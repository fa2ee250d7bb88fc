/*
 * Keeps entries unique by searching the whole list before inserting at the front or the end. A
 * text already present stays where it is, so adding it again does not move it to the front.
 */
#include "runtime/text/NamedStringList.h"

bool CNamedStringList::Contains(const CString& text) const
{
    for (INT_PTR i = 0; i < m_strings.GetSize(); ++i) {
        const CString& entry = m_strings.GetAt(i);
        // The flag is read on each search; switching it later does not merge existing entries.
        if ((m_ignoreCase ? entry.CompareNoCase(text) : entry.Compare(text)) == 0)
            return true;
    }
    return false;
}

bool CNamedStringList::AddFirstIfAbsent(const CString& text)
{
    if (Contains(text))
        return false;
    m_strings.InsertAt(0, text);
    return true;
}

bool CNamedStringList::AddIfAbsent(const CString& text)
{
    if (Contains(text))
        return false;
    m_strings.Add(text);
    return true;
}

CString CNamedStringList::GetAt(int index) const
{
    if (index < 0 || index >= GetCount())
        return CString();
    return m_strings.GetAt(index);
}

CNamedStringList& CNamedStringList::SetName(const CString& name)
{
    m_name = name;
    return *this;
}
