/*
 * Checks the text that a tree of settings is written as, and the way that text travels to a file
 * and back. Values are registered first with their kind and counts, then parsed or loaded into,
 * and a later save writes the result. Loading also sets the file name that saving uses, even when
 * the load fails, and several tests rest on that order. Some tests use the global stores and clear
 * them at the end, because their contents would otherwise reach the next test. Randomly built
 * trees and files cut at line ends cover combinations that the fixed texts do not.
 */
#include "config/ConfigBlockHandle.h"
#include "config/ConfigStores.h"
#include "config/ConfigTree.h"
#include "tests/KilledSave.h"
#include "tests/TestFiles.h"
#include "tests/TestHome.h"

#include <gtest/gtest.h>


#include <cfloat>
#include <cmath>
#include <filesystem>
#include <functional>
#include <random>
#include <sstream>
#include <sys/stat.h>
#include <vector>

namespace {

using quorix::test::ReadBytes;
using quorix::test::WriteBytes;

TEST(ConfigWriter, WritesTheExactLayout)
{
    CConfigTree tree;
    // The gap after the colon lines up the values of one block: the longest name here is bb, so a
    // gets two spaces and bb gets one.
    tree.GetOrAddValue("x:a", ConfigKind_Int, 1, 1).SetFirstInt(5);
    tree.GetOrAddValue("x:bb", ConfigKind_String, 1, 1).SetFirstString("q");
    EXPECT_EQ(tree.GetText().str(), "x\r\n{\r\n\ta:  5;\r\n\tbb: \"q\";\r\n}\r\n");

    CConfigTree layout;
    layout.GetOrAddValue("cfg:scale", ConfigKind_Float, 2, 2).SetFirstDouble(2).SetNextDouble(-0.25);
    // Tab, quote, backslash and line feed are written as escapes, but the carriage return goes out
    // as it is.
    layout.GetOrAddValue("cfg:text", ConfigKind_String, 1, 1).SetFirstString("tab\there \"q\" back\\slash\nline\rcr");
    CConfigValue& fade = layout.GetOrAddValue("cfg/colors:fade", ConfigKind_Rgb, 2, 2).SetFirstColor(0x0000FF);
    // An index is printed in three digits before the colour. The second variant was never given a
    // colour, so it comes out as 128!#000000.
    fade.GetVariant(0).SetColorIndex(1);
    fade.GetVariant(1).SetColorIndex(128);
    layout.GetOrAddValue("cfg/colors:on", ConfigKind_Bool, 1, 1).SetFirstBool(true);
    layout.GetOrAddValue("cfg/colors/deep:mode", ConfigKind_Ident, 1, 1).SetFirstString("fast");
    // Counts of 0 and 0 create no variants, yet the name is still written, with nothing before its
    // semicolon.
    layout.GetOrAddValue("cfg/empty:none", ConfigKind_Int, 0, 0);
    layout.GetOrAddValue("cfg/alpha:c", ConfigKind_Rgba, 1, 1).GetVariant(0).SetString("#FF0000:80");
    EXPECT_EQ(layout.GetText().str(),
              "cfg\r\n"
              "{\r\n"
              "\tscale: 2.0 -0.25;\r\n"
              "\ttext:  \"tab\\there \\\"q\\\" back\\\\slash\\nline\rcr\";\r\n"
              "\r\n"
              "\tcolors\r\n"
              "\t{\r\n"
              "\t\tfade: 001!#FF0000 128!#000000;\r\n"
              "\t\ton:   true;\r\n"
              "\r\n"
              "\t\tdeep\r\n"
              "\t\t{\r\n"
              "\t\t\tmode: fast;\r\n"
              "\t\t}\r\n"
              "\t}\r\n"
              "\r\n"
              "\tempty\r\n"
              "\t{\r\n"
              "\t\tnone: ;\r\n"
              "\t}\r\n"
              "\r\n"
              "\talpha\r\n"
              "\t{\r\n"
              "\t\tc: #FF0000:80;\r\n"
              "\t}\r\n"
              "}\r\n");
}

// Forms that would not read back as the same datum are written in one that does.
TEST(ConfigWriter, WritesOnlyFormsThatReadBack)
{
    CConfigTree tree;
    CConfigValue& idents = tree.GetOrAddValue("w:idents", ConfigKind_Ident, 3, 3);
    // Unquoted, True could be taken for a bool, two words for two variants, and an empty
    // identifier for none, so the three are written in quotes.
    idents.GetVariant(0).SetString("True");
    idents.GetVariant(1).SetString("two words");
    idents.GetVariant(2).SetString("");
    CConfigValue& floats = tree.GetOrAddValue("w:floats", ConfigKind_Float, 4, 4);
    // Floats are written without an exponent, which is why 1e-30 needs thirty decimals. Infinity
    // has no such form and becomes the largest float; a NaN becomes 0.0.
    floats.SetFirstFloat(0.1234567f).SetNextDouble(1e-30).SetNextDouble(INFINITY).SetNextDouble(NAN);
    tree.GetOrAddValue("w:url", ConfigKind_String, 1, 1).SetFirstString("http://host//path");
    EXPECT_EQ(tree.GetText().str(),
              "w\r\n{\r\n\tidents: \"True\" \"two words\" \"\";\r\n"
              "\tfloats: 0.1234567 0.000000000000000000000000000001 340282346638528859811704183484516925440.0 0.0;\r\n"
              "\turl:    \"http://host//path\";\r\n}\r\n");

    // The same names and kinds are registered before parsing. That lets a quoted word go back into
    // an identifier instead of becoming a string.
    CConfigTree back;
    back.GetOrAddValue("w:idents", ConfigKind_Ident, 3, 3);
    back.GetOrAddValue("w:floats", ConfigKind_Float, 4, 4);
    back.GetOrAddValue("w:url", ConfigKind_String, 1, 1);
    ASSERT_TRUE(back.Parse(tree.GetText(), ConfigParse_Variants, true)) << back.GetErrorReport().str();
    EXPECT_STREQ(back.GetValue("w:idents").GetVariant(1).GetText(), "two words");
    // Compared exactly, not within a tolerance: the digits written must give back the same float.
    EXPECT_EQ(back.GetValue("w:floats").GetVariant(0).GetFloat(), 0.1234567f);
    EXPECT_EQ(back.GetValue("w:floats").GetVariant(1).GetFloat(), 1e-30f);
    EXPECT_EQ(back.GetValue("w:floats").GetVariant(2).GetFloat(), FLT_MAX);
    EXPECT_STREQ(back.GetValue("w:url").GetVariant(0).GetText(), "http://host//path");
}

TEST(ConfigFiles, LoadAndSave)
{
    const std::filesystem::path home = quorix::test::Home();
    const std::string missing = (home / "missing.cfg").string();

    CConfigTree tree;
    EXPECT_FALSE(tree.Save());  // never loaded, never named
    tree.GetOrAddValue("a:x", ConfigKind_Int, 1, 1).SetFirstInt(3);
    // Parsing stops being a success at the y, which has no value, but the x before it has already
    // been stored as 1.
    ASSERT_FALSE(tree.Parse("a { x: 1; y }", ConfigParse_Variants, true));
    const CString report = tree.GetErrorReport();

    // A file that cannot be opened changes neither the values nor the earlier error report. The
    // file name does change, and it is kept here without its folder.
    EXPECT_FALSE(tree.LoadFile(missing.c_str(), ConfigParse_Variants, true));
    EXPECT_EQ(tree.GetErrorReport(), report);
    EXPECT_EQ(tree.GetValue("a:x").GetVariant(0).GetInt(), 1);
    EXPECT_EQ(tree.GetFileName(), CString("missing.cfg"));
    EXPECT_FALSE(std::filesystem::exists(missing));

    // A failed load still names the file, so that saving creates it.
    ASSERT_TRUE(tree.Save());
    EXPECT_EQ(ReadBytes(missing), "a\r\n{\r\n\tx: 1;\r\n}\r\n");

    CConfigTree reloaded;
    reloaded.GetOrAddValue("a:x", ConfigKind_Int, 1, 1);
    EXPECT_TRUE(reloaded.LoadFile(missing.c_str(), ConfigParse_Variants, true));
    EXPECT_EQ(reloaded.GetValue("a:x").GetVariant(0).GetInt(), 1);
    EXPECT_EQ(reloaded.GetFileName(), CString("missing.cfg"));

    EXPECT_FALSE(tree.WriteFile((home / "no" / "such" / "folder.cfg").string().c_str()));
    // A folder can be opened on some systems, so loading one has to fail as well.
    EXPECT_FALSE(tree.LoadFile(home.string().c_str(), ConfigParse_Variants, true));  // a folder
    size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(home))
        files += entry.is_regular_file();
    EXPECT_EQ(files, 1u);  // no temporary file is left behind
}

