#pragma once
// The ID3v1 genres with their common extension (numbers 0 to 147): the name
// written into tags, the language key of the name and the display name, which
// a language load replaces. The table is kept in display-name order. Lookups
// may come from any thread; the language manager changes the names on the
// main thread.

#include "platform/mfc/Afx.h"

#include <cstdint>
#include <functional>
#include <vector>

constexpr int32_t kGenreCount = 148;
// Display names longer than this many bytes are cut at a character boundary.
constexpr int kGenreDisplayNameMax = 64;

struct GenreRecord {
    int32_t number;
    const char* tagName;
    const char* languageKey;
    CString displayName;
};

// The display name of genre 0 to 147; "" for any other number.
CString GetGenreName(int32_t number);
// The name written into tags for genre 0 to 147; "" for any other number.
CString GetGenreTagName(int32_t number);
// The number of the genre whose tag name is the text, compared without
// regard to case; 255 when none is.
int32_t GetGenreNumberOfTagName(const CString& text);
// A copy of the table in its current (display-name) order.
std::vector<GenreRecord> GetGenreTable();
// Sets every display name to translate(language key), cut to the maximum,
// then sorts the table by display name without regard to case.
void TranslateGenreTable(const std::function<CString(const char* languageKey)>& translate);
