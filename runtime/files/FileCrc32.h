#pragma once

#include "platform/win32/Types.h"

// The CRC-32 of ISO 3309 (zlib's) over the whole file. Returns 0, or the
// Windows error code when the file cannot be opened; a read error ends the
// sum early with the CRC of what was read.
DWORD FileCrc32(const char* path, DWORD& crc);
bool FileCrc32Equals(const char* path, DWORD expected);
