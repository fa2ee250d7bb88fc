/*
 * Checks how LanguageMgr scans a folder of .lng files, loads one in place of the built-in English
 * and reports gaps, and then how WrapText breaks and justifies text. Translations are made from
 * the built-in resource with a prefix before each value, so a result shows at once which language
 * answered. A test writes its files, then calls Init, which scans the folder and loads the
 * configured language; index -1 stands for the built-in one. Error boxes are recorded as text in
 * services.calls.
 */
#include "runtime/language/LanguageMgr.h"

#include "config/ConfigStores.h"
#include "platform/win32/gdi/GdiResource.h"
#include "platform/win32/gdi/Font.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/gdi/GdiRect.h"
#include "platform/win32/gdi/Text.h"
#include "runtime/text/GenreTable.h"
#include "runtime/text/StringUtils.h"
#include "tests/TestHome.h"
#include "tests/runtime/FakeRuntimeServices.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

std::string BuiltInText()
{
    // The resource need not end in a zero, so its size gives the length of the string.
    HRSRC resource = FindResourceA(nullptr, MAKEINTRESOURCE(LanguageMgr::kBuiltInResourceId), "Language");
    return std::string(static_cast<const char*>(LockResource(LoadResource(nullptr, resource))),
                       SizeofResource(nullptr, resource));
}

// The built-in language with every value prefixed, minus the keys named.
std::string Translated(const std::string& prefix, const std::vector<std::string>& dropKeys = {})
{
    std::istringstream in(BuiltInText());
    std::ostringstream out;
    for (std::string line; std::getline(in, line);) {
        const size_t equals = line.find(" = ");
        // Comments, section headers and lines without the separator pass unchanged, so the
        // sections of the copy match those of the original.
        if (line.empty() || line[0] == '#' || line[0] == '[' || equals == std::string::npos) {
            out << line << "\n";
            continue;
        }
        std::string key = line.substr(0, equals);
        // The key is trimmed for the comparison only; the line written below keeps its blanks. The
        // separator is three characters long, so in "Key = Text" it is found at 3 and the value
        // starts at 6.
        key.erase(0, key.find_first_not_of(' '));
        key.erase(key.find_last_not_of(' ') + 1);
        // Keys are dropped by bare name, whatever their section, so one name can remove several
        // entries.
        if (std::find(dropKeys.begin(), dropKeys.end(), key) == dropKeys.end())
            out << line.substr(0, equals + 3) << prefix << line.substr(equals + 3) << "\n";
    }
    return out.str();
}

class LanguageMgrTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Writing a file does not create its folder, so the folder has to come first.
        std::filesystem::create_directories(Folder());
        // Registered before Init, which looks here for the configured language.
        g_ConfigSettings.GetOrAddValue(LanguageMgr::kSettingPath, ConfigKind_String, 1, 0);
    }
    void TearDown() override
    {
        // The settings are global, so the block is removed before the next test.
        g_ConfigSettings.RemoveBlock("quorix_cfg/language_mgr");
        // Later tests expect the English genre names.
        manager.LoadLanguage(-1);
    }

    static std::filesystem::path Folder() { return quorix::test::Home() / "languages"; }
    static void Write(const std::string& name, const std::string& text) { std::ofstream(Folder() / name) << text; }
    static CString Setting() { return g_ConfigSettings.GetValue(LanguageMgr::kSettingPath).GetVariant(0).GetCString(); }

    // Declared before the manager so that the fake services are built first and destroyed last.
    FakeRuntimeServices services;
    LanguageMgr manager;
};

TEST_F(LanguageMgrTest, BuiltInLanguageAnswersAndPreparesFlybyHelp)
{
    ASSERT_TRUE(manager.Init());
    EXPECT_EQ(manager.GetCurrentIndex(), -1);
    EXPECT_EQ(manager.GetText("QuorixLang.Playlist.Error|FileMissing"), "File missing");
    // Paths ignore case, and the part after the colon selects a variant of the entry, here the
    // plural.
    EXPECT_EQ(manager.GetText("quorixlang.time.unit|SECOND:plural"), "secs");
    EXPECT_EQ(manager.GetText("QuorixLang.Nowhere|Nothing"), "");
    // Help texts come back already wrapped, with breaks inserted and no break marker left in them.
    const CString help = manager.GetText("QuorixLang.Options.General.Checkbox|Docking:FlybyHelp");
    EXPECT_NE(help.Find("<br>"), -1);
    EXPECT_EQ(help.Find('#'), -1);
    // The count is one past the last valid index, and such an index gives null.
    EXPECT_EQ(manager.GetLanguageInfo(manager.GetLanguageCount()), nullptr);
    EXPECT_EQ(GetGenreName(123), "A Capella");
    EXPECT_EQ(GetGenreName(148), "");
    EXPECT_EQ(GetGenreName(-1), "");
    // Nothing configured: the built-in language stays, without a box.
    EXPECT_TRUE(services.calls.empty());
}

