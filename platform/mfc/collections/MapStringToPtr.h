#pragma once
// A map from string to untyped pointer (keys compare byte-wise).

#include "platform/mfc/collections/Map.h"

class CMapStringToPtr : public CMap<CString, LPCTSTR, void*, void*> {
public:
    using CMap<CString, LPCTSTR, void*, void*>::CMap;
};
