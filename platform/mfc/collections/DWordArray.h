#pragma once
// A growable array of DWORDs.

#include "platform/mfc/Array.h"

class CDWordArray : public CArray<DWORD, DWORD> {
public:
    using CArray<DWORD, DWORD>::CArray;
};