// The minute's auto-save of a store nobody changed leaves its file alone;
// a change of the store or of the file is written.
TEST(ConfigFiles, AnUnchangedStoreIsNotWrittenAgainOverItsUntouchedFile)
{
    const std::filesystem::path path = quorix::test::Home() / "unchanged.cfg";
    CConfigTree tree;
    tree.GetOrAddValue("a:x", ConfigKind_Int, 1, 1).SetFirstInt(3);
    tree.SetFileName(path.string().c_str());
    ASSERT_TRUE(tree.Save());
    // Gives the file's inode number, or 0 when the file cannot be examined. A save that replaces
    // the file shows up as a new number even if the bytes are the same.
    const auto inode = [&] {
        struct stat info {};
        return stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
    };
    const ino_t first = inode();

    ASSERT_TRUE(tree.Save());
    EXPECT_EQ(inode(), first) << "each save puts a new file in place: this one made none";

    // A changed value has to reach the file although the tree has been saved before.
    tree.GetValue("a:x").SetFirstInt(4);
    ASSERT_TRUE(tree.Save());
    EXPECT_EQ(ReadBytes(path), "a\r\n{\r\n\tx: 4;\r\n}\r\n");

    // In both cases the tree itself has not changed since its last save. The save must therefore
    // also look at the file on disk, and not just at whether a value was set.
    for (const auto& [touch, what] : std::vector<std::pair<std::function<void()>, const char*>>{
             {[&] { std::filesystem::remove(path); }, "removed"},
             {[&] { WriteBytes(path, "a { x: 9; }"); }, "written by someone else"}}) {
        touch();
        ASSERT_TRUE(tree.Save());
        EXPECT_EQ(ReadBytes(path), "a\r\n{\r\n\tx: 4;\r\n}\r\n") << what;
    }
}

