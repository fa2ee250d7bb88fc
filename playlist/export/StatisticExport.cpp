/*
 * Fills one statistics template with the values it is given and writes the resulting page into the
 * output folder. FindStatsTemplate() picks the template by its folder, and ExportStatisticPage()
 * then checks the output folder, reads the template, replaces the placeholders line by line, saves
 * the page, starts the user's command and copies the additional files. The checks and the reading
 * come before the first write, so those failures leave the output folder untouched. Nothing is
 * kept between two exports.
 */
#include "playlist/export/StatisticExport.h"

#include "audio/Song.h"
#include "audio/tags/TagFile.h"
#include "platform/win32/files/FileSave.h"
#include "platform/win32/files/FileSystem.h"
#include "platform/win32/files/ProgramFolder.h"
#include "platform/win32/files/WholeFileRead.h"
#include "platform/win32/shell/Shell.h"
#include "platform/win32/window/WindowTypes.h"
#include "playlist/export/TemplateMgr.h"
#include "playlist/export/TemplatePlaceholder.h"
#include "runtime/text/Conversions.h"
#include "runtime/log/DumpContext.h"
#include "runtime/text/NumberFormat.h"
#include "runtime/files/PathUtils.h"
#include "runtime/text/StringUtils.h"

namespace {

constexpr const char* kTimeFormat = "%d.%m.%Y - %H:%M:%S";
constexpr const char* kVersion = "0.1.1.2";

// The lines of a text file read in text mode: without their line ends.
std::vector<std::string> TextLines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(std::move(line));
        // When the last line has no line end, this steps one past the end of the text and the loop
        // stops. A final line end adds no empty line: "a\r\nb\r\n" gives "a" and "b", while an
        // empty line in the middle is kept.
        start = end + 1;
    }
    return lines;
}

// Lets the caller append "/" and a name without doubling the separator: "out//" becomes "out". A
// single "/" stays, because the loop stops at one character.
CString WithoutTrailingSeparators(CString folder)
{
    while (folder.GetLength() > 1 && (folder.Right(1) == "/" || folder.Right(1) == "\\"))
        folder.Delete(folder.GetLength() - 1);
    return folder;
}

}  // namespace

// The manager keeps ownership. The pointer is valid only until the next TemplateMgr::Scan(), which
// destroys the templates.
ExportTemplate* FindStatsTemplate(const TemplateMgr& templates, const CString& folderName)
{
    for (int i = 0; i < templates.GetStatsTemplateCount(); ++i) {
        ExportTemplate* candidate = templates.GetStatsTemplate(i);
        if (candidate->strFolder.CompareNoCase(folderName) == 0)
            return candidate;
    }
    return nullptr;
}

bool ExportStatisticPage(const ExportTemplate& statsTemplate, const StatisticValues& values,
                         const StatisticOutput& output)
{
    DumpContext::Log(GDumpContext, "ExportStatistic()");
    const CString folder = WithoutTrailingSeparators(output.strOutputDirectory);
    if (!DirectoryExists(folder)) {
        DumpContext::Log(GDumpContext, "ExportStatistic() failed: OutputDirectory is invalid");
        return false;
    }
    const CString pageName = "stats.output." + statsTemplate.strExtension;
    const CString filesName = pageName + "^files";
    const CString filesFolder = folder + "/" + filesName;
    // A plain file of this name would keep the folder from being created later, so it is ruled out
    // before the page is written.
    if (FileExists(filesFolder) && !DirectoryExists(filesFolder)) {
        DumpContext::Log(GDumpContext, "ExportStatistic() failed: OutputDirectory_Files already exists as a file");
        return false;
    }

    const CString templateFolder = CString(GetProgramFolder().c_str()) + "/templates/" + statsTemplate.strFolder;
    std::string text;
    if (!ReadWholeFile((templateFolder + "/stats.template." + statsTemplate.strExtension).str(), text)) {
        DumpContext::Log(GDumpContext, "ExportStatistic() failed: unable to open template: templates/%s/stats.template.%s",
                         statsTemplate.strFolder.GetString(), statsTemplate.strExtension.GetString());
        return false;
    }

    // Program values pass through the template's encoding, so that a title with "<" or "&" does
    // not break an HTML page. The two file names at the end of the table go in as they are.
    const auto encoded = [&](const CString& value) {
        return TemplateMgr::ApplyReplacements(statsTemplate, value).str();
    };
    const CSong* song = values.pCurrentSong;
    // The entries are applied in this order as plain text, so a new key that begins with an
    // existing one must stand before it. The playlist length loses its fraction: 3725.9 seconds
    // are formatted as 3725.
    const std::pair<const char*, std::string> placeholders[] = {
        {"%GENERAL__LAST_UPDATE", encoded(FormatTime(values.tNow, kTimeFormat))},
        {"%GENERAL__VERSION", encoded(kVersion)},
        {"%CURRENT_SONG__TITLE", encoded(song ? song->m_strListTitle : CString("N/A"))},
        {"%CURRENT_SONG__TIME", encoded(song ? song->m_strLength : CString("N/A"))},
        {"%PLAYLIST__SONGS", encoded(IntToString(values.nPlaylistSongs))},
        {"%PLAYLIST__TIME", encoded(FormatDuration(static_cast<LONGLONG>(values.fPlaylistLength), true))},
        {"%UPTIME__FIRST_LAUNCH", encoded(FormatTime(values.tFirstLaunch, kTimeFormat))},
        {"%UPTIME__CURRENT", encoded(FormatDuration(values.nUptimeCurrent, true))},
        {"%UPTIME__LONGEST", encoded(FormatDuration(values.nUptimeLongest, true))},
        {"%UPTIME__TOTAL", encoded(FormatDuration(values.nUptimeTotal, true))},
        {"%OUTPUT_FILE__NAME", pageName.str()},
        {"%ADDITIONAL_FILES__DIRECTORY", filesName.str()},
    };
    std::string page;
    for (std::string& line : TextLines(text)) {
        for (const auto& [placeholder, value] : placeholders)
            ReplacePlaceholder(line, placeholder, value);
        page += line;
        // Each line ends in CR LF whatever the template file used, the last one included.
        page += "\r\n";
    }
    int failure = 0;
    if (!SaveWholeFile((folder + "/" + pageName).str(), page, 0644, &failure)) {
        DumpContext::Log(GDumpContext, "ExportStatistic() failed: unable to open target file%s",
                         BecauseSystemFailed("save", failure).c_str());
        return false;
    }

    // Reached only after the page was saved, so the command is never started for a failed export.
    if (output.bExecute)
        WinExec(output.strCommandLine, SW_SHOWDEFAULT);

    if (!DirectoryExists(filesFolder))
        CreateDirectoryA(filesFolder, nullptr);
    for (int i = 0; i < statsTemplate.arAdditionalFiles.GetSize(); ++i) {
        const CString& name = statsTemplate.arAdditionalFiles[i];
        // TRUE makes the copy fail when the target exists, so a file already in the folder is
        // kept. The result is not looked at: a file that could not be copied does not turn the
        // export into a failure.
        CopyFileA(templateFolder + "/" + name, filesFolder + "/" + name, TRUE);
    }
    return true;
}
