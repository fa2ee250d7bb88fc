/*
 * Runs CSkinMgr against skin folders written below the test home and checks which of them enter
 * the cache, how the current index follows the loaded skin, and what is left when a skin or the
 * built-in configuration cannot be loaded. A test writes its folders first; EnumerateSkins or
 * LoadDefaultConfig then fills the cache, and LoadSkin takes an index into it. FakeRuntimeServices
 * records the message boxes in calls, where an empty list means that nothing was reported. The
 * skins folder and g_ConfigSettings are shared by the cases of a test, so the loops clear or set
 * what they depend on before they build a manager.
 */
#include "skin/manager/SkinMgr.h"

#include "config/ConfigStores.h"
#include "platform/win32/gdi/GdiResource.h"
#include "tests/TestFiles.h"
#include "tests/skin/manager/BuiltinSkinFolder.h"
#include "tests/TestHome.h"
#include "tests/runtime/FakeRuntimeServices.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using quorix::test::Home;
using quorix::test::WriteBytes;

// An empty name or format leaves its entry out of the text instead of writing an empty value; that
// is how the tests get a skin without a name or without a version block.
std::string SkinText(const std::string& name, const std::string& format, const std::string& extra = "")
{
    std::string text = "quorix_skin {\n";
    if (!name.empty())
        text += "name: \"" + name + "\";\n";
    text += "date: \"2005\";\nauthor { name: \"Author of " + name + "\"; contact: \"-\"; }\n";
    if (!format.empty())
        text += "version { skin: \"1\"; config_format: \"" + format + "\"; }\n";
    return text + extra + "}\n";
}

// Enough for the cache to accept, but with a single colour set. Tests that go on to load a skin
// write it with WriteFullSkin instead.
std::string GoodSkin(const std::string& name, const std::string& color = "#102030")
{
    return SkinText(name, "0.1.1.2", "playlist { background { color: " + color + "; } }\n");
}

// A complete skin: the built-in one under another name, with another
// playlist background (colour 1 of the table).
void WriteFullSkin(const std::string& folder, const std::string& name, const std::string& color = "#FFFFF8")
{
    std::string text = quorix::test::ReplaceFirst(quorix::test::BuiltinSkinText(), "\"Default (new)\"",
                                                  "\"" + name + "\"");
    text = quorix::test::ReplaceFirst(text, "\"Quorix Team\"", "\"Author of " + name + "\"");
    quorix::test::WriteBuiltinSkin(Home() / "skins" / folder,
                                   quorix::test::ReplaceFirst(text, "color: #FFFFF8;", "color: " + color + ";"));
}

// Writes over a file that is already there, so a test can change a skin after it has been cached.
void WriteSkin(const std::string& folder, const std::string& text, const std::string& file = "quorix_skin.cfg")
{
    fs::create_directories(Home() / "skins" / folder);
    WriteBytes(Home() / "skins" / folder / file, text);
}

// Stands in for the built-in configuration while it lives.
class DefaultConfigOverride {
public:
    explicit DefaultConfigOverride(std::string text) : m_Text(std::move(text))
    {
        // Reads the real resource into the static before the override is registered. If the first
        // call came after Register, Original would hold the override and the destructor would
        // restore the wrong text.
        Original();
        Register(m_Text.data(), m_Text.size());
    }
    ~DefaultConfigOverride() { Register(Original().data(), Original().size()); }

private:
    static void Register(const char* data, size_t size)
    {
        quorix::gdi::RegisterResource("Config", MAKEINTRESOURCEA(802), data, static_cast<DWORD>(size));
    }

    // Read once and kept until the process ends, so the pointer the destructor registers stays
    // valid after the object is gone.
    static const std::string& Original()
    {
        static const std::string original = quorix::test::ResourceBytes(802, "Config");
        return original;
    }

    // Owns the bytes whose address the constructor registers, so they have to live until the
    // destructor has registered the original again.
    std::string m_Text;
};