TEST(ConfigFiles, HugeFilesAreRefusedUnreadAndAKilledSaveLeavesNothingForGood)
{
    const std::filesystem::path path = quorix::test::Home() / "quorix.cfg";
    // Sparse: it costs no disk, and reading it whole would exhaust any memory.
    WriteBytes(path, "a { x: 1; }");
    // This is 2 TiB. The load has to be refused by size, before any buffer for the contents is
    // made.
    std::filesystem::resize_file(path, uintmax_t(1) << 41);
    CConfigTree tree;
    EXPECT_FALSE(tree.LoadFile(path.c_str(), ConfigParse_Variants, true));

    // What a save killed before its rename left is removed by the next save; the user's own ".tmp" stays.
    ASSERT_FALSE(quorix::test::LeftByAKilledSave(path, "half a save").empty());
    WriteBytes(path.string() + ".tmp", "the user's own");
    // The refused load has already given the tree its file name, so the save below replaces the
    // huge file without a call to set the name.
    tree.GetOrAddValue("a:x", ConfigKind_Int, 1, 1).SetFirstInt(2);
    ASSERT_TRUE(tree.Save());
    EXPECT_EQ(ReadBytes(path), "a\r\n{\r\n\tx: 2;\r\n}\r\n");
    EXPECT_EQ(ReadBytes(path.string() + ".tmp"), "the user's own");
    // Exactly two entries remain, the settings file and the user's .tmp, so the leftover of the
    // killed save is gone.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(quorix::test::Home()), {}), 2);
}

