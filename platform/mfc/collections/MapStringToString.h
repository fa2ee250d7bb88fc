#pragma once
// A map from string to string (keys compare byte-wise).

#include "platform/mfc/collections/Map.h"

class CMapStringToString : public CMap<CString, LPCTSTR, CString, LPCTSTR> {
public:
    using CMap<CString, LPCTSTR, CString, LPCTSTR>::CMap;
};