TEST_F(LanguageMgrTest, CompleteLanguageLoadsAndIgnoresExtraKeys)
{
    Write("deutsch.lng", Translated("DE:") + "[QuorixLang.Extra]\nUnknown = x\n");
    ASSERT_TRUE(manager.Init());
    ASSERT_EQ(manager.GetLanguageCount(), 1);
    manager.LoadLanguage(0);
    EXPECT_EQ(manager.GetCurrentIndex(), 0);
    EXPECT_FALSE(manager.GetLanguageInfo(0)->bFailed);
    EXPECT_EQ(manager.GetLanguageInfo(0)->strLanguage, "DE:English");
    EXPECT_EQ(manager.GetText("QuorixLang.Playlist.Error|FileMissing"), "DE:File missing");
    // Keys that the built-in language does not have are skipped: they neither fail the load nor
    // can be read.
    EXPECT_EQ(manager.GetText("QuorixLang.Extra|Unknown"), "");
    EXPECT_EQ(Setting(), "deutsch.lng");
    EXPECT_EQ(GetGenreName(0), "DE:Blues");
    // Sorted by translated name: "DE:A Capella" comes first.
    EXPECT_EQ(GetGenreTable().front().number, 123);
    EXPECT_TRUE(services.calls.empty());

    // A later start finds the configured language again.
    LanguageMgr next;
    ASSERT_TRUE(next.Init());
    EXPECT_EQ(next.GetCurrentIndex(), 0);
    manager.LoadLanguage(-1);
    // Once this is saved, "N/A" stands for the built-in language in the setting.
    manager.SaveConfiguredLanguage();
    EXPECT_EQ(Setting(), "N/A");
}

TEST_F(LanguageMgrTest, MissingKeysKeepTheBuiltInTexts)
{
    // Both calls of Translated give the same text, so the position found in one fits the other.
    // The nine characters of "1:English" are replaced by a name with format signs in it.
    Write("one.lng", Translated("1:", {"Stop"}).replace(Translated("1:", {"Stop"}).find("1:English"), 9, "One %s%n"));
    ASSERT_TRUE(manager.Init());
    manager.LoadLanguage(0);
    // Loading is all or nothing: two missing values are enough to go back to the built-in
    // language, even for texts that the file does have.
    EXPECT_EQ(manager.GetCurrentIndex(), -1);
    EXPECT_TRUE(manager.GetLanguageInfo(0)->bFailed);
    EXPECT_EQ(manager.GetText("QuorixLang.Playlist.Error|FileMissing"), "File missing");
    // Two sections hold "Stop"; a "%" in the language name is shown, never formatted.
    ASSERT_EQ(services.calls.size(), 1u);
    EXPECT_EQ(services.calls[0],
              "error-topmost: 2 values are missing in one.lng for language: 'One %s%n':\n\n"
              "QuorixLang.Tooltip.Button|Stop\nQuorixLang.Tooltip.TrayControl|Stop\n"
              "\nDefaultlanguage will be loaded now!");

    services.calls.clear();
    Write("two.lng", Translated("2:", {"RemovePermanent"}));
    // Indexes refer to the last scan, so the new file cannot be loaded before another one.
    manager.ScanLanguages();
    // "2:English" sorts before "One %s%n".
    manager.LoadLanguage(0);
    ASSERT_EQ(services.calls.size(), 1u);
    // With position 0, rfind only tests how the text begins, so the list of keys after it is not
    // compared. A single gap also switches the wording to the singular.
    EXPECT_EQ(services.calls[0].rfind("error-topmost: 1 value is missing in two.lng for language: '2:English'", 0), 0u);
}

