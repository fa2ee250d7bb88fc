/*
 * Formats values through CString::Format and parses colour and hexadecimal text without reporting
 * errors: what cannot be read simply counts as some number. The colour parsers strip blanks,
 * choose a form by the leading '#' and the length, then clamp each component and pack red into the
 * lowest byte, as COLORREF has it.
 */
#include "runtime/text/Conversions.h"

#include <cmath>
#include <cstdio>
#include <limits>

namespace {

// The cast turns a negative value into a huge one, so -1 becomes 4294967295 and ends as 255, not
// 0.
DWORD ClampComponent(int value)
{
    return static_cast<DWORD>(value) > 255 ? 255 : static_cast<DWORD>(value);
}

int HexPair(const CString& text, int first)
{
    return static_cast<int>(HexToUInt(text.Mid(first, 2)));
}

// Doubles a single digit into a pair: 'A' gives 10 * 17 = 170, which is 0xAA.
int HexDigitTimes17(const CString& text, int index)
{
    return HexDigitValue(text.GetAt(index)) * 17;
}

CString WithoutBlanks(const CString& text)
{
    CString result = text;
    result.Remove(' ');
    return result;
}

// Casting NaN or an out-of-range float to int is undefined in C++, so those are answered first. As
// a float the largest int rounds up to 2147483648, hence >= and not >.
int TruncateToInt(float value)
{
    if (std::isnan(value))
        return 0;
    if (value >= static_cast<float>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (value <= static_cast<float>(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

}  // namespace

CString IntToString(int value)
{
    CString text;
    text.Format("%d", value);
    return text;
}

CString DWordToString(DWORD value)
{
    return IntToString(static_cast<int>(value));
}

CString LongToString(LONG value)
{
    return IntToString(value);
}

CString Int64ToString(LONGLONG value)
{
    CString text;
    text.Format("%lld", static_cast<long long>(value));
    return text;
}

CString FloatToString(float value)
{
    return DoubleToString(static_cast<double>(value));
}

CString DoubleToString(double value)
{
    CString text;
    text.Format("%f", value);
    return text;
}

CString FloatToStringDecimals(float value, int decimals)
{
    // Only this case truncates; the others round in Format, so 2.96 gives "2" with 0 decimals and
    // "3.0" with 1.
    if (decimals == 0)
        return IntToString(TruncateToInt(value));
    if (decimals < 1 || decimals > 6)
        return FloatToString(value);
    CString text;
    text.Format("%.*f", decimals, static_cast<double>(value));
    return text;
}

CString RectToString(const RECT& rect)
{
    CString text;
    // The second bracket is width and height.
    text.Format("Rect[%d|%d|%d|%d][%d|%d]", rect.left, rect.top, rect.right, rect.bottom, rect.right - rect.left,
                rect.bottom - rect.top);
    return text;
}

CString PointToString(const POINT& point)
{
    CString text;
    text.Format("Point[%d|%d]", point.x, point.y);
    return text;
}

CString SignedIntToString(int value)
{
    if (value == 0)
        return CString("\xC2\xB1" "0");  // the plus-minus sign; the local code page is UTF-8
    CString text;
    if (value > 0)
        text.Format("+%d", value);
    else
        text.Format("%d", value);
    return text;
}

CString ColorToHtml(COLORREF color)
{
    CString text;
    text.Format("#%02X%02X%02X", GetRValue(color), GetGValue(color), GetBValue(color));
    return text;
}

CString DWordToHex(DWORD value)
{
    CString text;
    text.Format("0x%08X", value);
    return text;
}

CString BytesToHex(const BYTE* bytes, DWORD count)
{
    CString text;
    // Bytes are not padded: 0x0A and 0xFF give "A FF".
    for (DWORD i = 0; i < count; ++i)
        text.AppendFormat("%X ", bytes[i]);
    text.TrimRight(' ');
    return text;
}

// Works on the six-decimal text: 1.25 prints as "1.250000", is trimmed to "1.25", and 4 - 1 - 1
// gives 2. Digits past the sixth decimal do not count, and infinity or NaN has no point and gives
// 0.
int CountDecimals(double value)
{
    CString text = DoubleToString(value);
    const int point = text.Find('.');
    if (point < 0)
        return 0;
    text.TrimRight('0');
    return text.GetLength() - point - 1;
}

int HexDigitValue(char digit)
{
    if (digit >= '0' && digit <= '9')
        return digit - '0';
    if (digit >= 'A' && digit <= 'F')
        return digit - 'A' + 10;
    if (digit >= 'a' && digit <= 'f')
        return digit - 'a' + 10;
    return 0;
}

// A character that is no hex digit counts as 0, so "1G" gives 16. Past eight digits the leading
// ones are lost, as DWORD arithmetic wraps.
DWORD HexToUInt(const CString& text)
{
    DWORD value = 0;
    for (int i = 0; i < text.GetLength(); ++i)
        value = value * 16 + static_cast<DWORD>(HexDigitValue(text.GetAt(i)));
    return value;
}

COLORREF TextToColor(const CString& text)
{
    const CString s = WithoutBlanks(text);
    int red = 0, green = 0, blue = 0;
    // "#FF8000" is read in pairs as 255, 128, 0, and "#F80" digit by digit as 255, 136, 0.
    // Characters beyond those needed are ignored.
    if (s.GetLength() >= 7 && s.GetAt(0) == '#') {
        red = HexPair(s, 1);
        green = HexPair(s, 3);
        blue = HexPair(s, 5);
    } else if (s.GetLength() >= 4 && s.GetAt(0) == '#') {
        red = HexDigitTimes17(s, 1);
        green = HexDigitTimes17(s, 2);
        blue = HexDigitTimes17(s, 3);
    } else {
        // Components that are not read stay 0, so "10,20" leaves blue at 0.
        std::sscanf(s.GetString(), "%d,%d,%d", &red, &green, &blue);
    }
    return ClampComponent(red) + ClampComponent(green) * 256 + ClampComponent(blue) * 65536;
}

COLORREF TextToColorAlpha(const CString& text, int& alpha)
{
    const CString s = WithoutBlanks(text);
    const bool hash = !s.IsEmpty() && s.GetAt(0) == '#';
    int red = 0, green = 0, blue = 0;
    // The longest form is tested first, as longer texts also pass the shorter tests. The character
    // before alpha is skipped unchecked: "#FF8000:80" has alpha at index 8, giving 128, and
    // "#F80:8" at index 5, giving 136.
    if (hash && s.GetLength() >= 10) {
        red = HexPair(s, 1);
        green = HexPair(s, 3);
        blue = HexPair(s, 5);
        alpha = HexPair(s, 8);
    } else if (hash && s.GetLength() >= 7) {
        red = HexPair(s, 1);
        green = HexPair(s, 3);
        blue = HexPair(s, 5);
        alpha = 255;
    } else if (hash && s.GetLength() >= 6) {
        red = HexDigitTimes17(s, 1);
        green = HexDigitTimes17(s, 2);
        blue = HexDigitTimes17(s, 3);
        alpha = HexDigitTimes17(s, 5);
    } else if (hash && s.GetLength() >= 4) {
        red = HexDigitTimes17(s, 1);
        green = HexDigitTimes17(s, 2);
        blue = HexDigitTimes17(s, 3);
        alpha = 255;
    } else {
        std::sscanf(s.GetString(), "%d,%d,%d:%d", &red, &green, &blue, &alpha);
    }
    // This also clamps the caller's own value when the text gave no alpha.
    alpha = alpha < 0 ? 0 : (alpha > 255 ? 255 : alpha);
    return ClampComponent(red) + ClampComponent(green) * 256 + ClampComponent(blue) * 65536;
}

DWORD TextToColorAlphaStd(std::string text)
{
    // Texts without alpha come out opaque: "#FF8000" gives 0xFFFF8000.
    int alpha = 255;
    const COLORREF color = TextToColorAlpha(CString(std::move(text)), alpha);
    return static_cast<DWORD>(alpha) << 24 | static_cast<DWORD>(GetRValue(color)) << 16 |
           static_cast<DWORD>(GetGValue(color)) << 8 | GetBValue(color);
}
