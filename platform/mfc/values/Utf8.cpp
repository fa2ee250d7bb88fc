/*
 * Walks UTF-8 text one code point at a time for case mapping, comparison, reversal, counting and
 * conversion from UTF-16. Next is the shared decoder: it moves the caller's index past one
 * character, or past one byte where the text is malformed. Such a byte travels as a value above
 * the Unicode range, which the case mappers leave alone and Put turns back into the same byte.
 */
#include "platform/mfc/values/Utf8.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <cwctype>
#include <locale.h>

namespace quorix::utf8 {
namespace {

constexpr char32_t kRawByte = 0x110000;  // above Unicode: marks a byte that was not valid UTF-8

// Decodes one character at text[i] and advances i. A byte that does not start a
// well-formed sequence is returned as kRawByte + byte.
char32_t Next(std::string_view text, size_t& i)
{
    const auto b0 = static_cast<unsigned char>(text[i]);
    if (b0 < 0x80) {
        ++i;
        return b0;
    }
    int extra;
    char32_t cp;
    char32_t min;
    // 0xC0 and 0xC1 are left out because they could only start overlong forms of ASCII.
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        extra = 1, cp = b0 & 0x1F, min = 0x80;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        extra = 2, cp = b0 & 0x0F, min = 0x800;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        extra = 3, cp = b0 & 0x07, min = 0x10000;
    } else {
        ++i;
        return kRawByte + b0;
    }
    // i + extra is the index of the last byte needed. A sequence cut off by the end gives up only
    // its first byte; the rest are then decoded on their own.
    if (i + extra >= text.size()) {
        ++i;
        return kRawByte + b0;
    }
    for (int k = 1; k <= extra; ++k) {
        const auto b = static_cast<unsigned char>(text[i + k]);
        if ((b & 0xC0) != 0x80) {
            ++i;
            return kRawByte + b0;
        }
        // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
        cp = (cp << 6) | (b & 0x3F);
    }
    // Rejects overlong forms (E0 80 80 gives 0, below 0x800), values past Unicode (F4 90 80 80
    // gives 0x110000) and surrogates (ED A0 80 gives 0xD800).
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++i;
        return kRawByte + b0;
    }
    i += extra + 1;
    return cp;
}

void Put(std::string& out, char32_t cp)
{
    // Raw bytes must bypass Append, which would replace them with U+FFFD.
    if (cp >= kRawByte)
        out.push_back(static_cast<char>(cp - kRawByte));
    else
        Append(out, cp);
}

// The C library's Unicode case tables, independent of the process locale.
locale_t UnicodeLocale()
{
    // Built once on first use and kept for the life of the process. If neither locale name is
    // available it stays null, and case mapping then covers ASCII only.
    static const locale_t loc = [] {
        locale_t l = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
        return l ? l : newlocale(LC_CTYPE_MASK, "C.utf8", static_cast<locale_t>(nullptr));
    }();
    return loc;
}

char32_t Lower(char32_t cp)
{
    if (cp < 0x80)
        return (cp >= 'A' && cp <= 'Z') ? cp + 32 : cp;
    if (cp >= kRawByte || !UnicodeLocale())
        return cp;
    return static_cast<char32_t>(towlower_l(static_cast<wint_t>(cp), UnicodeLocale()));
}

char32_t Upper(char32_t cp)
{
    if (cp < 0x80)
        return (cp >= 'a' && cp <= 'z') ? cp - 32 : cp;
    if (cp >= kRawByte || !UnicodeLocale())
        return cp;
    return static_cast<char32_t>(towupper_l(static_cast<wint_t>(cp), UnicodeLocale()));
}

template <class Map>
std::string MapText(std::string_view text, Map map)
{
    std::string out;
    // Only a starting capacity: a character and its other case can differ in byte length.
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();)
        Put(out, map(Next(text, i)));
    return out;
}

}  // namespace

int CompareNoCase(std::string_view a, std::string_view b)
{
    // Identical leading bytes are identical characters: skip them in bulk, then
    // back up to a byte that starts a character in both (any byte that is not
    // a continuation byte does), in case the first difference cut one.
    const size_t common = std::min(a.size(), b.size());
    size_t i = 0;
    for (uint64_t wa, wb; i + 8 <= common; i += 8) {
        std::memcpy(&wa, a.data() + i, 8);
        std::memcpy(&wb, b.data() + i, 8);
        if (wa != wb)
            break;
    }
    while (i < common && a[i] == b[i])
        ++i;
    // An index at the end of the text does not count as a continuation, so the shorter string
    // cannot force a step back by itself.
    auto continues = [](std::string_view text, size_t at) {
        return at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80;
    };
    while (i > 0 && (continues(a, i) || continues(b, i)))
        --i;
    // From here each string needs its own index, since matching characters may differ in length:
    // U+023A takes two bytes, its lower case U+2C65 three.
    size_t j = i;
    while (i < a.size() && j < b.size()) {
        const auto ca = static_cast<unsigned char>(a[i]);
        const auto cb = static_cast<unsigned char>(b[j]);
        if ((ca | cb) < 0x80) {
            if (ca != cb) {
                // The unsigned subtraction tests for A to Z in one comparison, as values below 'A'
                // wrap to large numbers. 'B' (0x42) becomes 0x62, and '_' (0x5F) sorts before the
                // letters.
                const int la = ca | (static_cast<unsigned>(ca - 'A') < 26u ? 0x20 : 0);
                const int lb = cb | (static_cast<unsigned>(cb - 'A') < 26u ? 0x20 : 0);
                if (la != lb)
                    return la < lb ? -1 : 1;
            }
            ++i, ++j;
            continue;
        }
        const char32_t la = Lower(Next(a, i));
        const char32_t lb = Lower(Next(b, j));
        if (la != lb)
            return la < lb ? -1 : 1;
    }
    // One text is a prefix of the other by now, so the one with characters left is the greater.
    if (i < a.size())
        return 1;
    return j < b.size() ? -1 : 0;
}

std::string ToUpper(std::string_view text) { return MapText(text, Upper); }

std::string ToLower(std::string_view text) { return MapText(text, Lower); }

std::string Reverse(std::string_view text)
{
    std::string out(text.size(), '\0');
    size_t end = text.size();
    for (size_t i = 0; i < text.size();) {
        const size_t start = i;
        Next(text, i);
        // Fills the output from the back: for 61 C3 A9, 'a' lands at offset 2 and the two-byte
        // character at offset 0.
        end -= i - start;
        text.copy(out.data() + end, i - start, start);
    }
    return out;
}

size_t Length(std::string_view text)
{
    size_t count = 0;
    for (size_t i = 0; i < text.size(); ++count)
        Next(text, i);
    return count;
}

size_t OffsetOf(std::string_view text, size_t index)
{
    size_t i = 0;
    for (; i < text.size() && index > 0; --index)
        Next(text, i);
    return i;
}

void Append(std::string& out, char32_t cp)
{
    // Surrogates and values past U+10FFFF have no UTF-8 form, so the replacement character is
    // written in their place.
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        cp = 0xFFFD;
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

std::string FromUtf16(std::u16string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t cp = text[i];
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            // Joins a surrogate pair: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            // The extra increment keeps the low half from being read again.
            cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        }
        Append(out, cp);
    }
    return out;
}

}  // namespace quorix::utf8