// The start-up sequence: register, keep the defaults, load, and save at once
// when the load failed.
TEST(ConfigFiles, StoresRepairAMissingOrBrokenSettingsFile)
{
    const std::string path = (quorix::test::Home() / "quorix.cfg").string();
    // Registering fixes the kind, the counts and the default of each setting. It is run for each
    // tree before loading, so that a setting absent from the file keeps its default.
    auto registerSettings = [](CConfigTree& settings) {
        settings.GetOrAddValue("quorix_cfg/playback:shuffle", ConfigKind_Bool, 1, 1).SetFirstBool(false);
        settings.GetOrAddValue("quorix_cfg/playlist:title_parser", ConfigKind_String, 1, 1)
            .SetFirstString("%artist - %title");
        settings.GetOrAddValue("quorix_cfg/window:position", ConfigKind_Int, 2, 2).SetFirstInt(10).SetNextInt(20);
    };

    registerSettings(g_ConfigSettings);
    // The defaults are copied before the load, while the store still holds nothing but registered
    // values.
    g_ConfigDefaults.CopyFrom(g_ConfigSettings);
    ASSERT_FALSE(g_ConfigSettings.LoadFile(path.c_str(), ConfigParse_Variants, true));
    ASSERT_TRUE(g_ConfigSettings.Save());
    const std::string written = ReadBytes(path);
    EXPECT_NE(written.find("title_parser: \"%artist - %title\";"), std::string::npos) << written;
    // The settings may hold a password: only the user may read them.
    EXPECT_EQ(std::filesystem::status(path).permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);

    // The question mark makes the load fail, but what was read before it stays: shuffle is true
    // and position is 1 and 2. The title parser is not in this text and keeps its default.
    WriteBytes(path, "quorix_cfg {\n playback { shuffle: true; }\n window { position: 1 2 ? }\n}\n");
    CConfigTree settings;
    registerSettings(settings);
    ASSERT_FALSE(settings.LoadFile(path.c_str(), ConfigParse_Variants, true));
    EXPECT_TRUE(settings.GetValue("quorix_cfg/playback:shuffle").GetVariant(0).GetBool());
    ASSERT_TRUE(settings.Save());

    // A third tree proves the repair: it loads without an error what the second one saved after
    // its failed load.
    CConfigTree repaired;
    registerSettings(repaired);
    EXPECT_TRUE(repaired.LoadFile(path.c_str(), ConfigParse_Variants, true)) << repaired.GetErrorReport().str();
    EXPECT_TRUE(repaired.GetValue("quorix_cfg/playback:shuffle").GetVariant(0).GetBool());
    EXPECT_EQ(repaired.GetValue("quorix_cfg/window:position").GetVariant(1).GetInt(), 2);
    EXPECT_FALSE(g_ConfigDefaults.GetValue("quorix_cfg/playback:shuffle").GetVariant(0).GetBool());
    // These stores are global and outlive the test, so they are emptied for whichever test uses
    // them next.
    g_ConfigSettings.Clear();
    g_ConfigDefaults.Clear();
}

