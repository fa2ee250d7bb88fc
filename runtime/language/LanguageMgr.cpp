/*
 * Finds the language files in "languages/" and keeps one text table, m_Current, from which GetText
 * answers. Each load starts from the built-in text, which decides what keys exist and marks them
 * not present; the chosen file may then only fill those keys, and if some stay unmarked the load
 * goes back to the built-in language. Init has to run first, since it makes the font used for
 * wrapping and does the first scan. A list index holds only until the next scan, which rebuilds
 * and sorts the list.
 */
#include "runtime/language/LanguageMgr.h"

#include "config/ConfigStores.h"
#include "platform/win32/gdi/Font.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/gdi/GdiRect.h"
#include "platform/win32/gdi/GdiResource.h"
#include "platform/win32/files/ProgramFolder.h"
#include "runtime/drawing/TextWrap.h"
#include "runtime/log/DumpContext.h"
#include "runtime/text/GenreTable.h"
#include "runtime/files/PathUtils.h"
#include "runtime/RuntimeServices.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string_view>

LanguageMgr* GLanguageMgr = nullptr;

namespace {

// The header keys open a language file: a scan reads no further than this,
// whatever the size of the file.
constexpr size_t kHeaderBytes = 64 * 1024;

// HeaderField lists its fields in this same order; a key added or moved here needs the same change
// there.
constexpr const char* kHeaderKeys[] = {"QuorixLang|Language", "QuorixLang|Version", "QuorixLang|Date",
                                       "QuorixLang.Author|Name", "QuorixLang.Author|Contact"};

CString* HeaderField(LanguageInfo& info, size_t index)
{
    CString* fields[] = {&info.strLanguage, &info.strVersion, &info.strDate, &info.strAuthorName,
                         &info.strAuthorContact};
    return fields[index];
}

HFONT CreateTahoma8()
{
    HDC screen = CreateCompatibleDC(nullptr);
    LOGFONTA font{};
    // A negative height asks for the character height without internal leading. 8 points at 96 dpi
    // give 8 * 96 / 72 = 10.67, rounded to 11, so lfHeight is -11.
    font.lfHeight = -MulDiv(8, GetDeviceCaps(screen, LOGPIXELSY), 72);
    font.lfWeight = FW_NORMAL;
    std::snprintf(font.lfFaceName, sizeof font.lfFaceName, "%s", "Tahoma");
    DeleteDC(screen);
    return CreateFontIndirectA(&font);
}

// The built-in language file; empty when the resource is missing.
std::string_view BuiltInText()
{
    HRSRC resource = FindResourceA(nullptr, MAKEINTRESOURCE(LanguageMgr::kBuiltInResourceId), "Language");
    const auto* data = static_cast<const char*>(LockResource(LoadResource(nullptr, resource)));
    const DWORD size = SizeofResource(nullptr, resource);
    // The length comes from the resource itself, so the text needs no terminator.
    return data ? std::string_view(data, size) : std::string_view();
}

bool EndsWithNoCase(const CString& text, const char* suffix)
{
    const int length = static_cast<int>(std::strlen(suffix));
    // The length test comes first, so a text shorter than the suffix is turned down before Right
    // is asked for more than there is.
    return text.GetLength() >= length && text.Right(length).CompareNoCase(suffix) == 0;
}

}  // namespace

LanguageMgr::LanguageMgr() = default;

LanguageMgr::~LanguageMgr()
{
    if (m_hFont)
        DeleteObject(m_hFont);
}

CString LanguageMgr::LanguageFolder()
{
    return CString(GetProgramFolder()) + "/languages/";
}

bool LanguageMgr::Init()
{
    // Made before the first load, because LoadLanguage already wraps help texts with this font. A
    // second Init keeps the one it has.
    if (!m_hFont)
        m_hFont = CreateTahoma8();

    // Without the built-in text the table would have no keys, and a language file, which can only
    // fill existing ones, could add none.
    if (BuiltInText().empty()) {
        GetRuntimeServices().SkinMessageBoxError(
            "FATAL: Unable to load default-language from resources\n\n'quorix.exe' seems to be demaged. Reinstall "
            "Quorix to fix this problem.");
        return false;
    }
    // This also sets m_nCurrent to -1, so the scan that follows has no current language to load
    // again.
    LoadLanguage(-1);
    ScanLanguages();

    const CString configured = g_ConfigSettings.GetValue(kSettingPath).GetVariant(0).GetCString();
    if (!configured.IsEmpty() && configured.CompareNoCase("N/A") != 0) {
        // The setting holds a file name, not an index, as indexes change with the files found.
        for (int i = 0; i < GetLanguageCount(); ++i) {
            if (m_Languages[static_cast<size_t>(i)]->strFile.CompareNoCase(configured) == 0) {
                LoadLanguage(i);
                return true;
            }
        }
    }
    // Also reached when nothing is configured or the setting is "N/A". The built-in language
    // loaded above stays in use, so this is no failure of Init.
    DumpContext::Log(GDumpContext, "LanguageMgr: Unable to load Language: %s", configured.GetString());
    return true;
}

