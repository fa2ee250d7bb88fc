#pragma once
// A linked list of strings.

#include "platform/mfc/List.h"
#include "platform/mfc/String.h"

class CStringList : public CList<CString, const CString&> {
public:
    using CList<CString, const CString&>::CList;
};
