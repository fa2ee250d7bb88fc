#pragma once
// A growable array of UINTs.

#include "platform/mfc/collections/Array.h"

class CUIntArray : public CArray<UINT, UINT> {
public:
    using CArray<UINT, UINT>::CArray;
};