TEST(ConfigFiles, FormatterStoreRoundTrip)
{
    const std::string path = (quorix::test::Home() / "quorix_formater.cfg").string();
    // Registers the count and one numbered block for each formatter. With a count of 2 the blocks
    // are item_00 and item_01.
    auto registerFormatters = [](CConfigTree& store, int count) {
        store.GetOrAddValue("quorix_grouping:count", ConfigKind_Int, 1, 1).SetFirstInt(count);
        for (int i = 0; i < count; ++i) {
            char block[64];
            std::snprintf(block, sizeof block, "quorix_grouping/formater/item_%02d", i);
            // While this handle lives, a path that starts with a colon falls into its block: :name
            // becomes quorix_grouping/formater/item_00:name in the first round. It has to be
            // declared before the three values below.
            CConfigBlockHandle item(store, block);
            store.GetOrAddValue(":name", ConfigKind_String, 1, 1).SetFirstString(("Item " + std::to_string(i)).c_str());
            store.GetOrAddValue(":group_head", ConfigKind_String, 1, 1).SetFirstString("$avail(%artist;[Unknown])");
            // Holds both a double slash and quotes, which must come back as plain text and not as
            // a comment or the end of the string.
            store.GetOrAddValue(":song_title", ConfigKind_String, 1, 1).SetFirstString("%title // \"x\"");
        }
    };
    registerFormatters(g_ConfigFormater, 2);
    g_ConfigFormater.SetFileName(path.c_str());
    ASSERT_TRUE(g_ConfigFormater.Save());

    CConfigTree loaded;
    registerFormatters(loaded, 2);
    // Blanked first, so that finding the title again afterwards shows it came from the file and
    // not from the registration.
    loaded.GetValue("quorix_grouping/formater/item_01:song_title").SetFirstString("");
    ASSERT_TRUE(loaded.LoadFile(path.c_str(), ConfigParse_Variants, true)) << loaded.GetErrorReport().str();
    EXPECT_TRUE(loaded.ValueExists("quorix_grouping/formater/item_01:name"));
    EXPECT_STREQ(loaded.GetValue("quorix_grouping/formater/item_01:song_title").GetVariant(0).GetText(),
                 "%title // \"x\"");
    CStringList missing, shortOnes;
    // False means that no registered value was absent from the file and none had too few variants.
    EXPECT_FALSE(loaded.FindIncompleteValues(missing, shortOnes));
    g_ConfigFormater.Clear();
}

// Random trees of every value kind: what the writer prints loads back into an
// identically registered tree as the same tree.
class RandomTree {
public:
    // The seed fixes the sequence of random numbers, so a failing seed can be run again.
    explicit RandomTree(uint32_t seed) : m_Random(seed) {}

