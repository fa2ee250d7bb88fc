/*
 * Builds the catalogue of export templates from the folders on disk and encodes text for the
 * output of a template. Scan() empties both lists and lets ScanKind() fill each one: it reads the
 * description in every matching folder, checks that the template's parts exist, collects the
 * replacement entries and the additional files, and sorts the list by name. ApplyReplacements()
 * uses the result of such a scan but touches no manager state. The lists own the templates, so a
 * pointer handed out earlier is invalid after the next scan.
 */
#include "playlist/export/TemplateMgr.h"

#include "platform/mfc/files/FileFind.h"
#include "platform/win32/files/ProgramFolder.h"
#include "runtime/log/DumpContext.h"
#include "runtime/files/KeyFile.h"
#include "runtime/files/PathUtils.h"

#include <algorithm>
#include <array>

namespace {

// The key format has three digits; a larger count would only make the scan
// look up keys that no file holds.
constexpr int32_t kMaxTableEntries = 999;

// Paired by position with the characters in the next array, so both must be changed together. The
// last pair turns each plain space of a value into a non-breaking one.
constexpr std::array<const char*, 5> kEntityAscii = {"&quot;", "&amp;", "&lt;", "&gt;", "&nbsp;"};
constexpr std::array<char, 5> kEntityAsciiChars = {'"', '&', '<', '>', ' '};
// HTML 4 entities of the ISO 8859-1 characters 161 to 255.
constexpr std::array<const char*, 95> kEntityLatin1 = {
    "iexcl",  "cent",   "pound",  "curren", "yen",    "brvbar", "sect",   "uml",    "copy",   "ordf",   "laquo",
    "not",    "shy",    "reg",    "macr",   "deg",    "plusmn", "sup2",   "sup3",   "acute",  "micro",  "para",
    "middot", "cedil",  "sup1",   "ordm",   "raquo",  "frac14", "frac12", "frac34", "iquest", "Agrave", "Aacute",
    "Acirc",  "Atilde", "Auml",   "Aring",  "AElig",  "Ccedil", "Egrave", "Eacute", "Ecirc",  "Euml",   "Igrave",
    "Iacute", "Icirc",  "Iuml",   "ETH",    "Ntilde", "Ograve", "Oacute", "Ocirc",  "Otilde", "Ouml",   "times",
    "Oslash", "Ugrave", "Uacute", "Ucirc",  "Uuml",   "Yacute", "THORN",  "szlig",  "agrave", "aacute", "acirc",
    "atilde", "auml",   "aring",  "aelig",  "ccedil", "egrave", "eacute", "ecirc",  "euml",   "igrave", "iacute",
    "icirc",  "iuml",   "eth",    "ntilde", "ograve", "oacute", "ocirc",  "otilde", "ouml",   "divide", "oslash",
    "ugrave", "uacute", "ucirc",  "uuml",   "yacute", "thorn",  "yuml"};

// Text is UTF-8: the characters 161 to 255 are the two-byte sequences C2 A1 to C3 BF.
bool AppendEntity(const std::string& text, size_t position, std::string& out, size_t& consumed)
{
    const auto byte = static_cast<unsigned char>(text[position]);
    // These characters are single bytes in UTF-8 and never occur inside a longer sequence, so
    // comparing the one byte is enough.
    for (size_t i = 0; i < kEntityAsciiChars.size(); ++i) {
        if (text[position] == kEntityAsciiChars[i]) {
            out += kEntityAscii[i];
            consumed = 1;
            return true;
        }
    }
    // Only these two lead bytes can reach the characters up to 255. On every false return, out and
    // consumed are unchanged and the caller treats the position as ordinary text.
    if ((byte != 0xC2 && byte != 0xC3) || position + 1 >= text.size())
        return false;
    const auto next = static_cast<unsigned char>(text[position + 1]);
    if ((next & 0xC0) != 0x80)
        return false;
    // Joins the low bits of both bytes. For C3 A9 this is (3 << 6) | 0x29 = 233, and index 233 -
    // 161 = 72 in the table is "eacute".
    const int character = ((byte & 0x1F) << 6) | (next & 0x3F);
    // The lead byte C2 also covers 128 to 160, which lie before the table; without this check the
    // index would be negative.
    if (character < 161)
        return false;
    out += '&';
    out += kEntityLatin1[static_cast<size_t>(character - 161)];
    out += ';';
    consumed = 2;
    return true;
}

// The length of the UTF-8 sequence that starts at the byte (1 for a stray byte),
// so that a character is never split in two.
size_t CharacterLength(const std::string& text, size_t position)
{
    const auto byte = static_cast<unsigned char>(text[position]);
    size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
    // A sequence cut off by the end of the text is shortened to the bytes that are there. The
    // result is at least 1, so the caller's loop moves on with every call.
    length = std::min(length, text.size() - position);
    for (size_t i = 1; i < length; ++i) {
        if ((static_cast<unsigned char>(text[position + i]) & 0xC0) != 0x80)
            return 1;
    }
    return length;
}

// A name from a template's description may name only a file inside the
// template folder (and later inside the output folder): no absolute name, no
// drive, no way up. Names written on Windows separate folders with "\".
bool MakeContainedName(CString name, CString& contained)
{
    // Done first, so that the checks below need to know only one separator: "img\..\x" becomes
    // "img/../x" and is refused.
    name.Replace('\\', '/');
    if (name.IsEmpty() || name[0] == '/' || name.Find(':') >= 0)
        return false;
    int start = 0;
    while (start <= name.GetLength()) {
        int end = name.Find('/', start);
        if (end < 0)
            end = name.GetLength();
        // Compares whole path parts, so "a/../b" is refused while a name that merely contains two
        // dots, such as "a..b", passes.
        if (name.Mid(start, end - start) == "..")
            return false;
        start = end + 1;
    }
    contained = name;
    return true;
}

// ExportStatisticPage() builds the same path on its own; a change of the location has to be made
// in both places.
CString TemplateRoot() { return CString(GetProgramFolder().c_str()) + "/templates/"; }

}  // namespace

