#pragma once
// A growable array of strings.

#include "platform/mfc/collections/Array.h"
#include "platform/mfc/values/String.h"

class CStringArray : public CArray<CString, const CString&> {
public:
    using CArray<CString, const CString&>::CArray;
};
