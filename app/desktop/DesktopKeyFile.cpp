/*
 * Edits a key file as a list of lines instead of parsing it into a tree, so lines that are not
 * touched come back as they were. Load splits the bytes and keeps a second copy to compare with;
 * lookups and edits scan the lines anew on each call, so there is no index to keep in step; Text
 * joins the lines again. A failed Load leaves the lines empty, so its result must be checked
 * before the text is saved.
 */
#include "app/desktop/DesktopKeyFile.h"

#include "platform/win32/files/WholeFileRead.h"

#include <optional>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// The carriage return is among the blanks because getline leaves it at the end of a line in a file
// with CRLF line ends.
constexpr const char* kBlanks = " \t\r";

std::string Trimmed(const std::string& text)
{
    const size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

// The group a header line names, read as GLib reads one: blanks before the
// "[" and after the "]" are allowed. None for a line that is no header.
std::optional<std::string> GroupOf(const std::string& line)
{
    const size_t open = line.find_first_not_of(kBlanks);
    if (open == std::string::npos || line[open] != '[')
        return std::nullopt;
    // The first "]" closes the name, and only blanks may follow: "[a] " names a, while "[a] b" is
    // no header.
    const size_t close = line.find(']', open);
    if (close == std::string::npos || line.find_first_not_of(kBlanks, close + 1) != std::string::npos)
        return std::nullopt;
    return line.substr(open + 1, close - open - 1);
}

bool IsAnyHeader(const std::string& line) { return GroupOf(line).has_value(); }

bool IsBlank(const std::string& line) { return Trimmed(line).empty(); }

}  // namespace

std::vector<std::string> SplitList(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    std::istringstream in(text);
    // "a;;b;" gives a and b. No item is empty, so a caller may read its first character unchecked.
    for (std::string part; std::getline(in, part, separator);)
        if (!part.empty())
            parts.push_back(part);
    return parts;
}

bool DesktopKeyFile::Load(const fs::path& path, uint64_t limit)
{
    m_lines.clear();
    m_endsWithLineFeed = true;
    std::error_code error;
    // The link itself is looked at, so a link whose target is gone goes on to the read instead of
    // passing for a missing file.
    if (fs::exists(fs::symlink_status(path, error))) {
        std::string bytes;
        if (!ReadWholeFile(path.string(), bytes, limit))
            return false;
        // getline gives the same lines for "a" and "a" with a line feed, so the difference is kept
        // here. An empty file counts as ending with one.
        m_endsWithLineFeed = bytes.empty() || bytes.back() == '\n';
        std::istringstream text(bytes);
        for (std::string line; std::getline(text, line);)
            m_lines.push_back(line);
    }
    m_loaded = m_lines;
    return true;
}

std::string DesktopKeyFile::Get(const std::string& group, const std::string& key) const
{
    const size_t at = Find(group, key);
    // Find returns only lines that hold "=". The value starts after the first one, so it may
    // contain more of them.
    return at == kNone ? std::string() : Trimmed(m_lines[at].substr(m_lines[at].find('=') + 1));
}

void DesktopKeyFile::Set(const std::string& group, const std::string& key, const std::string& value)
{
    const std::string line = key + "=" + value;
    // When a key stands twice, the first line is replaced, which is also the one Get reads.
    if (const size_t at = Find(group, key); at != kNone) {
        m_lines[at] = line;
        return;
    }
    // A new group is set apart by a blank line unless the file is empty or already ends in one;
    // the key then goes right under the new header.
    size_t end = GroupEnd(group);
    if (end == kNone) {
        if (!m_lines.empty() && !IsBlank(m_lines.back()))
            m_lines.emplace_back();
        m_lines.push_back("[" + group + "]");
        end = m_lines.size();
    }
    m_lines.insert(m_lines.begin() + static_cast<ptrdiff_t>(end), line);
}

void DesktopKeyFile::Remove(const std::string& group, const std::string& key)
{
    if (const size_t at = Find(group, key); at != kNone)
        m_lines.erase(m_lines.begin() + static_cast<ptrdiff_t>(at));
}

void DesktopKeyFile::RemoveIfEmpty(const std::string& group)
{
    size_t header = 0;
    while (header < m_lines.size() && !IsHeader(header, group))
        ++header;
    if (header == m_lines.size())
        return;
    size_t next = header + 1;
    // A comment counts as content, so a group that holds one keeps its header.
    for (; next < m_lines.size() && !IsAnyHeader(m_lines[next]); ++next)
        if (!IsBlank(m_lines[next]))
            return;
    // For the lines "[a]", "x=1", "", "[b]", "" with b removed, this moves from 3 to 2 and the
    // first two lines stay. A group in the middle loses its header and the blanks below it, and
    // the blank line above still parts its neighbours.
    size_t from = header;
    // The blank line that set a last group apart goes with it.
    if (next == m_lines.size())
        while (from > 0 && IsBlank(m_lines[from - 1]))
            --from;
    m_lines.erase(m_lines.begin() + static_cast<ptrdiff_t>(from), m_lines.begin() + static_cast<ptrdiff_t>(next));
}

std::string DesktopKeyFile::Text() const
{
    std::string text;
    for (const std::string& line : m_lines)
        text += line + "\n";
    if (!m_endsWithLineFeed && !text.empty())
        text.pop_back();
    return text;
}

bool DesktopKeyFile::IsHeader(size_t line, const std::string& group) const
{
    return GroupOf(m_lines[line]) == group;
}

// The line after the group's last line that is not blank.
size_t DesktopKeyFile::GroupEnd(const std::string& group) const
{
    // For "[a]", "x=1", "", "[b]" the end of a is 2, so a new key goes before the blank line. A
    // header alone gives the line after it, and an absent group gives kNone.
    bool inside = false;
    size_t end = kNone;
    for (size_t i = 0; i < m_lines.size(); ++i) {
        if (IsAnyHeader(m_lines[i])) {
            if (inside)
                break;
            inside = IsHeader(i, group);
            if (inside)
                end = i + 1;
        } else if (inside && !IsBlank(m_lines[i])) {
            end = i + 1;
        }
    }
    return end;
}

size_t DesktopKeyFile::Find(const std::string& group, const std::string& key) const
{
    bool inside = false;
    for (size_t i = 0; i < m_lines.size(); ++i) {
        const std::string& line = m_lines[i];
        // A header seen again re-enters the group, so a group split in two is searched in both
        // places. In "#x=1" the key is "#x", so a commented-out line does not match x.
        if (IsAnyHeader(line))
            inside = IsHeader(i, group);
        else if (inside && line.find('=') != std::string::npos && Trimmed(line.substr(0, line.find('='))) == key)
            return i;
    }
    return kNone;
}
