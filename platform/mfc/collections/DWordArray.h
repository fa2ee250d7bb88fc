#pragma once
// A growable array of DWORDs.

#include "platform/mfc/collections/Array.h"

class CDWordArray : public CArray<DWORD, DWORD> {
public:
    using CArray<DWORD, DWORD>::CArray;
};