TEST_F(LanguageMgrTest, ScanListsHeaderlessFilesAndFollowsTheCurrentLanguage)
{
    Write("zulu.lng", "[QuorixLang]\nLanguage = Zulu\n[QuorixLang.Author]\nName = Z\n");
    Write("bare.lng", "[Other]\nx = 1\n");
    Write("empty.lng", "");
    std::filesystem::create_directories(Folder() / "folder.lng");
    Write("full.lng", Translated("F:"));
    ASSERT_TRUE(manager.Init());
    // Five names end in .lng, but the empty file and the folder are left out.
    ASSERT_EQ(manager.GetLanguageCount(), 3);
    // The list goes by language name without regard to case: bare, F:English, Zulu. Sorted by
    // bytes, "bare" would come last. A file without a header is named after itself, minus the
    // extension.
    const LanguageInfo* bare = manager.GetLanguageInfo(0);
    EXPECT_EQ(bare->strFile, "bare.lng");
    EXPECT_EQ(bare->strLanguage, "bare");
    for (const CString* field : {&bare->strVersion, &bare->strDate, &bare->strAuthorName, &bare->strAuthorContact})
        EXPECT_EQ(*field, "<Unknown>");
    EXPECT_EQ(manager.GetLanguageInfo(1)->strLanguage, "F:English");
    EXPECT_EQ(manager.GetLanguageInfo(2)->strAuthorName, "Z");

    manager.LoadLanguage(1);
    Write("aaa.lng", "[QuorixLang]\nLanguage = Aaa\n");
    manager.ScanLanguages();
    // The new file sorts first and moves the loaded language from 1 to 2. An index left at 1 would
    // now point to "bare".
    EXPECT_EQ(manager.GetCurrentIndex(), 2);
    EXPECT_EQ(manager.GetText("QuorixLang.Playlist.Error|FileMissing"), "F:File missing");
}

// A scan reads a file's header, not the file: one of 2 GB (sparse here) is
// listed by its header at once, though it could never be read whole.
TEST_F(LanguageMgrTest, ScanReadsTheHeaderOfAHugeFileOnly)
{
    Write("huge.lng", "[QuorixLang]\nLanguage = Huge\n[QuorixLang.Author]\nName = H\n");
    // Growing the file adds zeros after the header. The size is 2147483648 bytes, one more than a
    // signed 32-bit number holds, and the shift is done in 64 bits for the same reason.
    std::filesystem::resize_file(Folder() / "huge.lng", uint64_t(2) << 30);
    ASSERT_TRUE(manager.Init());
    ASSERT_EQ(manager.GetLanguageCount(), 1);
    EXPECT_EQ(manager.GetLanguageInfo(0)->strLanguage, "Huge");
    EXPECT_EQ(manager.GetLanguageInfo(0)->strAuthorName, "H");
    std::filesystem::remove(Folder() / "huge.lng");
}

TEST_F(LanguageMgrTest, LanguageDeletedAfterTheScan)
{
    Write("gone.lng", Translated("G:"));
    ASSERT_TRUE(manager.Init());
    // Removed between scan and load, so the manager still lists a file that it can no longer open.
    std::filesystem::remove(Folder() / "gone.lng");
    manager.LoadLanguage(0);
    EXPECT_EQ(manager.GetCurrentIndex(), -1);
    // The entry stays in the list, marked as failed, and the message still names language and
    // author from the scan.
    EXPECT_TRUE(manager.GetLanguageInfo(0)->bFailed);
    EXPECT_EQ(Setting(), "N/A");
    ASSERT_EQ(services.calls.size(), 1u);
    EXPECT_EQ(services.calls[0],
              "error-topmost: Language 'G:English - by G:Quorix Team' seem to be delete or renamed since startup.");
}

TEST_F(LanguageMgrTest, ConfiguredLanguageThatIsGoneLeavesEnglish)
{
    // Set before Init because the configured name is looked up there. An unknown name does not
    // make Init fail.
    g_ConfigSettings.GetValue(LanguageMgr::kSettingPath).SetFirstString("missing.lng");
    ASSERT_TRUE(manager.Init());
    EXPECT_EQ(manager.GetCurrentIndex(), -1);
    EXPECT_EQ(manager.GetText("QuorixLang|Language"), "English");
}

