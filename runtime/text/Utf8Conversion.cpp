/*
 * Converts text in two steps, from bytes to UTF-16 units and from units to UTF-8, in both
 * directions. ConvertToUtf8 decodes strictly and refuses malformed input, while ConvertFromUtf8
 * decodes leniently through DecodeUtf8; both finish with EncodeUtf8. The two allocating functions
 * walk their input twice, first to measure and then to write, so the size helpers must agree with
 * the writers.
 */
#include "runtime/text/Utf8Conversion.h"

#include "platform/win32/kernel/Error.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool IsHighSurrogate(char32_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool IsLowSurrogate(char32_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

// One code point starting at units[i]; i is advanced past it.
char32_t NextCodePoint(const WCHAR* units, size_t& i)
{
    const char32_t u = units[i++];
    // Reading the next unit stays in bounds: u is not 0, so at worst this is the terminator. D83D
    // DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
    if (IsHighSurrogate(u) && IsLowSurrogate(units[i]))
        return 0x10000 + ((u - 0xD800) << 10) + (units[i++] - 0xDC00);
    if (IsHighSurrogate(u) || IsLowSurrogate(u))
        return kReplacement;
    return u;
}

size_t EncodedSize(char32_t cp)
{
    if (cp < 0x80)
        return 1;
    if (cp < 0x800)
        return 2;
    if (cp < 0x10000)
        return 3;
    return 4;
}

// Must write exactly the number of bytes EncodedSize reports, since EncodeUtf8 allocates by it.
// 0x20AC becomes E2 82 AC.
char* Encode(char32_t cp, char* out)
{
    switch (EncodedSize(cp)) {
    case 1:
        *out++ = static_cast<char>(cp);
        break;
    case 2:
        *out++ = static_cast<char>(0xC0 | (cp >> 6));
        *out++ = static_cast<char>(0x80 | (cp & 0x3F));
        break;
    case 3:
        *out++ = static_cast<char>(0xE0 | (cp >> 12));
        *out++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (cp & 0x3F));
        break;
    default:
        *out++ = static_cast<char>(0xF0 | (cp >> 18));
        *out++ = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        *out++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (cp & 0x3F));
        break;
    }
    return out;
}

// Length of the sequence a lead byte starts, by the lenient rules of the
// decoder: any byte from 0x80 below 0xE0 starts a pair.
size_t SequenceLength(unsigned char b)
{
    if (b < 0x80)
        return 1;
    if (b >= 0xF0)
        return 4;
    if (b >= 0xE0)
        return 3;
    return 2;
}

// Decodes one sequence at text[i]; false when the terminating 0 cuts it short.
bool DecodeSequence(const unsigned char* text, size_t& i, char32_t& cp)
{
    const size_t n = SequenceLength(text[i]);
    // Looking at the bytes in order and stopping at the first 0 keeps the read from passing the
    // terminator. On false, i and cp stay untouched.
    for (size_t k = 1; k < n; ++k)
        if (text[i + k] == 0)
            return false;
    const unsigned char* s = text + i;
    switch (n) {
    case 1:
        cp = s[0];
        break;
    case 2:
        // The mask 0x3F also serves stray leads from 0x80 to 0xBF; for C0 to DF it keeps the same
        // five bits as 0x1F. C3 A9 gives 0xC0 | 0x29 = 0xE9.
        cp = ((s[0] & 0x3Fu) << 6) | (s[1] & 0x3Fu);
        break;
    case 3:
        // Surrogate values pass through as single units. When EncodeUtf8 reads them back, it joins
        // a matching pair and replaces a lone one.
        cp = ((s[0] & 0x0Fu) << 12) | ((s[1] & 0x3Fu) << 6) | (s[2] & 0x3Fu);
        break;
    default:
        cp = ((s[0] & 0x07u) << 18) | ((s[1] & 0x3Fu) << 12) | ((s[2] & 0x3Fu) << 6) | (s[3] & 0x3Fu);
        // Without this check, a value above 0x10FFFF would be split into units outside the
        // surrogate ranges.
        if (cp < 0x10000 || cp > 0x10FFFF)
            cp = kReplacement;
        break;
    }
    i += n;
    return true;
}

size_t UnitCount(char32_t cp) { return cp >= 0x10000 ? 2 : 1; }

WCHAR* PutUnits(char32_t cp, WCHAR* out)
{
    if (cp >= 0x10000) {
        cp -= 0x10000;
        *out++ = static_cast<WCHAR>(0xD800 + (cp >> 10));
        *out++ = static_cast<WCHAR>(0xDC00 + (cp & 0x3FF));
    } else {
        *out++ = static_cast<WCHAR>(cp);
    }
    return out;
}

