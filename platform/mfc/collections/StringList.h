#pragma once
// A linked list of strings.

#include "platform/mfc/collections/List.h"
#include "platform/mfc/values/String.h"

class CStringList : public CList<CString, const CString&> {
public:
    using CList<CString, const CString&>::CList;
};
