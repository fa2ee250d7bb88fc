/*
 * Exports playlist entries as text by filling the placeholders of an export template. Both exports
 * read their template parts first, fill a copy of the small part for each song or group, and put
 * the joined pieces into the body, which is written in one go. The listing runs forward and leaves
 * group heads out; the grouping runs backward, so that a head finds its members already collected.
 * A missing template or an empty list ends the export before the output file is touched.
 */
#include "playlist/export/PlaylistTemplateExport.h"

#include "audio/Song.h"
#include "audio/tags/TagFile.h"
#include "platform/win32/files/FileSave.h"
#include "platform/win32/files/ProgramFolder.h"
#include "platform/win32/files/WholeFileRead.h"
#include "playlist/export/TemplateMgr.h"
#include "playlist/export/TemplatePlaceholder.h"
#include "runtime/text/Conversions.h"
#include "runtime/text/NumberFormat.h"

#include <array>

namespace {

// Keeps a reference to the template, so the template must outlive the filler.
class TemplateFiller {
public:
    explicit TemplateFiller(const ExportTemplate& exportTemplate) : m_template(exportTemplate) {}

    // The template's replacements are applied to the inserted value alone, not to the template
    // text around it. Finished pieces go through ReplacePlaceholder directly, as their values have
    // been converted already and their markup must stay as it is.
    void Escaped(std::string& text, const char* placeholder, const CString& value) const
    {
        ReplacePlaceholder(text, placeholder, TemplateMgr::ApplyReplacements(m_template, value).str());
    }

private:
    const ExportTemplate& m_template;
};

// The template files, all read before the output is touched.
template <size_t N>
bool ReadTemplateFiles(const ExportTemplate& exportTemplate, const std::array<const char*, N>& parts,
                       std::array<std::string, N>& texts, CString& error)
{
    const CString relativeFolder = "templates/" + exportTemplate.strFolder;
    for (size_t i = 0; i < N; ++i) {
        // Part names end in a dot and the extension follows without one: folder "Plain" and
        // extension "html" give "templates/Plain/playlist.template_listing_body.html". The error
        // shows this relative path, not the full one.
        const CString relative = relativeFolder + "/" + parts[i] + exportTemplate.strExtension;
        if (!ReadWholeFile(GetProgramFolder() + "/" + relative.str(), texts[i])) {
            error = "Failed to open template: " + relative;
            return false;
        }
    }
    return true;
}

bool WriteOutput(const CString& outputPath, const std::string& text, CString& error)
{
    // Receives the system's error code, which becomes the reason at the end of the message.
    int failure = 0;
    if (SaveWholeFile(outputPath.str(), text, 0644, &failure))
        return true;
    error = "Failed to open outputfile: " + outputPath + BecauseSystemFailed("save", failure).c_str();
    return false;
}

bool IsGroupHead(const CSong* song) { return (song->m_nFlags & SONGFLAG_GROUPHEAD) != 0; }

// The body's playlist figures; an unknown length counts as -1 seconds, as it always has.
void FillPlaylistFigures(std::string& body, const TemplateFiller& fill, int count, double seconds)
{
    fill.Escaped(body, "%PLAYLIST_COUNT", IntToString(count));
    // The cast drops fractions, so 215.9 seconds count as 215. They are cut once from the total,
    // not song by song.
    fill.Escaped(body, "%PLAYLIST_TIME", FormatDuration(static_cast<LONGLONG>(seconds), true));
}

}  // namespace