void LanguageMgr::ScanLanguages()
{
    // The file name is kept because the list is emptied and sorted anew: the same language may
    // come back at another index.
    CString currentFile;
    const bool hadCurrent = m_nCurrent >= 0 && m_nCurrent < GetLanguageCount();
    if (hadCurrent)
        currentFile = m_Languages[static_cast<size_t>(m_nCurrent)]->strFile;
    m_Languages.clear();

    CFileFind finder;
    BOOL more = finder.FindFile(LanguageFolder() + "*.lng");
    while (more) {
        more = finder.FindNextFile();
        if (finder.IsDots() || finder.IsDirectory())
            continue;
        auto info = std::make_unique<LanguageInfo>();
        info->strFile = finder.GetFileName();
        // Stand for header keys the file lacks; the language name falls back to the file's title,
        // so "german.lng" is listed as "german".
        const CString defaults[] = {GetFileTitleFromPath(info->strFile), "<Unknown>", "<Unknown>", "<Unknown>",
                                    "<Unknown>"};
        // The table holds just the header keys, and loading with create clear drops lines for
        // other keys.
        CKeyFile header;
        for (size_t i = 0; i < std::size(kHeaderKeys); ++i)
            header.GetOrAddEntry(kHeaderKeys[i], true)->SetValue(defaults[i]);
        // A file that cannot be read, or has no line in its head, is left out of the list.
        if (!header.LoadHeadFromFile(finder.GetFilePath(), kHeaderBytes, false, true))
            continue;
        for (size_t i = 0; i < std::size(kHeaderKeys); ++i)
            *HeaderField(*info, i) = header.FindEntry(kHeaderKeys[i])->GetValue();
        DumpContext::Log(GDumpContext, "LanguageMgr: Found Language: %s - by %s", info->strLanguage.GetString(),
                         info->strAuthorName.GetString());
        m_Languages.push_back(std::move(info));
    }
    // Sorted by language name without regard to case; files with equal names keep the order in
    // which they were found.
    std::stable_sort(m_Languages.begin(), m_Languages.end(), [](const auto& a, const auto& b) {
        return a->strLanguage.CompareNoCase(b->strLanguage) < 0;
    });

    if (!hadCurrent)
        return;
    // Stays -1 when the current file was not found again; m_Current is not touched then and goes
    // on answering with the texts already loaded.
    m_nCurrent = -1;
    for (int i = 0; i < GetLanguageCount(); ++i) {
        if (m_Languages[static_cast<size_t>(i)]->strFile == currentFile) {
            LoadLanguage(i);
            return;
        }
    }
}