// Has to be called before LoadDefaultConfig, which picks the skin to load by this setting. The
// value stays in the global store, so each case sets its own.
void SetConfiguredSkin(const char* folder)
{
    g_ConfigSettings.GetOrAddValue("quorix_cfg/skin_mgr:skin", ConfigKind_String, 1, 1).SetFirstString(folder);
}

// Lists the names in index order, so comparing the result checks the sorting as well as the
// contents.
std::vector<std::string> CachedNames(const CSkinMgr& manager)
{
    std::vector<std::string> names;
    for (int i = 0; i < manager.GetSkinCount(); ++i)
        names.push_back(manager.GetSkinInfo(i)->strName.GetString());
    return names;
}

// A line break at the very end gives no extra empty line, so a test that cares about it must look
// at the text itself.
std::vector<std::string> SplitLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

}  // namespace

TEST(SkinCache, GoodSkinsAreCachedByNameAndOthersSkipped)
{
    FakeRuntimeServices services;
    WriteSkin("zeta", GoodSkin("Zeta"));
    WriteSkin("alpha", GoodSkin("alpha"));
    WriteSkin("Beta", GoodSkin("Beta"), "Quorix_Skin.CFG");  // file name in another case
    WriteSkin("noname", SkinText("", "0.1.1.2"));
    WriteSkin("broken", "quorix_skin { name: \"Broken\"; } }");
    WriteSkin("old", SkinText("Old %s skin", "0.1.1.1"));
    fs::create_directories(Home() / "skins" / "empty");
    // A configuration lying directly in the skins folder belongs to no skin folder and must not be
    // cached.
    WriteBytes(Home() / "skins" / "loose.cfg", GoodSkin("Loose"));

    CSkinMgr manager;
    manager.EnumerateSkins();
    // The order ignores case: comparing bytes would put Beta before alpha. The skin without a name
    // is kept under a placeholder, while the broken one, the empty folder and the old one are left
    // out.
    EXPECT_EQ(CachedNames(manager), (std::vector<std::string>{"<unknown>", "alpha", "Beta", "Zeta"}));
    const SkinInfo* beta = manager.GetSkinInfo(2);
    EXPECT_EQ(beta->strFolder, "Beta");
    EXPECT_EQ(beta->strAuthor, "Author of Beta");
    EXPECT_EQ(beta->strDate, "2005");
    EXPECT_EQ(beta->strConfigFormat, "0.1.1.2");
    EXPECT_FALSE(beta->bFaulty);
    // With four skins cached the valid indices are 0 to 3; 4 and -1 both give null.
    EXPECT_EQ(manager.GetSkinInfo(manager.GetSkinCount()), nullptr);
    EXPECT_EQ(manager.GetSkinInfo(-1), nullptr);

    // The skin's own name reaches the box as text, never as a format.
    EXPECT_EQ(services.calls, (std::vector<std::string>{
                                  "warning-topmost: While updating the skin-cache the following skin has a "
                                  "incompatible config-version and will be ignored:\n\nOld %s skin - [old]\n"}));
}

TEST(SkinCache, ConfigFormatMustMatchExactlyButForCase)
{
    struct Case {
        const char* format;
        bool accepted;
    };
    // The trailing space and the extra digit rule out trimming the value or comparing only its
    // beginning.
    const Case cases[] = {{"0.1.1.2", true}, {"0.1.1.2 ", false}, {"0.1.1.21", false}, {"", false}};
    for (const Case& c : cases) {
        // Removes the skin of the case before, so the count can only be 0 or 1.
        fs::remove_all(Home() / "skins");
        FakeRuntimeServices services;
        WriteSkin("skin", SkinText("Skin", c.format));
        CSkinMgr manager;
        manager.EnumerateSkins();
        EXPECT_EQ(manager.GetSkinCount(), c.accepted ? 1 : 0) << '"' << c.format << '"';
        EXPECT_EQ(services.calls.size(), c.accepted ? 0u : 1u) << '"' << c.format << '"';
    }
}

