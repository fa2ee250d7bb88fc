#pragma once
// The stream addresses the add-URL dialog added before, oldest first, kept in
// the song database's section "URL": the tag 108, the count, then the
// addresses in the archive's string format.

#include "runtime/text/NamedStringList.h"

// Into an empty list; nothing when the section is missing, has another tag
// or is damaged.
void LoadURLHistory(CNamedStringList& history);
// Replaces the section with the whole list.
void SaveURLHistory(const CNamedStringList& history);
