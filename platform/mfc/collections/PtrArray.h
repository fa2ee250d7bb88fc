#pragma once
// A growable array of untyped pointers.

#include "platform/mfc/collections/Array.h"

class CPtrArray : public CArray<void*, void*> {
public:
    using CArray<void*, void*>::CArray;
};