// The local code page is UTF-8: strict decoding, as the system's own
// conversion refuses malformed text.
bool DecodeLocalStrict(const unsigned char* s, size_t length, std::vector<WCHAR>& units)
{
    size_t i = 0;
    while (i < length) {
        const unsigned char b = s[i];
        size_t n;
        char32_t cp;
        if (b < 0x80) {
            n = 1;
            cp = b;
        } else if (b >= 0xC2 && b <= 0xDF) {
            n = 2;
            cp = b & 0x1F;
        } else if (b >= 0xE0 && b <= 0xEF) {
            n = 3;
            cp = b & 0x0F;
        } else if (b >= 0xF0 && b <= 0xF4) {
            n = 4;
            cp = b & 0x07;
        } else {
            return false;
        }
        // Must come before the continuation loop, which reads up to s[i + n - 1].
        if (i + n > length)
            return false;
        for (size_t k = 1; k < n; ++k) {
            if ((s[i + k] & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (s[i + k] & 0x3F);
        }
        // The value is known only after all bytes are joined: E0 80 AF gives 0x2F, which belongs
        // in one byte, and is refused.
        const bool overlong = (n == 3 && cp < 0x800) || (n == 4 && cp < 0x10000);
        if (overlong || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        WCHAR pair[2];
        units.insert(units.end(), pair, PutUnits(cp, pair));
        i += n;
    }
    return true;
}

void TranslationError()
{
    std::fprintf(stderr, "Unicode translation error %d\n", static_cast<int>(GetLastError()));
}

}  // namespace

char* EncodeUtf8(const WCHAR* unicode)
{
    size_t size = 0;
    for (size_t i = 0; unicode[i] != 0;)
        size += EncodedSize(NextCodePoint(unicode, i));
    char* result = static_cast<char*>(std::malloc(size + 1));
    if (!result)
        return nullptr;
    char* out = result;
    for (size_t i = 0; unicode[i] != 0;)
        out = Encode(NextCodePoint(unicode, i), out);
    *out = 0;
    return result;
}

WCHAR* DecodeUtf8(const char* utf8)
{
    const auto* text = reinterpret_cast<const unsigned char*>(utf8);
    size_t count = 0;
    char32_t cp;
    // Stops at the terminator or at a cut-off sequence. The writing loop below has the same
    // condition, so it stops at the same place and fits the count.
    for (size_t i = 0; text[i] != 0 && DecodeSequence(text, i, cp);)
        count += UnitCount(cp);
    auto* result = static_cast<WCHAR*>(std::malloc((count + 1) * sizeof(WCHAR)));
    if (!result)
        return nullptr;
    WCHAR* out = result;
    for (size_t i = 0; text[i] != 0 && DecodeSequence(text, i, cp);)
        out = PutUnits(cp, out);
    *out = 0;
    return result;
}

int ConvertToUtf8(const char* from, char** to)
{
    const size_t length = std::strlen(from);
    std::vector<WCHAR> units;
    if (length == 0) {
        // Set before TranslationError, which prints the last error code. On this path *to is not
        // written.
        SetLastError(ERROR_INVALID_PARAMETER);
        TranslationError();
        return -1;
    }
    if (!DecodeLocalStrict(reinterpret_cast<const unsigned char*>(from), length, units)) {
        SetLastError(ERROR_NO_UNICODE_TRANSLATION);
        TranslationError();
        return -1;
    }
    // EncodeUtf8 finds the end by a 0 unit, which the decoder does not add.
    units.push_back(0);
    *to = EncodeUtf8(units.data());
    if (!*to) {
        std::fprintf(stderr, "Out of memory processing string to UTF8\n");
        return -1;
    }
    return 0;
}

// Unlike ConvertToUtf8, an empty text succeeds here and gives an allocated empty string. On
// failure *to keeps its old value.
int ConvertFromUtf8(const char* from, char** to)
{
    WCHAR* units = DecodeUtf8(from);
    if (!units) {
        std::fprintf(stderr, "Out of memory processing string from UTF8 to UNICODE16\n");
        return -1;
    }
    char* local = EncodeUtf8(units);
    // Freed before the result is checked, so the failure path does not leak the units.
    std::free(units);
    if (!local) {
        std::fprintf(stderr, "Out of memory processing string to local charset\n");
        return -1;
    }
    *to = local;
    return 0;
}