// Fills m_Current from the built-in text and then, for a valid index, from that language's file.
// Any other index selects the built-in language alone and sets m_nCurrent to -1. Both a vanished
// file and one with missing keys end with the built-in texts in place, a message shown and the
// language's bFailed set.
void LanguageMgr::LoadLanguage(int index)
{
    // Read anew from the resource rather than copied from a parsed copy kept
    // for the whole run: a language is loaded once or twice a run.
    m_Current.Clear();
    // Creates every key with its present flag clear; loading the file below sets the flag on the
    // keys it contains, and what stays clear is what ListMissing reports.
    m_Current.LoadFromText(CString(BuiltInText()), true, false);
    // Needed even when a file follows, since the built-in texts are what remains if that file is
    // gone.
    PrepareFlybyHelp(m_Current);
    if (index < 0 || index >= GetLanguageCount()) {
        m_nCurrent = -1;
    } else {
        LanguageInfo& info = *m_Languages[static_cast<size_t>(index)];
        const CString path = LanguageFolder() + info.strFile;
        // The list dates from the last scan, so the file may have been removed since. The setting
        // becomes "N/A", which Init reads as no language chosen.
        if (!FileExists(path)) {
            info.bFailed = true;
            m_nCurrent = -1;
            if (CConfigValue* setting = g_ConfigSettings.FindValue(kSettingPath))
                setting->SetFirstString("N/A");
            // Texts from the file go into the box as they stand, never as a format.
            GetRuntimeServices().MessageBoxErrorTopmost("Language '" + info.strLanguage + " - by " +
                                                        info.strAuthorName +
                                                        "' seem to be delete or renamed since startup.");
        } else {
            for (size_t i = 0; i < std::size(kHeaderKeys); ++i)
                m_Current.FindEntry(kHeaderKeys[i])->SetValue(*HeaderField(info, i));
            // The result needs no check: a file that cannot be read marks no key, so the keys show
            // up as missing below.
            m_Current.LoadFromFile(path, false, true);

            CStringList missing;
            if (m_Current.ListMissing(missing, false)) {
                CString message;
                if (missing.GetCount() == 1)
                    message.Format("1 value is missing in %s for language: '%s':\n\n", info.strFile.GetString(),
                                   info.strLanguage.GetString());
                else
                    message.Format("%d values are missing in %s for language: '%s':\n\n",
                                   static_cast<int>(missing.GetCount()), info.strFile.GetString(),
                                   info.strLanguage.GetString());
                for (POSITION pos = missing.GetHeadPosition(); pos;)
                    message += missing.GetNext(pos) + "\n";
                message += "\nDefaultlanguage will be loaded now!";
                GetRuntimeServices().MessageBoxErrorTopmost(message);
                info.bFailed = true;
                // Goes one level deep only, as -1 takes the branch without a file. That call has
                // translated the genre table too, hence the return.
                LoadLanguage(-1);
                return;
            }
            info.bFailed = false;
            m_nCurrent = index;
            if (CConfigValue* setting = g_ConfigSettings.FindValue(kSettingPath))
                setting->SetFirstString(info.strFile);
            // Runs again because the file's raw texts replaced the wrapped ones. No key is missing
            // at this point, so no built-in text already wrapped gets wrapped twice.
            PrepareFlybyHelp(m_Current);
        }
    }
    // Goes through GetText, so it must come after m_Current has its final texts.
    TranslateGenreTable(
        [this](const char* key) { return GetText(CString("QuorixLang.Metadata.Advanced.Genre|") + key); });
}

LanguageInfo* LanguageMgr::GetLanguageInfo(int index)
{
    if (index < 0 || index >= GetLanguageCount())
        return nullptr;
    return m_Languages[static_cast<size_t>(index)].get();
}

CString LanguageMgr::GetText(const CString& path)
{
    return m_Current.FindEntry(path)->GetValue();
}

CString LanguageMgr::WrapText(const CString& text, int width, bool justify, bool hyphenate, char marker)
{
    // The "::" picks the free function; without it the name would find this method instead.
    return ::WrapText(text, width, m_hFont, justify, hyphenate, marker);
}

void LanguageMgr::SaveConfiguredLanguage()
{
    CConfigValue* setting = g_ConfigSettings.FindValue(kSettingPath);
    if (!setting)
        return;
    const LanguageInfo* info = GetLanguageInfo(m_nCurrent);
    // With the built-in language m_nCurrent is -1, GetLanguageInfo gives null and "N/A" is stored.
    setting->SetFirstString(info ? info->strFile.GetString() : "N/A");
}

void LanguageMgr::PrepareFlybyHelp(CKeyFile& file)
{
    // Marker and replacement text are fetched before the loop, which rewrites entries of this same
    // file, possibly these two.
    const CString markerText = file.FindEntry("QuorixLang.FlybyHelp|SyllableMarker")->GetValue();
    // Only a one-byte character can mark syllables; a byte of a longer one would split it.
    const char marker =
        !markerText.IsEmpty() && static_cast<unsigned char>(markerText[0]) < 0x80 ? markerText[0] : '\0';
    const CString unavailable = file.FindEntry("QuorixLang.FlybyHelp|Unavailable")->GetValue();
    const CString wrappedUnavailable = WrapText(unavailable, kFlybyHelpWidth, true, true, marker);

    DWORD position = 0;
    if (!file.BeginIteration(position))
        return;
    do {
        for (int i = 0; i < file.GetEntryCount(position); ++i) {
            CString path;
            file.GetEntryPath(position, i, path);
            // Found by its full path, because the iteration hands out paths and not entries.
            CKeyFileEntry* entry = file.FindEntry(path);
            const CString value = entry->GetValue();
            // An empty value in any section gets the replacement text, already wrapped; other
            // values are wrapped only when their path ends in ":FlybyHelp".
            if (value.IsEmpty())
                entry->SetValue(wrappedUnavailable);
            else if (EndsWithNoCase(path, ":FlybyHelp"))
                entry->SetValue(WrapText(value, kFlybyHelpWidth, true, true, marker));
        }
    } while (file.Next(position));
    file.EndIteration();
}
