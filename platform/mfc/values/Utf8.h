#pragma once
// UTF-8 text by code point: case mapping and case-insensitive comparison on
// Unicode characters. Bytes that are not valid UTF-8 stand for themselves, so
// broken text still compares consistently and survives a case change intact.

#include <string>
#include <string_view>

namespace quorix::utf8 {

// <0, 0 or >0, comparing code points after mapping each to lower case.
int CompareNoCase(std::string_view a, std::string_view b);

std::string ToUpper(std::string_view text);
std::string ToLower(std::string_view text);

// Reverses the order of the characters, keeping each multi-byte sequence whole.
std::string Reverse(std::string_view text);

// The number of characters in text.
size_t Length(std::string_view text);
// The byte at which character `index` begins; text.size() for an index at or past the end.
size_t OffsetOf(std::string_view text, size_t index);

// Appends the UTF-8 form of a code point (U+FFFD for one that cannot be encoded).
void Append(std::string& out, char32_t cp);

// UTF-16 to UTF-8; unpaired surrogates become U+FFFD.
std::string FromUtf16(std::u16string_view text);

}  // namespace quorix::utf8
