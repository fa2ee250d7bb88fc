#pragma once
// The frame of an APE tag, which sits at the end of a song before its ID3v1
// block: "APETAGEX" opens both its header and its footer, each 32 bytes,
// and the footer tells the tag's length.

#include <cstddef>
#include <cstdint>

inline constexpr char kApePreamble[] = "APETAGEX";
inline constexpr size_t kApePreambleSize = sizeof kApePreamble - 1;
inline constexpr size_t kApeFooterSize = 32;

// Whether these four bytes (after a preamble) hold a version of the APE tag.
bool IsApeVersion(const unsigned char* bytes);
// The length of the APE tag that ends with these 32 bytes, its header
// included: 0 when they are no APE footer.
uint64_t ApeTagLength(const unsigned char footer[kApeFooterSize]);