TEST(SkinCache, IncompatibleBoxListsTwentySkinsAndCountsTheRest)
{
    for (int count : {2, 20, 23}) {
        fs::remove_all(Home() / "skins");
        // A set, because the test does not depend on the order in which the skins are listed.
        std::set<std::string> expected;
        for (int i = 0; i < count; ++i) {
            const std::string name = "Old" + std::to_string(i);
            WriteSkin("old" + std::to_string(i), SkinText(name, "0.0.9"));
            expected.insert(name + " - [old" + std::to_string(i) + "]");
        }
        FakeRuntimeServices services;
        CSkinMgr manager;
        manager.EnumerateSkins();
        ASSERT_EQ(services.calls.size(), 1u);

        const std::vector<std::string> lines = SplitLines(services.calls[0]);
        const size_t listed = std::min(count, 20);
        // Two lines of heading, the listed skins, and one line for the rest if there is one: 2
        // skins give 4 lines, 20 give 22, and 23 give 2 + 20 + 1 = 23.
        ASSERT_EQ(lines.size(), 2 + listed + (count > 20 ? 1 : 0)) << services.calls[0];
        EXPECT_EQ(lines[0], "warning-topmost: While updating the skin-cache the following " + std::to_string(count) +
                                " skins have incompatible config-version and will be ignored:");
        EXPECT_EQ(lines[1], "");
        std::set<std::string> shown(lines.begin() + 2, lines.begin() + 2 + static_cast<long>(listed));
        // The set drops duplicates, so a full size shows that no skin was listed twice.
        EXPECT_EQ(shown.size(), listed);
        for (const std::string& line : shown)
            EXPECT_EQ(expected.count(line), 1u) << line;
        if (count > 20) {
            EXPECT_EQ(lines.back(), "<3 additional incompatible skins ...>");
        }
        // SplitLines hides a final line break, so it is checked on the raw text.
        EXPECT_EQ(services.calls[0].back(), '\n');
    }
}

TEST(SkinCache, MissingOrEmptySkinsFolderGivesAnEmptyCache)
{
    FakeRuntimeServices services;
    CSkinMgr manager;
    // The first call runs before this test has created a skins folder, the second with an empty
    // one; neither may raise a box.
    manager.EnumerateSkins();
    fs::create_directories(Home() / "skins");
    manager.EnumerateSkins();
    EXPECT_EQ(manager.GetSkinCount(), 0);
    EXPECT_TRUE(services.calls.empty());
}

TEST(SkinCache, RefreshKeepsTheLoadedSkinUnderItsNewIndex)
{
    FakeRuntimeServices services;
    WriteFullSkin("m", "M", "#0000FF");
    CSkinMgr manager;
    ASSERT_TRUE(manager.LoadDefaultConfig());
    manager.LoadSkin(0);
    EXPECT_EQ(manager.GetCurrentSkinIndex(), 0);
    EXPECT_EQ(manager.GetColor(1), RGB(0, 0, 0xFF));

    // A sorts before M, so the refresh moves the loaded skin from index 0 to 1 and the current
    // index has to move with it.
    WriteSkin("a", GoodSkin("A"));
    manager.EnumerateSkins();
    EXPECT_EQ(manager.GetCurrentSkinIndex(), 1);
    EXPECT_EQ(manager.GetSkinInfo(1)->strFolder, "m");

    // Once the loaded skin's folder is gone, its index must not name another skin.
    fs::remove_all(Home() / "skins" / "m");
    manager.EnumerateSkins();
    EXPECT_EQ(manager.GetCurrentSkinIndex(), -1);
    EXPECT_TRUE(services.calls.empty());
}

