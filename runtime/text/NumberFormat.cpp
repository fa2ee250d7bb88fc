/*
 * Builds display texts by printing into a fixed layout and then cutting away what the value does
 * not need. Durations and compact sizes are first written with all their groups; leading zero
 * groups are then removed from the left, and the unit moves down one step with each cut. The
 * functions share no state, and the unit words come from the language texts of the runtime
 * services.
 */
#include "runtime/text/NumberFormat.h"

#include "runtime/RuntimeServices.h"
#include "runtime/text/StringUtils.h"

#include <cstdlib>

namespace {

bool StartsWith(const CString& text, const char* prefix)
{
    return text.str().starts_with(prefix);
}

CString UnitText(const CString& unit, bool singular)
{
    return GetRuntimeServices().GetLanguageText("QuorixLang.Time.Unit|" + unit + (singular ? ":Singular" : ":Plural"));
}

}  // namespace

LONGLONG RoundDouble(double value, int)
{
    // The cast needs a value that fits LONGLONG, since converting one outside that range is
    // undefined.
    const auto whole = static_cast<LONGLONG>(value);
    return value - static_cast<double>(whole) >= 0.5 ? whole + 1 : whole;
}

CString FormatTwoDigits(int value)
{
    CString text;
    text.Format("%02d", value);
    return text;
}

CString FormatMinSec(int minutes, int seconds)
{
    CString text;
    text.Format("%02d:%02d", minutes, seconds);
    return text;
}

CString FormatDuration(LONGLONG seconds, bool words)
{
    const bool negative = seconds < 0;
    // Negating after the cast to unsigned also works for the lowest LONGLONG, whose positive
    // counterpart does not fit the signed type.
    const ULONGLONG s = negative ? 0 - static_cast<ULONGLONG>(seconds) : static_cast<ULONGLONG>(seconds);
    // Zero must leave early: the cuts below would strip its last digits too and return an empty
    // text.
    if (s == 0)
        return words ? "0 " + UnitText("Second", true) : CString("0");

    CString text;
    // A year counts as 365 days. 3725 prints as "0:000:01:02:05"; the cuts leave "01:02:05" with
    // unit "Hour", and the final trim gives "1:02:05".
    text.Format("%llu:%03llu:%02llu:%02llu:%02llu", s / 31536000, s / 86400 % 365, s / 3600 % 24, s / 60 % 60,
                s % 60);
    CString unit = "Year";
    if (StartsWith(text, "0")) {
        text.TrimLeft('0');
        text.Delete(0);
        unit = "Day";
        if (StartsWith(text, "000")) {
            text.Delete(0, 4);
            unit = "Hour";
            if (StartsWith(text, "00")) {
                text.Delete(0, 3);
                unit = "Minute";
                if (StartsWith(text, "00")) {
                    text.Delete(0, 3);
                    unit = "Second";
                }
            }
        }
    }
    text.TrimLeft('0');
    if (words) {
        // The singular depends on the leading group alone, so "1:02:05" takes the singular of
        // "Hour".
        const bool singular = StartsWith(text, "1:") || text == "1";
        text += " " + UnitText(unit, singular);
    }
    return negative ? "- " + text : text;
}

CString PadTrackNumber(const CString& track)
{
    if (track == "<?>")
        return track;
    if (track.Find('/') >= 0) {
        CStringArray parts;
        // The split drops empty parts, so "/12" or "3/" yields one part and is returned unchanged.
        if (!SplitString(parts, track, "/", true) || parts.GetSize() < 2)
            return track;
        const int missing = parts.GetAt(1).GetLength() - parts.GetAt(0).GetLength();
        return missing > 0 ? CString('0', missing) + track : track;
    }
    // The length test keeps "07" from growing to "007".
    if (std::atoi(track.GetString()) < 10 && track.GetLength() < 2)
        return "0" + track;
    return track;
}

CString FormatNumberGrouped(LONGLONG value)
{
    CString digits;
    digits.Format("%lld", static_cast<long long>(value));
    const int sign = value < 0 ? 1 : 0;
    // Stopping at the sign keeps a dot from following the minus: "-123456" becomes "-123.456", not
    // "-.123.456".
    for (int at = digits.GetLength() - 3; at > sign; at -= 3)
        digits.Insert(at, '.');
    return digits;
}

CString FormatByteSize(ULONGLONG bytes, bool withUnit, bool compact)
{
    if (bytes == 0)
        return withUnit ? CString("0 Byte") : CString("0");
    CString text;
    text.Format("%llu.%03llu.%03llu.%03llu", bytes >> 30, (bytes >> 20) % 1024, (bytes >> 10) % 1024, bytes % 1024);
    CString unit = "GB";
    if (compact) {
        if (StartsWith(text, "0")) {
            text.TrimLeft('0');
            text.Delete(0);
            unit = "MB";
        }
        if (StartsWith(text, "000")) {
            text.Delete(0, 4);
            unit = "KB";
        }
        if (StartsWith(text, "000")) {
            text.Delete(0, 4);
            unit = "Byte";
        }
        text.TrimLeft('0');
    }
    CStringArray parts;
    SplitString(parts, text, ".", false);
    CString result;
    if (compact) {
        result = parts.GetAt(0);
        // The second group counts 1024ths of the unit: 5767168 bytes give "5,512 MB".
        if (parts.GetSize() > 2 && (unit == "GB" || unit == "MB"))
            result += "," + parts.GetAt(1);
    } else {
        for (INT_PTR i = 0; i < parts.GetSize(); ++i)
            result += (i ? "," : "") + parts.GetAt(i);
    }
    if (withUnit)
        result += compact ? " " + unit : CString(" Byte");
    return result;
}

int SnapToMp3Bitrate(int kbps)
{
    static constexpr int kTable[] = {32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320};
    if (kbps <= kTable[0])
        return kTable[0];
    for (size_t i = 1; i < std::size(kTable); ++i) {
        const int lower = kTable[i - 1];
        const int upper = kTable[i];
        // A value on the midpoint goes up: between 96 and 112, 103 gives 96 and 104 gives 112.
        // Values outside the table end at 32 or 320.
        if (kbps <= upper)
            return kbps == upper ? upper : (kbps < lower + (upper - lower) / 2 ? lower : upper);
    }
    return kTable[std::size(kTable) - 1];
}
