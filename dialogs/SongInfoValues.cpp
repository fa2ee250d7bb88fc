/*
 * Gathers the distinct values of each tag field over several songs and keeps, as the list's name,
 * either the shared value or a sign that the songs differ. Each Add recomputes that name, so
 * GetName and GenreNumber answer only for the songs added so far. The free functions work on plain
 * text and numbers without touching this state: two interpret what an edit holds, the others build
 * text for display or for a file name.
 */
#include "dialogs/SongInfoValues.h"

#include "runtime/text/Conversions.h"
#include "runtime/text/GenreTable.h"
#include "runtime/text/NumberFormat.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <numeric>

void SongInfoValues::Add(int field, const CString& value)
{
    CNamedStringList& list = m_lists[static_cast<size_t>(field)];
    // An empty genre is entered as the marker, so a song without one counts as a value of its own:
    // "17" followed by an empty genre gives two entries and the name "-2".
    list.AddIfAbsent(field == SONGINFO_GENRE && value.IsEmpty() ? m_marker : value);
    if (list.GetCount() == 1)
        list.SetName(list.GetAt(0));
    else
        list.SetName(field == SONGINFO_GENRE ? CString("-2") : m_marker);
}

int SongInfoValues::GenreNumber() const
{
    const CString name = GetName(SONGINFO_GENRE);
    if (name.IsEmpty() || name == m_marker)
        return name.IsEmpty() ? kGenreNone : kGenreNoChange;
    // The "-2" that Add sets for differing genres parses to kGenreNoChange, the same result as the
    // marker gives above.
    return std::atoi(name);
}

int GenreNumberOfText(const CString& text, const CString& marker)
{
    return text == marker ? kGenreNoChange : GetGenreNumberOfTagName(text);
}

CString RemoveNoChangeMarker(const CString& text, const CString& marker)
{
    const int length = text.GetLength(), markerLength = marker.GetLength();
    // From here on the text is longer than the marker, which keeps the indices below inside it.
    if (length <= markerLength)
        return text;
    if (text.Left(markerLength) == marker)
        return text.Mid(markerLength);
    if (text.Right(markerLength) == marker)
        return text.Left(length - markerLength);
    // Typed inside the marker: what it shares with the marker's start and
    // then with the rest of the marker's end goes, the typed text stays.
    int head = 0;
    // With the marker "(no change)" and the text "(no Xchange)", head stops at 4 and tail reaches
    // 7; together they make the marker's 11 characters, so Mid(4, 1) returns "X".
    while (head < markerLength && text[head] == marker[head])
        ++head;
    int tail = 0;
    // The bound keeps the two runs from counting the same marker character twice.
    while (tail < markerLength - head && text[length - 1 - tail] == marker[markerLength - 1 - tail])
        ++tail;
    if (head + tail != markerLength)
        return text;
    return text.Mid(head, length - markerLength);
}

namespace {

CString LengthLine(const char* label, const char* tabs, float seconds)
{
    CString line;
    // The duration gets whole seconds, the bracket two decimals: 61.75 is formatted as a duration
    // of 61 and as 61.75 sec.
    line.Format("      %s%s%s (%s sec)<br>", label, tabs,
                FormatDuration(static_cast<LONGLONG>(std::trunc(seconds)), true).GetString(),
                FloatToStringDecimals(seconds, 2).GetString());
    return line;
}

}  // namespace

CString BuildLengthSummary(const std::vector<float>& lengths)
{
    // Without this the average would divide by zero and the minimum and maximum would dereference
    // the end iterator.
    if (lengths.empty())
        return CString();
    const float sum = std::accumulate(lengths.begin(), lengths.end(), 0.0f);
    const auto [minimum, maximum] = std::minmax_element(lengths.begin(), lengths.end());
    CString text;
    text.Format("Files:<tab><tab>%d<br>Length...<br>", static_cast<int>(lengths.size()));
    text += LengthLine("total:", "<tab><tab>", sum);
    text += LengthLine("average:", "<tab>", sum / static_cast<float>(lengths.size()));
    text += LengthLine("minimal:", "<tab>", *minimum);
    text += LengthLine("maximal:", "<tab>", *maximum);
    return text;
}

CString BuildValueTooltip(const CString& heading, std::vector<CString> values)
{
    // The vector was taken by value, so sorting leaves the caller's order alone.
    std::sort(values.begin(), values.end(), [](const CString& a, const CString& b) { return a.CompareNoCase(b) < 0; });
    CString tip;
    tip.Format("%s found in loaded TAG's:<br>", heading.GetString());
    for (size_t i = 0; i < values.size(); ++i) {
        if (i > 0)
            tip += "<br>";
        tip += "  - \"" + values[i] + "\"";
    }
    return tip;
}

CString FileTitleFromText(const CString& text)
{
    CString title = text;
    // One replacement pass per forbidden character; the length stays the same, as in "a/b: c"
    // becoming "a_b_ c".
    for (const char* c = kFileNameForbidden; *c; ++c)
        title.Replace(*c, '_');
    return title;
}
