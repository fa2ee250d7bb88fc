#pragma once
// Formatting, searching, splitting and joining of texts.

#include "platform/mfc/Afx.h"

#include <array>
#include <ctime>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// printf-style; a format without "%" is copied as it stands.
CString FormatString(const char* format, ...) __attribute__((format(printf, 1, 2)));
CString FormatStringV(const char* format, va_list args);
// Bounded printf with the truncation rules of _vsnprintf: the length when it
// fits with its terminator; the size, without terminator, when it fits
// exactly; -1 (buffer filled, no terminator) when it is longer.
int FormatToBuffer(char* buffer, size_t size, const char* format, ...) __attribute__((format(printf, 3, 4)));
// Local time through strftime into a 200-byte buffer.
CString FormatTime(time_t time, const char* format);
// Lower-cases in place, by Unicode characters.
void StringToLower(std::string& text);
// First byte position of needle in text, compared case-insensitively; 0 for an
// empty needle, -1 for an empty text or no match.
int StrFindNoCase(const CString& text, const CString& needle);
// The words of a search text (split at spaces), prepared once to test many
// texts for holding all of them, each compared as StrFindNoCase compares.
class CAllWordsSearch {
public:
    explicit CAllWordsSearch(const CString& search);
    bool IsEmpty() const { return m_words.empty(); }
    // Whether the text holds every word; true when there are none.
    bool FoundIn(const CString& text) const;

private:
    struct Word {
        CString text;
        // ASCII words: the lower-case form and, for each byte, how far the
        // search may skip when that byte ends the window.
        bool ascii = false;
        std::string lower;
        std::array<size_t, 256> skip{};
    };
    static bool FoundAscii(const Word& word, std::string_view text);

    std::vector<Word> m_words;
};
bool SplitString(CStringArray& out, const CString& text, const CString& separator, bool trim);
int CountChar(const CString& text, char ch);
bool IsDigitsOnly(const CString& text);
// A byte below 0x20 or DEL: it breaks the line of a text file and shows as nothing.
bool IsControlCharacter(char c);
// The text with each control character replaced by a space.
CString ReplaceControlCharacters(const CString& text);
// The entries each ended by NUL, the whole ended by a second NUL.
std::unique_ptr<char[]> ArrayToMultiString(const CStringArray& strings);
bool MultiStringToArray(const char* multiString, CStringArray& out);
