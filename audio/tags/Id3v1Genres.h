#pragma once
// The 148 genre names that an ID3v1 genre byte (and an ID3v2 content type
// such as "(17)") stands for.

#include <cstdint>
#include <string>

inline constexpr int32_t kId3v1GenreCount = 148;

// The name of genre 0 to 147; "" for any other number.
std::string GetId3v1GenreName(int32_t number);
// "" for 255 and above (and for negative numbers); the name, or "Unknown" for
// a number that the table does not hold.
std::string GetGenreNameOrUnknown(int32_t number);
