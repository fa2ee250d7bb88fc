#pragma once
// Placeholders of the export templates are plain text: every occurrence is
// replaced, left to right, without looking into the inserted value.

#include <string>

inline void ReplacePlaceholder(std::string& text, const char* placeholder, const std::string& value)
{
    const std::string key = placeholder;
    for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + value.size()))
        text.replace(at, key.size(), value);
}
