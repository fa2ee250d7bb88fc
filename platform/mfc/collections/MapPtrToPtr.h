#pragma once
// A map from untyped pointer to untyped pointer.

#include "platform/mfc/collections/Map.h"

class CMapPtrToPtr : public CMap<void*, void*, void*, void*> {
public:
    using CMap<void*, void*, void*, void*>::CMap;
};
