#pragma once
// Whether a file holds given bytes already, so that a save of them can be
// left out: it would change nothing, and needs neither room on the disk nor
// a right to write there.

#include <optional>
#include <string>
#include <sys/types.h>

// Whether the file at path (links followed) is a regular file holding just
// bytes, with the permission bits mode when one is given. False too when it
// cannot be read.
bool FileHolds(const std::string& path, const std::string& bytes, std::optional<mode_t> mode = std::nullopt);