    // Builds the same blocks and values in both trees, but gives variants to the first one alone.
    // Up to two values go directly into the root, through an empty block path, followed by one or
    // two top-level blocks.
    void Fill(CConfigTree& tree, CConfigTree& registered)
    {
        for (int i = 0, values = Below(3); i < values; ++i)
            AddValue(tree, registered, "");
        for (int i = 0, blocks = 1 + Below(2); i < blocks; ++i)
            FillBlock(tree, registered, Name(), 0);
    }

private:
    // Gives 0 to n-1, so n must be at least 1. The array lookups below pass their array's length
    // as a literal, which has to change along with the array.
    int Below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(m_Random); }

    std::string Name()
    {
        static const char* const words[] = {"a", "true", "x_1", "_u", "false", "val", "quorix_cfg", "b9"};
        // The counter is raised before it is used as the suffix, so the suffixes run 0, 2, 3, 0,
        // 5, 6. Every third name ends in 0 and may therefore repeat, which makes some calls meet a
        // value or block that already exists.
        return words[Below(8)] + std::to_string(m_nNames++ % 3 ? m_nNames : 0);
    }

    std::string Text()
    {
        // Pieces that mean something to the reader, such as quotes, backslashes, braces, comment
        // slashes and colour or index marks, mixed with control characters and a two-byte UTF-8
        // letter. Up to five are joined, so they also meet in odd pairs.
        static const char* const pieces[] = {"\"", "\\", "\t", "\n", "\r", "//", "http://x", " ", "a", "{", "}",
                                             ";", "#FFF", "1!", "\x01", "\x1f", "\xc3\xa9", "\x7f", ":", "0"};
        std::string text;
        for (int i = 0, n = Below(6); i < n; ++i)
            text += pieces[Below(20)];
        return text;
    }

    std::string Identifier()
    {
        // Words that need no quotes, two of which merely begin like true and false and must not be
        // taken for bools.
        static const char* const idents[] = {"spectrum", "x", "_", "Fast_2", "trueish", "FALSEY"};
        return idents[Below(6)];
    }

    // Makes one loaded variant of a random kind, with colours drawn twice as often as each of the
    // others. The loaded flag is set because the dump prints it and parsed variants have it too.
    CConfigVariant* Variant()
    {
        switch (Below(7)) {
        case 0: return new CConfigVariant(Below(2) == 1, true);
        case 1: return new CConfigVariant(int32_t(m_Random()), true);
        case 2: {
            // The largest factor stays below the largest float, so a product never becomes
            // infinite, a value the writer could not give back.
            const float magnitudes[] = {1.0f, 1e-20f, 1e20f, 0.001f, 3.0e38f};
            float value = std::uniform_real_distribution<float>(-1, 1)(m_Random) * magnitudes[Below(5)];
            // One float in four is rounded to a whole number, to cover the form with a single zero
            // decimal.
            return new CConfigVariant(Below(4) ? value : std::round(value), true);
        }
        case 3:
        case 4: {
            auto* color = new CConfigVariant(Below(2) ? ConfigKind_Rgb : ConfigKind_Rgba, DWORD(m_Random()), true);
            if (Below(2))
                color->SetColorIndex(1 + Below(128));
            // The text of this kind has room for red, green and blue only. The top byte of the
            // random number is cleared, since it would be lost on the way and the dumps would
            // differ.
            if (color->GetKind() == ConfigKind_Rgb)
                color->SetColor(color->GetColor() & 0xFFFFFF);
            return color;
        }
        case 5: return new CConfigVariant(ConfigKind_Ident, Identifier().c_str(), true);
        // The outer quotes mark the text as a string and are not part of it; quotes that come from
        // the random pieces are.
        default: return new CConfigVariant(ConfigKind_String, ("\"" + Text() + "\"").c_str(), true);
        }
    }

    void AddValue(CConfigTree& tree, CConfigTree& registered, const std::string& blockPath)
    {
        const std::string path = blockPath + ":" + Name();
        const int32_t kind = Below(7);
        // Counts of 0 and 0 create no variants, so the up to four added below are the only ones.
        // The second tree gets the same path, kind and counts, and its variants have to come from
        // the parsed text.
        CConfigValue& value = tree.GetOrAddValue(path.c_str(), kind, 0, 0);
        registered.GetOrAddValue(path.c_str(), kind, 0, 0);
        for (int i = 0, n = Below(5); i < n; ++i)
            value.AddVariant(kind, Variant());
    }

    // Fills one block and then, by calling itself, up to two blocks inside it. Depth starts at 0
    // and blocks at depth 3 get no children, so nesting ends after four levels.
    void FillBlock(CConfigTree& tree, CConfigTree& registered, const std::string& path, int depth)
    {
        // Creates the block even if no value follows, so empty blocks are covered too.
        tree.FindBlock(path.c_str(), true);
        registered.FindBlock(path.c_str(), true);
        for (int i = 0, values = Below(5); i < values; ++i)
            AddValue(tree, registered, path);
        for (int i = 0, blocks = depth < 3 ? Below(3) : 0; i < blocks; ++i)
            FillBlock(tree, registered, path + "/" + Name(), depth + 1);
    }

    std::mt19937 m_Random;
    int m_nNames = 0;
};

// Everything that makes two trees the same, in tree order.
std::string Dump(const CConfigBlock& block)
{
    // Gathers the block's path, then its values with kind, counts and variants, then its inner
    // blocks through a recursive call. Order counts: two trees with the same values in another
    // order give different dumps.
    std::ostringstream out;
    out << "[" << block.GetFullPath().str() << "]\n";
    for (size_t i = 0; i < block.GetValueCount(); ++i) {
        const CConfigValue& value = block.GetValueAt(i);
        out << value.GetFullName().str() << " " << value.GetKind() << " " << value.GetMinCount() << ","
            << value.GetMaxCount() << ":";
        for (int32_t v = 0; v < value.GetVariantCount(); ++v) {
            const CConfigVariant& variant = value.GetVariant(v);
            out << " (" << variant.GetKind() << " " << variant.IsLoaded() << " " << variant.GetColorIndex() << " "
                << variant.GetInt() << " " << variant.GetColorAlpha() << " ";
            // Floats are printed in hexadecimal, which shows each bit; a rounded decimal could
            // hide a small loss. The stream is then set back for the numbers that follow.
            if (variant.GetKind() == ConfigKind_Float)
                out << std::hexfloat << variant.GetFloat() << std::defaultfloat;
            else
                out << variant.GetText();
            out << ")";
        }
        out << "\n";
    }
    for (size_t i = 0; i < block.GetBlockCount(); ++i)
        out << Dump(block.GetBlockAt(i));
    return out.str();
}

