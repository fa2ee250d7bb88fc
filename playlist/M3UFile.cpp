/*
 * Converts between M3U text and playlist entries. Loading clears the caller's list, reads the
 * whole file and leaves the parsing to ReadM3U, which appends one entry per usable path line and
 * pairs it with the #EXTINF line directly above. Saving works the other way round: it settles the
 * file name, collects the lines to write, builds the full text in memory and hands it to the
 * writer in one piece.
 */
#include "playlist/M3UFile.h"

#include "audio/Song.h"
#include "playlist/PlaylistPaths.h"
#include "playlist/PlaylistTextOutput.h"
#include "runtime/PathUtils.h"
#include "runtime/WholeFile.h"

bool LoadM3U(const CString& path, std::vector<M3UEntry>& pairs)
{
    pairs.clear();
    std::string text;
    if (!ReadWholeFile(path, text))
        return false;
    return ReadM3U(text, path, pairs);
}

bool ReadM3U(const std::string& text, const CString& playlistPath, std::vector<M3UEntry>& pairs)
{
    const size_t before = pairs.size();
    const CString folder = GetPathFolder(playlistPath);
    CString previous;
    for (const CString& line : SplitPlaylistLines(text)) {
        const bool comment = line[0] == '#';
        // Looks at the directly preceding line, so another comment between #EXTINF and the path
        // makes the title come from the path instead.
        const bool extended = previous.GetLength() >= 8 && previous.Left(8).CompareNoCase("#EXTINF:") == 0;
        const CString info = previous;
        previous = line;
        if (comment)
            continue;
        M3UEntry entry;
        entry.strPath = ResolvePlaylistEntry(line, folder);
        if (extended) {
            // The search starts behind the 8 characters of "#EXTINF:". In "#EXTINF:215,Artist -
            // Song" the comma is at 11 and the title starts at 12; later commas stay in the title.
            const int comma = info.Find(',', 8);
            if (comma < 0)
                continue;
            entry.strTitle = info.Mid(comma + 1);
        } else {
            entry.strTitle = IsInternetAddress(line) ? line : GetFileTitleFromPath(GetFileNameFromPath(entry.strPath));
        }
        pairs.push_back(std::move(entry));
    }
    // Entries that were in the list before the call do not count as success.
    return pairs.size() > before;
}

bool SaveM3U(CString path, const std::vector<CSong*>& entries, bool relative, CString& error)
{
    if (entries.empty()) {
        error = "No songs to save!";
        return false;
    }
    path = WithPlaylistExtension(path, "m3u");
    std::vector<PlaylistTextEntry> lines;
    if (!CollectPlaylistTextEntries(path, entries, relative, lines, error))
        return false;
    std::string text = "#EXTM3U\r\n";
    for (const PlaylistTextEntry& line : lines) {
        text += "#EXTINF:";
        text += std::to_string(WholeSeconds(*line.pSong));
        text += ',';
        text += line.pSong->m_strListTitle.str();
        text += "\r\n";
        text += line.strPath.str();
        text += "\r\n";
    }
    return WritePlaylistText(path, text, error);
}
