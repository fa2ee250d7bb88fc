// Records back into text, and whether a list needs the step-by-step runner.
#include "app/commands/CommandLine.h"

#include <algorithm>
#include <cstdlib>

namespace {

// An absent text counts as 0, and so does text that does not begin with a number, because atoi
// returns 0 for it.
int32_t Number(const std::optional<CString>& text)
{
    return text ? std::atoi(text->GetString()) : 0;
}

// "option" without a text, "option=text" for one of the words, else "".
CString WithWord(const char* option, const std::optional<CString>& text, std::initializer_list<const char*> words)
{
    if (!text)
        return CString(option);
    for (const char* word : words)
        if (*text == word)
            return CString(option) + "=" + word;
    // A text that is none of the listed words composes to nothing, so "-next" with an unknown word
    // shows as empty text and not as a plain "-next".
    return CString();
}

CString WithNumber(const char* format, int32_t number)
{
    CString text;
    text.Format(format, number);
    return text;
}

}  // namespace

// Counts the records by kind. A list without immediate records needs the runner only when it holds
// no loading record either, so waits alone need it and a single load does not. With an immediate
// record present, one timed or loading record is enough: "-play" alone gives 0 > 0 and false,
// while an immediate and a timed record give 1 > 0 and true. An empty list answers true.
bool CCommandLine::NeedsRunner() const
{
    if (m_records.empty())
        return true;
    int32_t immediate = 0, timed = 0, loading = 0;
    for (const CommandRecord& record : m_records) {
        immediate += record.kind == CMDKIND_IMMEDIATE;
        timed += record.kind == CMDKIND_TIMED;
        loading += record.kind == CMDKIND_LOADING;
    }
    if (immediate == 0)
        return loading == 0;
    return timed + loading > 0;
}

bool CCommandLine::AsksToExit() const
{
    return std::any_of(m_records.begin(), m_records.end(),
                       [](const CommandRecord& record) { return record.code == CMD_EXIT; });
}

bool CCommandLine::AsksOnlyToExit() const
{
    // all_of is true for an empty range, so without the first test an empty list would count as a
    // request to exit.
    return !m_records.empty() && std::all_of(m_records.begin(), m_records.end(),
                                             [](const CommandRecord& record) { return record.code == CMD_EXIT; });
}

CString CCommandLine::Compose(int32_t index) const
{
    if (m_records.empty())
        return CString();
    // An index outside the list shows the nearest record. The empty list has to be gone by here,
    // as clamp needs an upper bound that is not below 0.
    const CommandRecord& record = m_records[static_cast<size_t>(std::clamp(index, 0, GetSize() - 1))];
    const std::optional<CString>& text1 = record.text1;
    switch (record.code) {
    case CMD_EXIT: return CString("-exit");
    case CMD_CENTER: return CString("-center");
    // The record holds milliseconds and the option seconds: 5000 becomes "-wait=5", and 1500 is
    // cut to 1.
    case CMD_WAIT: return WithNumber("-wait=%d", Number(text1) / 1000);
    case CMD_PLAY:
        if (!text1)
            return CString("-play");
        if (*text1 == "first" || *text1 == "last")
            return CString("-play=") + *text1;
        // Records count songs from 0 and the option from 1, so a stored 0 reads "-play=1".
        return WithNumber("-play=%d", Number(text1) + 1);
    case CMD_PAUSE: return CString("-pause");
    case CMD_STOP: return CString("-stop");
    case CMD_PREV: return WithWord("-prev", text1, {"shuffle", "favonly"});
    case CMD_NEXT: return WithWord("-next", text1, {"shuffle", "favonly"});
    case CMD_VOLUME_UP: return CString("-volume_up");
    case CMD_VOLUME_DOWN: return CString("-volume_down");
    case CMD_VOLUME_SET: return WithNumber("-volume_set=%d", Number(text1));
    case CMD_VOLUME_SLIDE: {
        CString text;
        // Only the second number is a time in milliseconds; the first is the target volume and is
        // shown unchanged.
        text.Format("-volume_slide=%d,%d", Number(text1), Number(record.text2) / 1000);
        return text;
    }
    case CMD_SEEK_UP: return text1 ? WithNumber("-seek_up=%d", Number(text1)) : CString("-seek_up");
    case CMD_SEEK_DOWN: return text1 ? WithNumber("-seek_down=%d", Number(text1)) : CString("-seek_down");
    case CMD_SEEK_SET: return WithNumber("-seek_set=%d", Number(text1));
    case CMD_SHUFFLE: return text1 ? WithWord("-shuffle", text1, {"on", "off", "switch"}) : CString();
    case CMD_FAVONLY: return text1 ? WithWord("-favonly", text1, {"on", "off", "switch"}) : CString();
    case CMD_APPEND: return CString("-append=") + text1.value_or(CString());
    case CMD_REPLACE: return CString("-replace=") + text1.value_or(CString());
    case CMD_AUTOLINK: return CString("-autolink=") + text1.value_or(CString());
    default: return CString();
    }
}
