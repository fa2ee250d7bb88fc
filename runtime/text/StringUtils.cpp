/*
 * Text helpers that work on UTF-8 bytes and return byte positions. Searching has two paths: pure
 * ASCII is compared byte by byte, while other text is lower-cased by character with a table
 * leading back to the original offsets. CAllWordsSearch prepares its words once in the constructor
 * and then picks a path per word for each text tested. SplitString supplies those words, and its
 * trim mode guarantees that none is empty, which the skip tables rely on.
 */
#include "runtime/text/StringUtils.h"

#include "platform/mfc/values/Utf8.h"

#include <algorithm>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <vector>

namespace {

// Byte length of the character at text[i]; a malformed byte stands for itself.
size_t CharLength(std::string_view text, size_t i)
{
    const auto b = static_cast<unsigned char>(text[i]);
    size_t n = 1;
    if (b >= 0xC0 && b <= 0xDF)
        n = 2;
    else if (b >= 0xE0 && b <= 0xEF)
        n = 3;
    else if (b >= 0xF0 && b <= 0xF7)
        n = 4;
    // Checked before the continuation bytes are read, so a character cut off at the end of the
    // view counts as one byte.
    if (i + n > text.size())
        return 1;
    for (size_t k = 1; k < n; ++k)
        if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80)
            return 1;
    return n;
}

bool IsAscii(std::string_view text)
{
    // Eight bytes at a time: searches over a whole playlist ask this of every title.
    size_t i = 0;
    for (; i + 8 <= text.size(); i += 8) {
        uint64_t block;
        // The copy avoids reading a uint64_t from an address that may not be aligned for it.
        std::memcpy(&block, text.data() + i, sizeof block);
        // The mask holds the top bit of each byte, which is clear in ASCII.
        if (block & 0x8080808080808080u)
            return false;
    }
    for (; i < text.size(); ++i)
        if (static_cast<unsigned char>(text[i]) >= 0x80)
            return false;
    return true;
}

char AsciiLower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// The lower-case form of the text, and for each of its bytes the offset of
// the original character it came from.
std::string LowerWithOffsets(std::string_view text, std::vector<size_t>& offsets)
{
    std::string lower;
    lower.reserve(text.size());
    offsets.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const size_t n = CharLength(text, i);
        const std::string piece = quorix::utf8::ToLower(text.substr(i, n));
        lower += piece;
        // The lowered piece may differ in length from the original, so positions in the two texts
        // can drift apart. A character at offset 3 whose lowered form has two bytes adds 3 twice.
        offsets.insert(offsets.end(), piece.size(), i);
        i += n;
    }
    return lower;
}

}  // namespace

CString FormatStringV(const char* format, va_list args)
{
    if (!std::strchr(format, '%'))
        return CString(format);
    CString text;
    text.FormatV(format, args);
    return text;
}

CString FormatString(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    CString text = FormatStringV(format, args);
    va_end(args);
    return text;
}

int FormatToBuffer(char* buffer, size_t size, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    CString text;
    text.FormatV(format, args);
    va_end(args);
    const size_t length = static_cast<size_t>(text.GetLength());
    // With size 4, "abc" is copied with its terminator and returns 3, "abcd" fills the buffer
    // without one and returns 4, and "abcde" stores "abcd" and returns -1.
    if (length < size) {
        std::memcpy(buffer, text.GetString(), length + 1);
        return static_cast<int>(length);
    }
    std::memcpy(buffer, text.GetString(), size);
    return length == size ? static_cast<int>(length) : -1;
}

CString FormatTime(time_t time, const char* format)
{
    struct tm local {};
    char buffer[200] = {};
    // When the time cannot be converted, the zeroed buffer yields an empty text.
    if (localtime_r(&time, &local))
        std::strftime(buffer, sizeof buffer, format, &local);
    return CString(buffer);
}

void StringToLower(std::string& text)
{
    text = quorix::utf8::ToLower(text);
}

int StrFindNoCase(const CString& text, const CString& needle)
{
    if (needle.IsEmpty())
        return 0;
    if (text.IsEmpty())
        return -1;
    const std::string_view haystack = text.str();
    if (IsAscii(haystack) && IsAscii(needle.str())) {
        const std::string_view n = needle.str();
        // Written as a sum because the sizes are unsigned: subtracting a longer needle from the
        // text length would wrap around.
        for (size_t i = 0; i + n.size() <= haystack.size(); ++i) {
            size_t k = 0;
            while (k < n.size() && AsciiLower(haystack[i + k]) == AsciiLower(n[k]))
                ++k;
            if (k == n.size())
                return static_cast<int>(i);
        }
        return -1;
    }
    std::vector<size_t> offsets;
    const std::string lowerText = LowerWithOffsets(haystack, offsets);
    const std::string lowerNeedle = quorix::utf8::ToLower(needle.str());
    size_t at = lowerText.find(lowerNeedle);
    // A match must begin on a character of the original text.
    while (at != std::string::npos && at > 0 && offsets[at] == offsets[at - 1])
        at = lowerText.find(lowerNeedle, at + 1);
    // The hit is a position in the lowered text; the table turns it into one in the caller's text.
    return at == std::string::npos ? -1 : static_cast<int>(offsets[at]);
}

