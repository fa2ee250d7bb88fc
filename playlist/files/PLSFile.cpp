/*
 * Converts between PLS text and playlist entries. Reading takes two steps, as the File, Title and
 * Length lines of an entry may stand anywhere: ReadPLSLines() first collects the values by kind
 * and number, then walks the File numbers and joins the matching title and length to each.
 * SavePLS() writes the three lines per entry, numbered from 1, with the entries and paths prepared
 * by PreparePlaylistText().
 */
#include "playlist/files/PLSFile.h"

#include "audio/Song.h"
#include "playlist/files/PlaylistPaths.h"
#include "playlist/files/PlaylistTextOutput.h"
#include "runtime/log/DumpContext.h"
#include "runtime/files/PathUtils.h"
#include "runtime/text/StringUtils.h"

#include <cstdlib>
#include <map>

namespace {

// The values of one key kind by their number. A map, not an array sized by
// the highest number: "File2000000000=" must cost one entry, not billions.
using NumberedValues = std::map<int32_t, CString>;

struct PLSKey {
    const char* name;
    const char* logFormat;
};
// The position in this table is the index into the collected values: 0 is File, 1 is Title and 2
// is Length. ReadPLSLines() relies on that order.
constexpr PLSKey kKeys[] = {
    {"File", "PLS_LoadFile: added File - |%s|"},
    {"Title", "PLS_LoadFile: added Title - |%s|"},
    {"Length", "PLS_LoadFile: added Length - |%s|"},
};

// The decimal number at the start (blanks skipped, stopping at the first
// non-digit), as the key numbers and lengths are written; saturates instead of overflowing.
int32_t ParseDecimal(const char* text)
{
    while (*text == ' ' || *text == '\t')
        ++text;
    bool negative = false;
    if (*text == '+' || *text == '-')
        negative = *text++ == '-';
    int64_t value = 0;
    // Capping at 2^31 in each step keeps the 64-bit product from overflowing however many digits
    // follow. The cap leaves room for -2147483648; a positive value is cut to 2147483647 below.
    // Text without a digit gives 0.
    for (; *text >= '0' && *text <= '9'; ++text)
        value = std::min<int64_t>(value * 10 + (*text - '0'), int64_t{1} << 31);
    value = negative ? -value : std::min<int64_t>(value, INT32_MAX);
    return static_cast<int32_t>(value);
}

// Resolving an entry looks at the file system: the stop is checked at every line and every entry.
bool ReadPLSLines(const std::vector<CString>& lines, const CString& playlistPath, std::vector<PLSEntry>& entries,
                  const std::function<bool()>& stopped)
{
    const auto stop = [&stopped] { return stopped && stopped(); };
    NumberedValues values[std::size(kKeys)];
    for (const CString& line : lines) {
        if (stop())
            break;
        DumpContext::Log(GDumpContext, "PLS_LoadFile: |%s|", line.GetString());
        for (size_t kind = 0; kind < std::size(kKeys); ++kind) {
            const int nameLength = static_cast<int>(std::strlen(kKeys[kind].name));
            if (line.Left(nameLength).CompareNoCase(kKeys[kind].name) != 0)
                continue;
            const int equals = line.Find('=');
            // At least one character must stand between the name and "=". For "File12=a.mp3" the
            // name has 4 characters and "=" is at 6, so "12" is parsed; "File=a.mp3" is ignored.
            if (equals > nameLength) {
                const int32_t number = ParseDecimal(line.Mid(nameLength, equals - nameLength));
                // Also drops keys that merely begin like a known one, such as "Filename=", whose
                // rest parses as 0.
                if (number >= 1) {
                    const CString value = line.Mid(equals + 1);
                    // When a key occurs twice, the later line wins.
                    values[kind][number] = value;
                    DumpContext::Log(GDumpContext, kKeys[kind].logFormat, value.GetString());
                }
            }
            break;
        }
    }

    const size_t before = entries.size();
    const CString folder = GetPathFolder(playlistPath);
    const NumberedValues& lengths = values[2];
    // The map is sorted, so its last key is the highest. With Length1 and Length3 present, entry 2
    // gets the length 0 and entry 4 gets -1.
    const int32_t highestLength = lengths.empty() ? 0 : lengths.rbegin()->first;
    // Entries come out by number, not by their order in the file, and gaps are allowed: File10
    // follows File2. A title or length without its File value is dropped.
    for (const auto& [number, file] : values[0]) {
        if (stop())
            break;
        if (file.IsEmpty())
            continue;
        DumpContext::Log(GDumpContext, "plsEntry.strPath = %s", file.GetString());
        PLSEntry entry;
        entry.strPath = ResolvePlaylistEntry(file, folder);
        if (entry.strPath.IsEmpty())
            continue;
        const auto title = values[1].find(number);
        // Without a Title key the title stays empty.
        if (title != values[1].end())
            entry.strTitle = title->second;
        // A number inside the range of Length keys without its own has length 0, one beyond it -1.
        const auto length = lengths.find(number);
        entry.nLength = length != lengths.end() ? ParseDecimal(length->second) : number <= highestLength ? 0 : -1;
        entries.push_back(std::move(entry));
    }
    return entries.size() > before;
}

}  // namespace

bool LoadPLS(const CString& path, std::vector<PLSEntry>& entries, const std::function<bool()>& stopped, CString* why)
{
    entries.clear();
    if (why)
        why->Empty();
    std::vector<CString> lines;
    if (!ReadPlaylistLines(path, lines, stopped, why))
        return false;
    return ReadPLSLines(lines, path, entries, stopped);
}

// Adds to the entries already there, whereas LoadPLS() empties them first.
bool PLS_LoadFile(const std::string& text, const CString& playlistPath, std::vector<PLSEntry>& entries)
{
    return ReadPLSLines(SplitPlaylistLines(text), playlistPath, entries, {});
}

bool SavePLS(CString path, const std::vector<CSong*>& entries, bool relative, CString& error)
{
    std::vector<PlaylistTextEntry> lines;
    if (!PreparePlaylistText(path, "pls", entries, relative, lines, error))
        return false;
    std::string text = "[playlist]\r\n";
    int number = 0;
    for (const PlaylistTextEntry& line : lines) {
        // Raised before use, so numbering starts at 1 without gaps, and after the loop the number
        // is also the count of entries written at the end.
        const std::string n = std::to_string(++number);
        text += "File" + n + "=" + line.strPath.str() + "\r\n";
        text += "Title" + n + "=" + ReplaceControlCharacters(line.pSong->m_strListTitle).str() + "\r\n";
        text += "Length" + n + "=" + std::to_string(WholeSeconds(*line.pSong)) + "\r\n";
    }
    text += "NumberOfEntries=" + std::to_string(number) + "\r\nVersion=2\r\n";
    return WritePlaylistText(path, text, error);
}
