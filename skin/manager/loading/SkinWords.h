#pragma once
// Skin values given as words: found without regard to letter case.

#include "platform/mfc/Afx.h"

#include <initializer_list>

// value = first + the index of the word in words; false for any other word.
bool ParseSkinWord(const char* word, std::initializer_list<const char*> words, BYTE first, BYTE& value);
