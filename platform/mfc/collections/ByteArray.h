#pragma once
// A growable array of bytes.

#include "platform/mfc/collections/Array.h"

class CByteArray : public CArray<BYTE, BYTE> {
public:
    using CArray<BYTE, BYTE>::CArray;
};