TemplateMgr* GTemplateMgr = nullptr;

// True even when the scan finds no template: an empty catalogue is not an error.
bool TemplateMgr::Init()
{
    Scan();
    return true;
}

// Null for an index outside the list. Indexes follow the sorted order and may mean another
// template after the next Scan().
ExportTemplate* TemplateMgr::GetPlaylistTemplate(int index) const
{
    return index >= 0 && index < GetPlaylistTemplateCount() ? m_vecPlaylist[static_cast<size_t>(index)].get()
                                                            : nullptr;
}

ExportTemplate* TemplateMgr::GetStatsTemplate(int index) const
{
    return index >= 0 && index < GetStatsTemplateCount() ? m_vecStats[static_cast<size_t>(index)].get() : nullptr;
}

// Destroys all templates first, so nobody may hold a pointer from the getters across this call.
// The part names end in a dot because ScanKind() appends the extension each template declares.
void TemplateMgr::Scan()
{
    m_vecPlaylist.clear();
    m_vecStats.clear();
    ScanKind("playlist_",
             {"playlist.template_grouping_body.", "playlist.template_grouping_group_body.",
              "playlist.template_grouping_group_member.", "playlist.template_listing_body.",
              "playlist.template_listing_entry."},
             "PlaylistTemplate", m_vecPlaylist);
    ScanKind("stats_", {"stats.template."}, "StatsTemplate", m_vecStats);
}