CAllWordsSearch::CAllWordsSearch(const CString& search)
{
    CStringArray words;
    SplitString(words, search, " ", true);
    m_words.resize(static_cast<size_t>(words.GetSize()));
    for (size_t i = 0; i < m_words.size(); ++i) {
        Word& word = m_words[i];
        word.text = words.GetAt(static_cast<INT_PTR>(i));
        word.ascii = IsAscii(word.text.str());
        // Words with other characters keep an empty skip table, so they must not reach FoundAscii.
        if (!word.ascii)
            continue;
        for (char c : word.text.str())
            word.lower += AsciiLower(c);
        const size_t n = word.lower.size();
        // A byte that does not occur in the word lets the window move by its full length.
        word.skip.fill(n);
        // The last byte is left out, so no skip is 0 and the search always advances. Later
        // positions overwrite earlier ones, leaving the shortest distance: "abca" gives a=3, b=2,
        // c=1 and 4 for the rest.
        for (size_t k = 0; k + 1 < n; ++k) {
            const char c = word.lower[k];
            word.skip[static_cast<unsigned char>(c)] = n - 1 - k;
            // The search looks up the text's byte as it stands, so both cases need the entry.
            if (c >= 'a' && c <= 'z')
                word.skip[static_cast<unsigned char>(c - 'a' + 'A')] = n - 1 - k;
        }
    }
}

// Compares each window from its end backwards, then moves on by the skip of the window's last
// byte. For "abca" in "xxabca", the first window ends in "b", moves by 2 and the next one matches.
bool CAllWordsSearch::FoundAscii(const Word& word, std::string_view text)
{
    const size_t n = word.lower.size();
    for (size_t at = 0; at + n <= text.size();) {
        const char last = text[at + n - 1];
        size_t k = n;
        while (k > 0 && AsciiLower(text[at + k - 1]) == word.lower[k - 1])
            --k;
        if (k == 0)
            return true;
        at += word.skip[static_cast<unsigned char>(last)];
    }
    return false;
}

bool CAllWordsSearch::FoundIn(const CString& text) const
{
    const bool asciiText = IsAscii(text.str());
    for (const Word& word : m_words) {
        // Other texts take the general search, which lower-cases by Unicode characters.
        const bool found = asciiText && word.ascii ? FoundAscii(word, text.str()) : StrFindNoCase(text, word.text) >= 0;
        if (!found)
            return false;
    }
    return true;
}

bool SplitString(CStringArray& out, const CString& text, const CString& separator, bool trim)
{
    // An empty text returns false and leaves the old content of out in place, so callers must
    // check the result or pass a fresh array.
    if (text.IsEmpty())
        return false;
    // This runs before text is read, so text must not be an element of out.
    out.RemoveAll();
    if (separator.IsEmpty() || text.Find(separator) < 0) {
        out.Add(text);
        return true;
    }
    const int step = separator.GetLength();
    CString rest = text;
    if (trim) {
        rest.Trim(separator);
        while (!rest.IsEmpty()) {
            const int at = rest.Find(separator);
            if (at < 0) {
                out.Add(rest);
                break;
            }
            // A separator at the front marks an empty piece, which this mode drops: "a  b" split
            // at spaces gives "a" and "b". A text of separators alone returns true with no parts.
            if (at > 0)
                out.Add(rest.Left(at));
            rest = rest.Mid(at + step);
        }
        return true;
    }
    int start = 0;
    for (;;) {
        const int at = text.Find(separator, start);
        if (at < 0) {
            // Empty pieces are kept here except one at the very end: "a,,b," gives "a", "" and
            // "b".
            if (start < text.GetLength())
                out.Add(text.Mid(start));
            break;
        }
        out.Add(text.Mid(start, at - start));
        start = at + step;
    }
    return true;
}

int CountChar(const CString& text, char ch)
{
    int count = 0;
    for (char c : text.str())
        count += c == ch;
    return count;
}

// An empty text counts as digits only, so callers that need a number must test for it.
bool IsDigitsOnly(const CString& text)
{
    for (char c : text.str())
        if (c < '0' || c > '9')
            return false;
    return true;
}

bool IsControlCharacter(char c)
{
    // Where char is signed, bytes from 0x80 are negative and would pass as below 0x20. The cast
    // keeps the bytes of multi-byte characters out.
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7F;
}

CString ReplaceControlCharacters(const CString& text)
{
    std::string replaced = text.str();
    std::replace_if(replaced.begin(), replaced.end(), IsControlCharacter, ' ');
    return CString(replaced);
}

std::unique_ptr<char[]> ArrayToMultiString(const CStringArray& strings)
{
    // Starts at 1 for the closing NUL: "ab" and "c" need 1 + 3 + 2 = 6 bytes.
    size_t size = 1;
    for (INT_PTR i = 0; i < strings.GetSize(); ++i)
        size += static_cast<size_t>(strings.GetAt(i).GetLength()) + 1;
    // make_unique zeroes the array, so the loop copies just the characters and steps over the
    // terminators.
    auto buffer = std::make_unique<char[]>(size);
    char* out = buffer.get();
    for (INT_PTR i = 0; i < strings.GetSize(); ++i) {
        const CString& entry = strings.GetAt(i);
        std::memcpy(out, entry.GetString(), static_cast<size_t>(entry.GetLength()));
        out += entry.GetLength() + 1;
    }
    return buffer;
}

bool MultiStringToArray(const char* multiString, CStringArray& out)
{
    if (!multiString)
        return false;
    out.RemoveAll();
    // An empty string marks the end of the list, so an empty entry written by ArrayToMultiString
    // ends the reading there.
    for (const char* p = multiString; *p; p += std::strlen(p) + 1)
        out.Add(CString(p));
    return out.GetSize() > 0;
}