TEST(SkinManagerStart, ConfiguredSkinIsLoadedOrOnlyLogged)
{
    WriteFullSkin("blue", "Blue", "#0000FF");
    struct Case {
        const char* setting;
        int expected;
    };
    // Only the first setting matches a skin, and it does so in spite of its case. The others leave
    // the built-in skin in place without a box, even green, which names no folder.
    const Case cases[] = {{"BLUE", 0}, {"n/a", -1}, {"N/A", -1}, {"", -1}, {"green", -1}};
    for (const Case& c : cases) {
        FakeRuntimeServices services;
        SetConfiguredSkin(c.setting);
        CSkinMgr manager;
        ASSERT_TRUE(manager.LoadDefaultConfig()) << c.setting;
        EXPECT_TRUE(manager.IsRunning());
        EXPECT_EQ(manager.GetCurrentSkinIndex(), c.expected) << c.setting;
        // Colour 1 shows which skin's values are really in use, not just which index is reported.
        EXPECT_EQ(manager.GetColor(1), c.expected == 0 ? RGB(0, 0, 0xFF) : RGB(0xFF, 0xFF, 0xF8)) << c.setting;
        EXPECT_TRUE(services.calls.empty()) << c.setting;

        manager.ExitSystem();
        EXPECT_FALSE(manager.IsRunning());
        // After ExitSystem the setting holds the folder as it is spelt on disk, so BLUE has become
        // blue; the settings that loaded no skin, green among them, have all become N/A.
        EXPECT_STREQ(g_ConfigSettings.GetValue("quorix_cfg/skin_mgr:skin").GetVariant(0).GetText(),
                     c.expected == 0 ? "blue" : "N/A");
    }
}

TEST(SkinManagerStart, AChosenSkinThatDoesNotParseIsReportedOnceAndTheBuiltInOneLoads)
{
    WriteFullSkin("blue", "Blue", "#0000FF");
    // One closing bracket too many. The cache skips such a skin silently, as an earlier test
    // shows, but when it is the configured one the failure has to be reported.
    WriteSkin("broken", "quorix_skin { name: \"Broken\"; } }");
    FakeRuntimeServices services;
    SetConfiguredSkin("Broken");
    CSkinMgr manager;
    ASSERT_TRUE(manager.LoadDefaultConfig());
    EXPECT_EQ(manager.GetCurrentSkinIndex(), -1);
    EXPECT_EQ(manager.GetColor(1), RGB(0xFF, 0xFF, 0xF8));
    ASSERT_EQ(services.calls.size(), 1u);
    // Searching backwards from position 0 can match only at the start, so a result of 0 means the
    // box begins with this text. The parser's own entries follow it and are not compared.
    EXPECT_EQ(services.calls[0].rfind("error-topmost: The following errors occured while loading "
                                      "'skins/broken/quorix_skin.cfg' for skin: 'broken':\n\n",
                                      0),
              0u)
        << services.calls[0];
    EXPECT_NE(services.calls[0].find("Defaultskin will be loaded now!"), std::string::npos);
    fs::remove_all(Home() / "skins" / "broken");
}

TEST(SkinManagerStart, OnlyTheFirst99CachedSkinsAreSearched)
{
    for (int i = 0; i < 100; ++i) {
        char name[16];
        // The zero padding makes the sorted order equal the numbers, so s098 gets index 98 and
        // s099 index 99.
        std::snprintf(name, sizeof name, "s%03d", i);
        WriteSkin(name, GoodSkin(name));
    }
    // Replaces the small skin by a complete one, because this skin is really loaded; the others
    // only have to be cached.
    WriteFullSkin("s098", "s098");
    // Index 98 is the 99th skin and still found. Index 99 is in the cache, which counts 100, but
    // the search for the configured skin does not reach it.
    for (const auto& [folder, expected] : std::vector<std::pair<const char*, int>>{{"s098", 98}, {"s099", -1}}) {
        SetConfiguredSkin(folder);
        CSkinMgr manager;
        ASSERT_TRUE(manager.LoadDefaultConfig());
        EXPECT_EQ(manager.GetSkinCount(), 100);
        EXPECT_EQ(manager.GetCurrentSkinIndex(), expected) << folder;
    }
}