TEST(ConfigWriter, SaveThenLoadIsLossless)
{
    // Both trees are new for each seed. The first failure ends the test and prints the seed with
    // the written text, which is enough to repeat it.
    for (uint32_t seed = 1; seed <= 300; ++seed) {
        CConfigTree tree, registered;
        RandomTree(seed).Fill(tree, registered);
        const CString text = tree.GetText();
        ASSERT_TRUE(registered.Parse(text, ConfigParse_Variants, true))
            << "seed " << seed << ": " << registered.GetErrorReport().str() << "\n" << text.str();
        ASSERT_EQ(Dump(registered.GetRoot()), Dump(tree.GetRoot())) << "seed " << seed << "\n" << text.str();
    }
}

}  // namespace

namespace {

// A file the writer wrote, cut short at each line end (a copy or a sync that
// stopped): every cut inside a block fails as such and names the innermost
// open block; only the whole file, with or without its last line break,
// loads. A plain parse still reads such a text, as hand-written skins need.
TEST(ConfigFiles, AFileCutShortInsideABlockDoesNotLoadAsWhole)
{
    const std::filesystem::path path = quorix::test::Home() / "cut.cfg";
    // Three levels of nesting plus a second block after the inner one, so that cuts fall at
    // different depths and also between two blocks.
    const auto registerValues = [](CConfigTree& tree) {
        tree.GetOrAddValue("root:top", ConfigKind_Int, 1, 1).SetFirstInt(1);
        tree.GetOrAddValue("root/inner:x", ConfigKind_String, 1, 1).SetFirstString("a // b");
        tree.GetOrAddValue("root/inner/deep:y", ConfigKind_Bool, 1, 1).SetFirstBool(true);
        tree.GetOrAddValue("root/last:z", ConfigKind_Float, 2, 2).SetFirstDouble(1.5).SetNextDouble(2.5);
    };
    CConfigTree written;
    registerValues(written);
    written.SetFileName(path.c_str());
    ASSERT_TRUE(written.Save());
    const std::string whole = ReadBytes(path);
    ASSERT_EQ(whole.substr(whole.size() - 3), "}\r\n");

    size_t cuts = 0;
    // Each cut ends just after a line break. The loop stops before the last one, because a cut
    // there would be the whole file.
    for (size_t end = whole.find("\r\n"); end + 2 < whole.size(); end = whole.find("\r\n", end + 2)) {
        const std::string cut = whole.substr(0, end + 2);
        SCOPED_TRACE(cut);
        WriteBytes(path, cut);
        CConfigTree tree;
        // Registered anew for each cut, so no value or error of an earlier cut can carry over.
        registerValues(tree);
        EXPECT_FALSE(tree.LoadWholeFile(path.c_str(), ConfigParse_Variants, true));
        ASSERT_EQ(tree.GetErrors().size(), 1u) << tree.GetErrorReport().str();
        // A block's name stands on a line of its own: without its "{" it is out of place.
        const std::string last = cut.substr(cut.rfind('\n', cut.size() - 3) + 1);
        // The last line is searched from before its own line break; for the first cut, root alone,
        // nothing is found and the line starts at 0. A line with a colon or brace, or a blank one,
        // goes on to the check for an open block.
        if (last.find_first_of(":{}") == std::string::npos && last.find_first_not_of("\t\r\n") != std::string::npos) {
            EXPECT_EQ(tree.GetErrors()[0].first, ConfigError_InvalidInputSequence);
            continue;
        }
        EXPECT_EQ(tree.GetErrors()[0].first, ConfigError_UnbalancebCurlyBrackets);
        EXPECT_NE(tree.GetErrorReport().Find("the file ends inside the block 'root"), -1) << tree.GetErrorReport().str();
        // The same text passes the plain parse, which reports the open block through its own
        // getter and not as an error.
        EXPECT_TRUE(tree.Parse(cut.c_str(), ConfigParse_Variants, true)) << tree.GetErrorReport().str();
        EXPECT_FALSE(tree.GetUnclosedBlock().IsEmpty());
        ++cuts;
    }
    // The file has 19 lines, which makes 18 cuts. Four of them end in a block's name and are
    // skipped, so 14 are counted; the limit shows that the loop really ran.
    EXPECT_GT(cuts, 10u);

    // The innermost open block is named, known to the tree or not.
    const struct {
        const char* text;
        // Path of the innermost block still open at the end of the text, or empty when each one is
        // closed. In the second text deep is closed again, so its parent is expected.
        const char* unclosed;
    } texts[] = {
        {"root {\r\n\tinner\r\n\t{\r\n\t\tx: \"v\";\r\n", "root/inner"},
        {"root {\r\n\tinner {\r\n\t\tdeep {\r\n\t\t}\r\n", "root/inner"},
        {"root {\r\n\tunknown {\r\n\t\tq: 1;\r\n", "root/unknown"},
        {"root {\r\n", "root"},
        {"root {\r\n\tinner {\r\n\t}\r\n}", ""},
        {"root { }\r\n\r\n", ""},
        {"", ""},
    };
    for (const auto& t : texts) {
        SCOPED_TRACE(t.text);
        CConfigTree tree;
        registerValues(tree);
        EXPECT_TRUE(tree.Parse(t.text, ConfigParse_Variants, true));
        EXPECT_EQ(tree.GetUnclosedBlock(), CString(t.unclosed));
    }

    // The second text drops the two characters of the last line break. The closing brace is still
    // there, so it counts as whole.
    for (const std::string& text : {whole, whole.substr(0, whole.size() - 2)}) {
        WriteBytes(path, text);
        CConfigTree tree;
        registerValues(tree);
        EXPECT_TRUE(tree.LoadWholeFile(path.c_str(), ConfigParse_Variants, true)) << tree.GetErrorReport().str();
        EXPECT_FLOAT_EQ(tree.GetValue("root/last:z").GetVariant(1).GetFloat(), 2.5f);
    }
}

// A save that cannot write its file keeps the system's reason; one that
// writes, or has nothing to write, keeps none.
TEST(ConfigFiles, AFailedSaveKeepsTheSystemsReason)
{
    const std::filesystem::path home = quorix::test::Home();
    CConfigTree tree;
    tree.GetOrAddValue("a:x", ConfigKind_Int, 1, 1).SetFirstInt(3);
    // Without a file name the save fails before the system is asked for anything, so there is no
    // reason to keep.
    EXPECT_FALSE(tree.Save());
    EXPECT_EQ(tree.GetSaveError(), 0);

    const std::filesystem::path loop = home / "loop.cfg";
    // This link points to itself, so following it never ends and the system reports ELOOP.
    std::filesystem::create_symlink("loop.cfg", loop);
    const std::filesystem::path dangling = home / "dangling.cfg";
    // The target's folder does not exist. ENOENT shows that the save follows the link and does not
    // put a new file in the link's place.
    std::filesystem::create_symlink(home / "gone" / "dangling.cfg", dangling);
    for (const auto& [path, error] : {std::pair{loop, ELOOP}, std::pair{dangling, ENOENT}}) {
        tree.SetFileName(path.c_str());
        EXPECT_FALSE(tree.Save()) << path;
        EXPECT_EQ(tree.GetSaveError(), error) << path;
    }
    tree.SetFileName((home / "fine.cfg").c_str());
    EXPECT_TRUE(tree.Save());
    // The ENOENT of the save before must be cleared by a success, or a caller would see a stale
    // reason.
    EXPECT_EQ(tree.GetSaveError(), 0);
}

}  // namespace
