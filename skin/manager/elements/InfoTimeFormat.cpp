/*
 * Prints numbers by a small subset of the printf rules. IsValidTimeFormat and FormatTimeText walk
 * the text in the same way and share ReadConversion, so both agree on what a conversion is. The
 * formatter takes its values in order, one per conversion, and has Render add sign and padding.
 */
#include "skin/manager/elements/InfoTimeFormat.h"

#include <cstdlib>
#include <string>

namespace {

struct Conversion {
    bool leftAlign = false;
    bool zeroPad = false;
    bool plus = false;
    bool space = false;
    int width = 0;
};

// Reads the conversion after a "%" at text[i]; i ends after the "d".
bool ReadConversion(const char* text, size_t& i, Conversion& conversion)
{
    for (;; ++i) {
        const char c = text[i];
        if (c == '-')
            conversion.leftAlign = true;
        else if (c == '0')
            conversion.zeroPad = true;
        else if (c == '+')
            conversion.plus = true;
        else if (c == ' ')
            conversion.space = true;
        else
            break;
    }
    // A leading 0 was already taken as a flag, so "%05d" gives zero padding and width 5. The limit
    // is tested after each digit, which keeps a long run of digits from overflowing the int.
    while (text[i] >= '0' && text[i] <= '9') {
        conversion.width = conversion.width * 10 + (text[i] - '0');
        if (conversion.width > kMaxTimeFieldWidth)
            return false;
        ++i;
    }
    if (text[i] != 'd')
        return false;
    ++i;
    return true;
}

std::string Render(const Conversion& conversion, int32_t value)
{
    // Widened first, because the lowest int32_t has no positive counterpart in 32 bits.
    const int64_t wide = value;
    std::string digits = std::to_string(wide < 0 ? -wide : wide);
    std::string sign = wide < 0 ? "-" : conversion.plus ? "+" : conversion.space ? " " : "";
    const size_t length = sign.size() + digits.size();
    const size_t width = static_cast<size_t>(conversion.width);
    if (length >= width)
        return sign + digits;
    // Left alignment overrides zero padding, and zeros go between sign and digits: in width 4, -5
    // becomes "-005" with zeros, "-5  " left-aligned and "  -5" otherwise.
    const std::string fill(width - length, conversion.zeroPad && !conversion.leftAlign ? '0' : ' ');
    if (conversion.leftAlign)
        return sign + digits + fill;
    if (conversion.zeroPad)
        return sign + fill + digits;
    return fill + sign + digits;
}

}  // namespace

bool IsValidTimeFormat(const CString& format, int valueCount)
{
    const char* text = format.GetString();
    int conversions = 0;
    for (size_t i = 0; text[i];) {
        if (text[i++] != '%')
            continue;
        if (text[i] == '%') {
            ++i;
            continue;
        }
        Conversion conversion;
        if (!ReadConversion(text, i, conversion) || ++conversions > valueCount)
            return false;
    }
    return true;
}

CString FormatTimeText(const CString& format, std::span<const int32_t> values)
{
    const char* text = format.GetString();
    std::string out;
    size_t next = 0;
    for (size_t i = 0; text[i];) {
        const char c = text[i++];
        if (c != '%') {
            out += c;
            continue;
        }
        if (text[i] == '%') {
            out += '%';
            ++i;
            continue;
        }
        Conversion conversion;
        const size_t start = i;
        if (!ReadConversion(text, i, conversion) || next >= values.size()) {
            // Not a conversion this formatter knows: shown as written.
            out += '%';
            // Goes back behind the "%", so that the rest is copied as plain text: "%5x" comes out
            // as "%5x" and uses up no value.
            i = start;
            continue;
        }
        out += Render(conversion, values[next++]);
    }
    return CString(out.c_str());
}
