#pragma once
// A linked list of untyped pointers.

#include "platform/mfc/collections/List.h"

class CPtrList : public CList<void*, void*> {
public:
    using CList<void*, void*>::CList;
};
