#pragma once
// Files read whole: this program's own (settings, database, stores) and
// those from outside (playlists, skins, scripts, images). Opening never
// blocks, whatever the path names (a FIFO, a device).

#include <cstdint>
#include <string>

// Far above any settings file, database or store this program writes: a
// bigger file is refused unread rather than allocated.
constexpr uint64_t kWholeFileLimit = uint64_t(1) << 30;

// False for anything but a regular file, for a file over limit and for a failed read.
bool ReadWholeFile(const std::string& path, std::string& bytes, uint64_t limit = kWholeFileLimit);
