/*
 * Finds a word's place in a list and turns it into a byte: with first 1, the second word gives 2.
 * A null word is compared as an empty one, and value stays untouched without a match.
 */
#include "skin/manager/loading/SkinWords.h"

bool ParseSkinWord(const char* word, std::initializer_list<const char*> words, BYTE first, BYTE& value)
{
    BYTE at = first;
    for (const char* candidate : words) {
        if (CString(word ? word : "").CompareNoCase(candidate) == 0) {
            value = at;
            return true;
        }
        ++at;
    }
    return false;
}
