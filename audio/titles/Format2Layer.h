#pragma once
// The layer split of a title format, cached per format text: layer d holds
// every character of nesting depth d, with marker 1 where a deeper segment
// begins and marker 2 where one ends. Entries are immutable once made and are
// handed out shared, so formatting on one thread never sees another thread
// grow or empty the cache.

#include <memory>
#include <vector>

#include "platform/mfc/values/String.h"

struct Format2LayerEntry {
    CString format;               // the format without markers 1 and 2: the key
    std::vector<CString> layers;  // maxDepth + 1 texts, index = depth
    int32_t maxDepth = 0;
};

// The split of the format (markers 1 and 2 are ignored); never null.
std::shared_ptr<const Format2LayerEntry> Format2Layer_Lookup(const CString& format);
// Forgets every entry; entries still held by callers stay valid until released.
void Format2Layer_FreeCache();