bool ExportTemplateListing(const CString& outputPath, const std::vector<CSong*>& entries,
                           const ExportTemplate& exportTemplate, CString& error)
{
    if (entries.empty()) {
        error = "No songs to save";
        return false;
    }
    std::array<std::string, 2> templates;
    // The order of the names fixes the indexes used below: 0 is the body, 1 the entry.
    if (!ReadTemplateFiles<2>(exportTemplate, {"playlist.template_listing_body.", "playlist.template_listing_entry."},
                              templates, error))
        return false;
    const TemplateFiller fill(exportTemplate);
    std::string songs;
    int count = 0;
    double seconds = 0.0;
    for (const CSong* song : entries) {
        if (IsGroupHead(song))
            continue;
        std::string entry = templates[1];
        // Counted before use, so numbering starts at 1 and has no gaps where group heads were
        // skipped.
        fill.Escaped(entry, "%SONG_INDEX", IntToString(++count));
        fill.Escaped(entry, "%SONG_TITLE", song->m_strListTitle);
        fill.Escaped(entry, "%SONG_TIME", song->m_strLength);
        songs += entry;
        // The total comes from the numeric length, while the entry shows the song's ready-made
        // length text.
        seconds += song->CountedLength();
    }
    std::string body = templates[0];
    FillPlaylistFigures(body, fill, count, seconds);
    // Inserted after the figures, so a song title that happens to contain "%PLAYLIST_COUNT" is not
    // mistaken for a placeholder of the body.
    ReplacePlaceholder(body, "%PLAYLIST_ENTRIES", songs);
    return WriteOutput(outputPath, body, error);
}

bool ExportTemplateGrouping(const CString& outputPath, const std::vector<CSong*>& entries,
                            const ExportTemplate& exportTemplate, CString& error)
{
    if (entries.empty()) {
        error = "No songs to save";
        return false;
    }
    std::array<std::string, 3> templates;
    // Index 0 is the body, 1 the group and 2 the member.
    if (!ReadTemplateFiles<3>(exportTemplate,
                              {"playlist.template_grouping_body.", "playlist.template_grouping_group_body.",
                               "playlist.template_grouping_group_member."},
                              templates, error))
        return false;
    const TemplateFiller fill(exportTemplate);
    // Pieces collected from the end, joined in list order once complete.
    std::vector<std::string> members;
    // For the list H1, a, b, H2, c the walk meets c, then H2, which takes c; then b and a, then
    // H1, which takes both. The groups are now H2, H1, and joining them from the back restores H1,
    // H2.
    std::vector<std::string> groups;
    int count = 0;
    double seconds = 0.0;
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
        const CSong* song = *it;
        if (!IsGroupHead(song)) {
            std::string member = templates[2];
            fill.Escaped(member, "%SONG_TITLE", song->m_strGroupedTitle);
            fill.Escaped(member, "%SONG_TIME", song->m_strLength);
            members.push_back(std::move(member));
            // Heads add nothing to the count or the time, as their figures stand for songs that
            // are counted themselves.
            ++count;
            seconds += song->CountedLength();
            continue;
        }
        std::string group = templates[1];
        fill.Escaped(group, "%GROUP_TITLE", song->m_strTitle);
        // Group figures are read from the head entry, not summed up from the members collected
        // here.
        fill.Escaped(group, "%GROUP_SONG_COUNT", IntToString(song->GetGroupMemberCount()));
        fill.Escaped(group, "%GROUP_TIME", song->m_strLength);
        std::string joined;
        // Members were collected last to first, so they are joined in reverse to regain list
        // order.
        for (auto member = members.rbegin(); member != members.rend(); ++member)
            joined += *member;
        ReplacePlaceholder(group, "%GROUP_MEMBERS", joined);
        groups.push_back(std::move(group));
        // Emptied so that the next head, which stands earlier in the list, does not receive these
        // members too.
        members.clear();
    }
    std::string joined;
    for (auto group = groups.rbegin(); group != groups.rend(); ++group)
        joined += *group;
    std::string body = templates[0];
    FillPlaylistFigures(body, fill, count, seconds);
    // As in the listing, the finished groups go in last and unconverted.
    ReplacePlaceholder(body, "%PLAYLIST_GROUPS", joined);
    return WriteOutput(outputPath, body, error);
}
