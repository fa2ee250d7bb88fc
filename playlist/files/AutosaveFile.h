#pragma once
// The writes of the autosave file (Quorix.xpl) in the order their copies of
// the list were taken: a save in the background may still be writing the
// list of a minute ago when the end of the program, or the session's
// watcher, saves the list as it is now. Each copy takes a turn under the
// playlist's lock; a write whose turn is older than the one in the file is
// dropped, so the newest list is the file left. Each write replaces the file
// whole or not at all (FileSave). Any thread.

#include "platform/mfc/Afx.h"

#include <cstdint>
#include <string>

namespace AutosaveFile {

// The turn of a copy taken now.
uint64_t TakeTurn();

enum class Outcome { Written, Outdated, Failed };
// Writes the file built from the copy of that turn, unless a later copy's
// is there already; quietly, a failure goes to the program log and error
// (when given) receives the system's error.
Outcome Write(uint64_t turn, const std::string& image, int* error = nullptr);

}  // namespace AutosaveFile