// Adds a device context with a font for measuring lines. The checks hold only if this font gives
// the same widths as the one WrapText measures with.
class WrapTextTest : public LanguageMgrTest {
protected:
    void SetUp() override
    {
        // The base class has to create the folder and the setting before Init runs.
        LanguageMgrTest::SetUp();
        ASSERT_TRUE(manager.Init());
        m_hDC = CreateCompatibleDC(nullptr);
        LOGFONTA font{};
        // A negative height asks for the height of the characters without the internal leading. At
        // 96 pixels per inch, 8 points give 768 / 72, rounded to 11, so the field becomes -11.
        font.lfHeight = -MulDiv(8, GetDeviceCaps(m_hDC, LOGPIXELSY), 72);
        std::snprintf(font.lfFaceName, sizeof font.lfFaceName, "Tahoma");
        m_hFont = CreateFontIndirectA(&font);
        SelectObject(m_hDC, m_hFont);
    }
    void TearDown() override
    {
        // The context goes first, because a font should not be deleted while it is selected into
        // one.
        DeleteDC(m_hDC);
        DeleteObject(m_hFont);
        LanguageMgrTest::TearDown();
    }
    int Width(const CString& text)
    {
        SIZE size{};
        GetTextExtentPoint32A(m_hDC, text.GetString(), text.GetLength(), &size);
        return size.cx;
    }
    static std::vector<CString> Lines(const CString& wrapped)
    {
        std::vector<CString> lines;
        int start = 0;
        // "<br>" is four characters long, so the next line starts at + 4. What follows the last
        // break is always added, so a text without a break gives one line.
        for (int at; (at = wrapped.Find("<br>", start)) >= 0; start = at + 4)
            lines.push_back(wrapped.Mid(start, at - start));
        lines.push_back(wrapped.Mid(start));
        return lines;
    }

    HDC m_hDC = nullptr;
    HFONT m_hFont = nullptr;
};

TEST_F(WrapTextTest, ShortAndEmptyTexts)
{
    // With nothing to break, the text comes back unchanged, blanks included.
    EXPECT_EQ(manager.WrapText("word", 250, true, true, '#'), "word");
    EXPECT_EQ(manager.WrapText("   ", 250, true, true, '#'), "   ");
    EXPECT_EQ(manager.WrapText("", 250, true, true, '#'), "");
}

TEST_F(WrapTextTest, LongWordsBreakIntoHyphenatedPieces)
{
    const CString word(std::string(40, 'W'));
    const std::vector<CString> lines = Lines(manager.WrapText(word, 60, false, true, '#'));
    ASSERT_GT(lines.size(), 1u);
    CString joined;
    for (size_t i = 0; i < lines.size(); ++i) {
        CString piece = lines[i];
        if (i + 1 < lines.size()) {
            // Every piece but the last carries a hyphen that is no part of the word. It is cut off
            // here so that the joined pieces must give back the word exactly.
            EXPECT_EQ(piece.Right(1), "-");
            piece = piece.Left(piece.GetLength() - 1);
        }
        // A piece wider than the limit is accepted only at five characters or fewer, so a very
        // narrow limit does not split words further.
        EXPECT_TRUE(Width(piece) <= 60 || piece.GetLength() <= 5) << lines[i].GetString();
        joined += piece;
    }
    EXPECT_EQ(joined, word);
}

TEST_F(WrapTextTest, LinesFitAndAreJustified)
{
    const CString text = "The quick brown fox jumps over the lazy dog while the cat watches it from a safe distance";
    const std::vector<CString> lines = Lines(manager.WrapText(text, 120, true, false, '\0'));
    ASSERT_GT(lines.size(), 2u);
    CString words;
    for (size_t i = 0; i < lines.size(); ++i) {
        EXPECT_LE(Width(lines[i]), 120) << lines[i].GetString();
        if (i + 1 < lines.size()) {
            // Justified lines are filled with blanks until another one would reach the limit, so a
            // line plus one blank measures at least 120. The last line is not filled, which the
            // final check confirms.
            EXPECT_GE(Width(lines[i] + " "), 120) << lines[i].GetString();
        }
        CStringArray parts;
        // Empty parts are dropped, so a run of filling blanks counts as one separator and the
        // words can be compared with the original text.
        SplitString(parts, lines[i], " ", true);
        for (INT_PTR p = 0; p < parts.GetSize(); ++p)
            words += (words.IsEmpty() ? "" : " ") + parts[p];
    }
    EXPECT_EQ(words, text);
    EXPECT_EQ(lines.back().Find("  "), -1);
}

TEST_F(WrapTextTest, MarkerBreaksAWordAndIsNeverShown)
{
    // The limit has room for the text up to the first marker plus a hyphen, and one pixel more.
    // The break therefore falls at that marker, while the second is simply removed, leaving "dddd"
    // on the next line.
    const CString wrapped = manager.WrapText("aaaa bbbb cccc dd#dd#dd eeee", Width("aaaa bbbb cccc dd-") + 1, false, true,
                                             '#');
    EXPECT_EQ(wrapped, "aaaa bbbb cccc dd-<br>dddd eeee");
}

}  // namespace