TEST(SkinManagerStart, AMissingOrBrokenDefaultConfigIsFatal)
{
    const std::string tail = "\n\n'quorix.exe' seems to be demaged. It will close now! Reinstall Quorix to fix this problem.";
    {
        FakeRuntimeServices services;
        // The inner blocks end one override, and so restore the original configuration, before the
        // next begins.
        DefaultConfigOverride config("");
        CSkinMgr manager;
        EXPECT_FALSE(manager.LoadDefaultConfig());
        EXPECT_FALSE(manager.IsRunning());
        EXPECT_EQ(services.calls,
                  std::vector<std::string>{"error-topmost: FATAL: Unable to load default-skin-config from resources" +
                                           tail});
    }
    {
        FakeRuntimeServices services;
        DefaultConfigOverride config("quorix_skin { name: \"undeclared\"; }");
        CSkinMgr manager;
        EXPECT_FALSE(manager.LoadDefaultConfig());
        ASSERT_EQ(services.calls.size(), 1u);
        // Only the beginning and the closing sentence are fixed here; the details of the parser's
        // message in between are left open.
        EXPECT_EQ(services.calls[0].rfind("error-topmost: FATAL: The following errors occured while loading "
                                          "default-skin-config:\n\nMissingValueSpec",
                                          0),
                  0u)
            << services.calls[0];
        EXPECT_TRUE(services.calls[0].ends_with(tail));
    }
}

TEST(SkinLoading, AFaultySkinConfigFallsBackToTheInternalSkin)
{
    struct Case {
        const char* folder;
        std::string text;
        std::string box;
    };
    // Each skin is cached in good shape, then its file changes before it is loaded.
    const Case cases[] = {
        {"syntax", quorix::test::BuiltinSkinText() + "}",
         "error-topmost: The following errors occured while loading 'skins/syntax/quorix_skin.cfg' for skin: "
         "'syntax':\n\nUnbalancebCurlyBrackets >> byte: "},
        {"short", quorix::test::ReplaceFirst(quorix::test::BuiltinSkinText(), "color: #FFFFF8;", ""),
         "error-topmost: 1 value is missing in 'skins/short/quorix_skin.cfg' for skin: 'short':\n\n"
         "quorix_skin/playlist/background:color\n\nDefaultskin will be loaded now!"},
    };
    for (const Case& c : cases) {
        fs::remove_all(Home() / "skins");
        WriteFullSkin(c.folder, c.folder);
        FakeRuntimeServices services;
        CSkinMgr manager;
        // Fills the cache from the good file; the next line then spoils the file, so the fault is
        // met by LoadSkin and not by the enumeration.
        ASSERT_TRUE(manager.LoadDefaultConfig());
        WriteSkin(c.folder, c.text);
        manager.LoadSkin(0);
        EXPECT_EQ(manager.GetCurrentSkinIndex(), -1) << c.folder;
        // The skin keeps its place in the cache and is only marked.
        EXPECT_TRUE(manager.GetSkinInfo(0)->bFaulty) << c.folder;
        EXPECT_EQ(manager.GetColor(1), RGB(0xFF, 0xFF, 0xF8)) << c.folder;
        ASSERT_EQ(services.calls.size(), 1u) << c.folder;
        // Compares just the length of the expected text, because the syntax error goes on with a
        // byte position that depends on the whole skin.
        EXPECT_EQ(services.calls[0].substr(0, c.box.size()), c.box);
    }

    // A folder deleted since the cache was built: one box, then the internal skin.
    fs::remove_all(Home() / "skins");
    WriteFullSkin("gone", "Gone");
    FakeRuntimeServices services;
    CSkinMgr manager;
    ASSERT_TRUE(manager.LoadDefaultConfig());
    fs::remove_all(Home() / "skins" / "gone");
    manager.LoadSkin(0);
    EXPECT_EQ(manager.GetCurrentSkinIndex(), -1);
    EXPECT_EQ(services.calls, std::vector<std::string>{"error-topmost: Skin 'Gone - by Author of Gone' seem to be "
                                                       "delete or renamed since startup."});
    manager.LoadSkin(manager.GetSkinCount());  // past the cache: the internal skin, silently
    EXPECT_EQ(services.calls.size(), 1u);
}