// Appends to the list and then sorts all of it. The part files decide only whether a template
// counts as complete, and kindName is used only in the log.
void TemplateMgr::ScanKind(const char* prefix, const std::vector<CString>& partFiles, const char* kindName,
                           TemplateList& list)
{
    CFileFind find;
    for (BOOL more = find.FindFile(TemplateRoot() + prefix + "*"); more;) {
        // FindNextFile() has to run before the find object describes an entry, and it returns
        // false already for the last one. So the body still handles the current entry and the
        // result is tested only afterwards.
        more = find.FindNextFile();
        if (!find.IsDirectory() || find.IsDots())
            continue;
        const CString folder = find.GetFileName();
        const CString folderPath = find.GetFilePath();

        CKeyFile keys;
        // The defaults go in before the file is loaded. The lookups of these keys further down use
        // the entry without a null check, so removing a default here would leave such a lookup
        // without its fallback. A template without a name is listed under its folder name.
        const auto setDefault = [&keys](const char* key, const CString& value) {
            keys.GetOrAddEntry(key, false)->SetValue(value);
        };
        setDefault("QuorixTemplate|Name", folder);
        for (const char* key : {"QuorixTemplate|Version", "QuorixTemplate|Date", "QuorixTemplate|Extension",
                                "QuorixTemplate.Author|Name", "QuorixTemplate.Author|Contact",
                                "QuorixTemplate.Replacement|BaseType"})
            setDefault(key, "<Unknown>");
        setDefault("QuorixTemplate.Replacement|Count", "0");
        // A folder whose description cannot be loaded does not appear in the list at all.
        if (!keys.LoadFromFile(folderPath + "/template.cfg", true, true))
            continue;

        auto entry = std::make_unique<ExportTemplate>();
        entry->strFolder = folder;
        entry->strName = keys.FindEntry("QuorixTemplate|Name")->GetValue();
        entry->strVersion = keys.FindEntry("QuorixTemplate|Version")->GetValue();
        entry->strDate = keys.FindEntry("QuorixTemplate|Date")->GetValue();
        entry->strExtension = keys.FindEntry("QuorixTemplate|Extension")->GetValue();
        entry->strAuthorName = keys.FindEntry("QuorixTemplate.Author|Name")->GetValue();
        entry->strAuthorContact = keys.FindEntry("QuorixTemplate.Author|Contact")->GetValue();
        // A template with a missing part stays in the list, only marked. With the extension
        // "html", a statistics template needs "stats.template.html".
        entry->bComplete = std::all_of(partFiles.begin(), partFiles.end(), [&](const CString& part) {
            return FileExists(folderPath + "/" + part + entry->strExtension);
        });
        // Any other base type, the default "<Unknown>" included, turns the entity encoding off and
        // leaves only the template's own table.
        entry->bHTML = keys.FindEntry("QuorixTemplate.Replacement|BaseType")->GetValue().CompareNoCase("HTML") == 0;

        const int32_t replacements = std::min(keys.FindEntry("QuorixTemplate.Replacement|Count")->GetInt(),
                                              kMaxTableEntries);
        // Keys count from 1 with three digits, so entry 7 is "007:Plain" and "007:Output". The
        // count is the highest number looked up, not the number of entries found: with a count of
        // 3 and no 002, entries 001 and 003 are taken. Their order is kept, as it decides which
        // one wins in ApplyReplacements().
        for (int32_t i = 1; i <= replacements; ++i) {
            CString plainKey, outputKey;
            plainKey.Format("QuorixTemplate.Replacement.Table|%03d:Plain", i);
            outputKey.Format("QuorixTemplate.Replacement.Table|%03d:Output", i);
            if (!keys.HasKey(plainKey) || !keys.HasKey(outputKey))
                continue;
            auto replacement = std::make_unique<TemplateReplacement>();
            replacement->strPlain = keys.FindEntry(plainKey)->GetValue();
            replacement->strOutput = keys.FindEntry(outputKey)->GetValue();
            // An empty plain text would match everywhere without moving on.
            if (!replacement->strPlain.IsEmpty())
                entry->vecReplacements.push_back(std::move(replacement));
        }

        const int32_t additional =
            std::min(keys.FindEntry("QuorixTemplate.Additional|Count")->GetInt(), kMaxTableEntries);
        for (int32_t i = 1; i <= additional; ++i) {
            CString key;
            key.Format("QuorixTemplate.Additional.Files|%03d", i);
            if (!keys.HasKey(key))
                continue;
            const CString name = keys.FindEntry(key)->GetValue();
            CString contained;
            // A refused name costs only that file; the template itself remains usable.
            if (MakeContainedName(name, contained))
                entry->arAdditionalFiles.Add(contained);
            else
                DumpContext::Log(GDumpContext, "TemplateMgr: %s - additional file refused: %s",
                                 folder.GetString(), name.GetString());
        }

        DumpContext::Log(GDumpContext, "TemplateMgr: Found %s %s: %s - by %s | with %d replacements | and %d additional files",
                         entry->bComplete ? "" : "incomplete", kindName, entry->strName.GetString(),
                         entry->strAuthorName.GetString(), static_cast<int>(entry->vecReplacements.size()),
                         static_cast<int>(entry->arAdditionalFiles.GetSize()));
        // The move comes last, because the log line above still reads the entry.
        list.push_back(std::move(entry));
    }
    // Sorted by name, ignoring case; templates with equal names keep the order in which the search
    // found them.
    std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) {
        return a->strName.CompareNoCase(b->strName) < 0;
    });
}

// Works in one pass from the input to a separate output, so inserted text is never encoded again:
// "a<b" becomes "a&lt;b", and the new "&" stays as it is.
CString TemplateMgr::ApplyReplacements(const ExportTemplate& exportTemplate, const CString& text)
{
    const std::string& in = text.str();
    std::string out;
    out.reserve(in.size());
    size_t position = 0;
    while (position < in.size()) {
        size_t consumed = 0;
        // Entities come before the table. In an HTML template, an entry whose plain text begins
        // with a character that has an entity, such as "&" or a space, is therefore never reached.
        if (exportTemplate.bHTML && AppendEntity(in, position, out, consumed)) {
            position += consumed;
            continue;
        }
        const TemplateReplacement* match = nullptr;
        // The first matching entry wins, not the longest. With "a" listed before "ab", the text
        // "ab" gives the output for "a" followed by "b", so longer texts belong first in the
        // table.
        for (const auto& replacement : exportTemplate.vecReplacements) {
            const std::string& plain = replacement->strPlain.str();
            if (in.compare(position, plain.size(), plain) == 0) {
                match = replacement.get();
                break;
            }
        }
        if (match) {
            out += match->strOutput.str();
            position += match->strPlain.str().size();
            continue;
        }
        // Copies the whole character, so that no table entry is tried in the middle of one.
        const size_t length = CharacterLength(in, position);
        out.append(in, position, length);
        position += length;
    }
    return CString(std::move(out));
}
