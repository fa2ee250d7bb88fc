#pragma once
// A map from WORD to untyped pointer.

#include "platform/mfc/collections/Map.h"

class CMapWordToPtr : public CMap<WORD, WORD, void*, void*> {
public:
    using CMap<WORD, WORD, void*, void*>::CMap;
};
