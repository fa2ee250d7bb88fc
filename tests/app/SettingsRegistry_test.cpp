/*
 * Follows the settings from registration through quorix.cfg to the clamped values in memory, and
 * back to the file at the end of a run. Most tests prepare that file in Home(), construct a Start,
 * which goes through the steps of a program start, and then look at its values, its notices and
 * what lies in the folder. The last tests drive SaveStoreFailure, where an empty text means there
 * is nothing to report. The folder is the state the steps share, so loops over cases rewrite the
 * file or empty the folder before each round.
 */
#include "app/SettingsFiles.h"
#include "app/SettingsRegistry.h"

#include "config/ConfigTree.h"
#include "tests/ReadOnlyFolder.h"
#include "tests/TestFiles.h"
#include "tests/TestHome.h"
#include "tests/TestWriteLimit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace {

using quorix::test::Home;
using quorix::test::ReadBytes;
using quorix::test::WriteBytes;

// A fresh start: registration, the defaults copy, the file, the clamps.
struct Start {
    CConfigTree settings, defaults;
    std::vector<StartNotice> notices;
    bool loaded;

    Start()
    {
        RegisterSettings(settings);
        // Must come before the load: the copy has to hold the registered values, not those of the
        // user's file.
        defaults.CopyFrom(settings);
        loaded = LoadSettingsFile(settings, defaults, CString((Home() / "quorix.cfg").string()), notices);
        // Comes after the load because the file can bring values outside their ranges.
        ClampSettings(settings);
    }
    // Blocks in the path are parted by "/", the value's name follows ":", and index picks one of
    // several variants. The reference leads into settings, so a test can also change a value
    // through it.
    CConfigVariant& Get(const char* path, int32_t index = 0) { return settings.GetValue(path).GetVariant(index); }
};

// The file with the values' alignment taken out: "name: value;".
std::string WrittenSettings()
{
    // A space is dropped when the text kept so far already ends in ": ", so "size:    25;" becomes
    // "size: 25;". The size check keeps the position given to compare from wrapping below zero.
    std::string text;
    for (const char c : ReadBytes(Home() / "quorix.cfg"))
        if (c != ' ' || text.size() < 2 || text.compare(text.size() - 2, 2, ": ") != 0)
            text += c;
    return text;
}

// Names whatever was set aside in the home folder. The entry's type is not looked at, because a
// link or a folder in the settings file's place is kept in the same way.
std::vector<std::string> BadFiles()
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(Home()))
        if (entry.path().filename().string().find(".bad-") != std::string::npos)
            names.push_back(entry.path().filename().string());
    return names;
}

TEST(SettingsRegistry, FreshStartWritesEverySettingInOrder)
{
    Start start;
    // There was no file to load, yet the start has written one with the defaults, which is read
    // next.
    EXPECT_FALSE(start.loaded);
    const std::string file = WrittenSettings();
    // Blocks and values in registration order, with their kinds' texts.
    const char* inOrder[] = {"quorix_cfg", "association", "mp3: ", "default_action: 1;", "window",
                             "position: 0 0;", "playback", "internal_volume: 100;", "history", "crossfade",
                             "prefer_favorites", "alpha_splash", "height: 3.1;", "format: \"%artist - %title\";",
                             "font", "facename: \"Courier New\";", "timing", "color", "background_solid: #2A2A2A;",
                             "xvf", "spectrum_analyzer", "oscilloscope", "vu_meter", "voice_print", "scale: 25.0;",
                             "toolpool", "equalizer", "custom: 0.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0;", "url_recorder",
                             "last_location: \"\";", "playlist", "hybernate", "save", "scroll_position: true;",
                             "title_format", "loading", "last_location", "export_to_directory", "tray_control",
                             "fav_only", "options", "expanded", "scroll_position", "association: 0.0;", "skin_mgr",
                             "skin: \"N/A\";", "language_mgr", "plugin_mgr", "stats_exporter", "template: \"stats_html\";",
                             "output_directory", "execute", "commandline: \"\";"};
    size_t at = 0;
    for (const char* text : inOrder) {
        // Each search starts at the previous hit, so a text that occurs only earlier in the file
        // is not found. This is how the order is checked, also for names such as last_location
        // that come more than once.
        const size_t found = file.find(text, at);
        // Has to end the test: with npos as the next starting point, every later search would fail
        // too.
        ASSERT_NE(found, std::string::npos) << text << "\n" << file;
        at = found;
    }
    // This default depends on the home folder, so it is compared here instead of in the list of
    // fixed texts.
    EXPECT_EQ(start.Get("quorix_cfg/stats_exporter:output_directory").GetCString().str(), (Home() / "output").string());
    EXPECT_EQ(start.Get("quorix_cfg/alpha_splash/color:text_outline").GetColor(), RGB(0, 0, 0));
    EXPECT_EQ(start.settings.GetValue("quorix_cfg/toolpool/equalizer:custom").GetVariantCount(), 10);
}

TEST(SettingsRegistry, LoadedValuesAreClampedAndMissingOnesKeepTheirDefaults)
{
    WriteBytes(Home() / "quorix.cfg",
               "quorix_cfg {\n xvf { frame_rate: 5; mode: 9; }\n options { last_category: 0; }\n"
               " toolpool { equalizer { preset: -1; } }\n alpha_splash { height: 25.5; }\n"
               " playback { shuffle: true; }\n}\n");
    Start start;
    EXPECT_TRUE(start.loaded);
    // From below, frame_rate 5 rises to 10 and last_category 0 to 4; from above, mode 9 falls to 4
    // and height 25.5 to 20. The preset of -1 is a valid value and must pass unchanged, and
    // history:size, which the file leaves out, keeps its 25.
    EXPECT_EQ(start.Get("quorix_cfg/xvf:frame_rate").GetInt(), 10);
    EXPECT_EQ(start.Get("quorix_cfg/xvf:mode").GetInt(), 4);
    EXPECT_EQ(start.Get("quorix_cfg/options:last_category").GetInt(), 4);
    EXPECT_EQ(start.Get("quorix_cfg/toolpool/equalizer:preset").GetInt(), -1);
    EXPECT_FLOAT_EQ(start.Get("quorix_cfg/alpha_splash:height").GetFloat(), 20.0f);
    EXPECT_TRUE(start.Get("quorix_cfg/playback:shuffle").GetBool());
    EXPECT_EQ(start.Get("quorix_cfg/playback/history:size").GetInt(), 25);
    // The defaults answer the default even for keys the file holds.
    EXPECT_FALSE(start.defaults.GetValue("quorix_cfg/playback:shuffle").GetVariant(0).GetBool());
    // Clamps stay in memory: the file keeps its text.
    EXPECT_NE(WrittenSettings().find("frame_rate: 5;"), std::string::npos);
    EXPECT_TRUE(BadFiles().empty());
}

TEST(SettingsRegistry, DisplayOffsetIsAFloatClampedOnLoadEvenWhenWrittenAsAWholeNumber)
{
    struct Case {
        const char* written;
        float loaded;
    };
    // Covers a fraction and a whole number inside the range, both forms above it, and one below
    // it. "500" has no decimal point and must still arrive as the float 100.
    const Case cases[] = {{"3.5", 3.5f}, {"250.5", 100.0f}, {"500", 100.0f}, {"-7", 0.0f}, {"42", 42.0f}};
    for (const Case& c : cases) {
        WriteBytes(Home() / "quorix.cfg",
                   std::string("quorix_cfg {\n alpha_splash { vertical_offset: ") + c.written + "; }\n}\n");
        Start start;
        ASSERT_TRUE(start.loaded) << c.written;
        EXPECT_FLOAT_EQ(start.Get("quorix_cfg/alpha_splash:vertical_offset").GetFloat(), c.loaded) << c.written;
    }
}

TEST(SettingsRegistry, HostileNumbersReadAsTheDefaultOrTheNearestBoundOfTheirKind)
{
    // The limits are held as doubles, which represent every int32_t and the largest float exactly,
    // so a single clamp serves both kinds.
    constexpr float kFloatMax = std::numeric_limits<float>::max();
    constexpr double kIntMin = std::numeric_limits<int32_t>::min();
    constexpr double kIntMax = std::numeric_limits<int32_t>::max();
    // One setting of each kind: clamped int, clamped float, int and float without a range.
    struct Kind {
        const char* file;  // "@" stands for the value
        const char* path;
        bool isFloat;
        // The registered default and the range. For a setting without a range of its own, min and
        // max are the limits of its type.
        double fallback, min, max;
    };
    const Kind kinds[] = {
        {"alpha_splash { width: @; }", "quorix_cfg/alpha_splash:width", false, 70, 0, 100},
        {"xvf { voice_print { scale: @; } }", "quorix_cfg/xvf/voice_print:scale", true, 25, 1, 100},
        {"alpha_splash { height: @; }", "quorix_cfg/alpha_splash:height", true, 3.1f, 0, 20},
        {"window { launch_mode: @; }", "quorix_cfg/window:launch_mode", false, 0, kIntMin, kIntMax},
        {"options { scroll_position { general: @; } }", "quorix_cfg/options/scroll_position:general", true, 0,
         -kFloatMax, kFloatMax},
    };
    // What the file says, and the number it stands for (none: not a number, which reads as the default).
    constexpr double kInf = std::numeric_limits<double>::infinity();
    // The digits of 1e300 written out in full. A double can hold the number, but it lies beyond
    // both float and int32_t.
    const std::string huge = "1" + std::string(300, '0') + ".0";
    struct Written {
        std::string text;
        std::optional<double> number;
    };
    // Quotes make no difference to a number: "\"2147483647\"" counts as that number, while
    // "\"text\"" counts as none. Colours and booleans are not numbers either.
    const Written written[] = {
        {"nan", {}},          {"\"nan\"", {}},         {"inf", kInf},        {"text", {}},
        {"\"-inf\"", -kInf},  {"\"text\"", {}},        {"#FF0000", {}},      {"true", {}},
        {"2147483647", kIntMax}, {"-2147483648", kIntMin}, {"\"2147483647\"", kIntMax},
        {"\"1e300\"", 1e300}, {"\"-1e300\"", -1e300},  {huge, 1e300},
    };
    for (const Kind& kind : kinds) {
        for (const Written& w : written) {
            std::string file = kind.file;
            file.replace(file.find('@'), 1, w.text);
            WriteBytes(Home() / "quorix.cfg", "quorix_cfg {\n " + file + "\n}\n");
            Start start;
            // Cut to 20 characters because the longest text has 303.
            SCOPED_TRACE(std::string(kind.path) + " " + w.text.substr(0, 20));
            const CConfigVariant& variant = start.Get(kind.path);
            // For the width, "nan" gives the default 70 and "\"-1e300\"" gives 0; for launch_mode
            // the latter gives -2147483648. Clamping has to come before the cast below, since
            // converting a double outside the range of int32_t is undefined.
            const double expected = w.number ? std::clamp(*w.number, kind.min, kind.max) : kind.fallback;
            if (kind.isFloat) {
                // The setting keeps its registered kind whatever the file's text looks like, so a
                // whole number or a colour must not turn a float into something else.
                ASSERT_EQ(variant.GetKind(), ConfigKind_Float);
                EXPECT_FLOAT_EQ(variant.GetFloat(), static_cast<float>(expected));
            } else {
                ASSERT_EQ(variant.GetKind(), ConfigKind_Int);
                EXPECT_EQ(variant.GetInt(), static_cast<int32_t>(expected));
            }
        }
    }
}

TEST(SettingsRegistry, EveryVariantOfAListOfNumbersIsRead)
{
    // Mixes bad entries with good ones to show that each is judged alone and the others keep their
    // places. In the equalizer, nan and "x" become 0 at positions 0 and 2, the 3 between them
    // stays at position 1, and inf becomes the largest float.
    WriteBytes(Home() / "quorix.cfg",
               "quorix_cfg {\n toolpool { equalizer { custom: nan 3 \"x\" inf 1 2 3 4 5 6; } }\n"
               " window { position: \"12\" \"-inf\"; }\n}\n");
    Start start;
    const float bands[] = {0, 3, 0, std::numeric_limits<float>::max(), 1, 2, 3, 4, 5, 6};
    for (int32_t i = 0; i < 10; ++i)
        EXPECT_FLOAT_EQ(start.Get("quorix_cfg/toolpool/equalizer:custom", i).GetFloat(), bands[i]) << i;
    EXPECT_EQ(start.Get("quorix_cfg/window:position", 0).GetInt(), 12);
    EXPECT_EQ(start.Get("quorix_cfg/window:position", 1).GetInt(), std::numeric_limits<int32_t>::min());
}

TEST(SettingsRegistry, UnreadableSettingsFileIsKeptAndReported)
{
    // The damage comes after a valid shuffle: true, so a load that kept what it had read up to the
    // "?" would show up as true below.
    const std::string broken = "quorix_cfg {\n playback { shuffle: true; }\n window { position: 1 2 ? }\n}\n";
    WriteBytes(Home() / "quorix.cfg", broken);
    Start start;
    EXPECT_FALSE(start.loaded);
    // The defaults, not a half of the broken file.
    EXPECT_FALSE(start.Get("quorix_cfg/playback:shuffle").GetBool());
    const auto bad = BadFiles();
    ASSERT_EQ(bad.size(), 1u);
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(bad[0].rfind("quorix.cfg.bad-", 0), 0u);
    // The ending differs from run to run, so only the length is compared with that of a sample
    // name.
    EXPECT_EQ(bad[0].size(), std::string("quorix.cfg.bad-20240101_120000").size());
    EXPECT_EQ(ReadBytes(Home() / bad[0]), broken);
    // A new file with the defaults has taken the place of the one set aside.
    EXPECT_NE(WrittenSettings().find("shuffle: false;"), std::string::npos);
    ASSERT_EQ(start.notices.size(), 1u);
    EXPECT_EQ(start.notices[0].kind, StartNotice::Kind::Warning);
    EXPECT_EQ(start.notices[0].text.str().rfind("The settings file", 0), 0u) << start.notices[0].text.str();
    // The log names the kept file too.
    EXPECT_NE(ReadBytes(Home() / "Quorix.log").find(bad[0]), std::string::npos);
}

// The user's settings as the end saves them, cut short at every line end (a
// copy, a sync or a restore that stopped), or damaged otherwise: each is
// kept aside byte for byte, named with where it was kept, and the defaults
// saved in its place never stand for it. Only the whole file loads.
TEST(SettingsRegistry, ASettingsFileNotReadWholeIsKeptAsItWasAndNamed)
{
    namespace fs = std::filesystem;
    const fs::path file = Home() / "quorix.cfg";
    std::string whole;
    {
        Start start;
        // Both values differ from the defaults, so a load of this file can be told from a fall
        // back to them.
        start.Get("quorix_cfg/playback:shuffle").SetBool(true);
        start.Get("quorix_cfg/stats_exporter:commandline").SetString("mine");
        ASSERT_TRUE(start.settings.Save());
        whole = ReadBytes(file);
    }
    struct Damage {
        std::string name;
        std::function<void()> make;
        // Empty where the file opens but its content is damaged; otherwise the system's reason in
        // brackets, with a leading space.
        std::string why;  // after "could not be read"
    };
    std::vector<Damage> damages;
    // Cuts after each line break but the last, because a cut there would leave the whole file. The
    // loop ends at that last break, where end + 2 equals the size, so the saved text has to end in
    // "\r\n".
    for (size_t end = whole.find("\r\n"); end + 2 < whole.size(); end = whole.find("\r\n", end + 2)) {
        // Captured by value below, since the lambda runs long after this round is over.
        const std::string cut = whole.substr(0, end + 2);
        damages.push_back({"cut after " + std::to_string(end + 2) + " bytes", [&file, cut] { WriteBytes(file, cut); },
                           ""});
    }
    // The link names itself as its target, so opening it never reaches a file.
    damages.push_back({"a looping link", [&] { fs::create_symlink("quorix.cfg", file); },
                       " (Too many levels of symbolic links)"});
    damages.push_back({"a folder", [&] { fs::create_directory(file); }, " (Is a directory)"});
    damages.push_back(
        {"a byte out of place", [&] { WriteBytes(file, whole.substr(0, 40) + "?" + whole.substr(40)); }, ""});
    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.name);
        // What an earlier round set aside would otherwise be counted again by BadFiles, which must
        // find exactly one entry.
        for (const auto& entry : fs::directory_iterator(Home()))
            fs::remove_all(entry.path());
        damage.make();
        // symlink_status looks at the entry itself and does not follow links. For the looping link
        // and the folder there are no bytes to read, so before stays empty.
        const std::string before = fs::is_regular_file(fs::symlink_status(file)) ? ReadBytes(file) : std::string();
        Start start;
        EXPECT_FALSE(start.loaded);
        const auto bad = BadFiles();
        ASSERT_EQ(bad.size(), 1u);
        // A link or folder that was set aside has no content to compare; for those the name and
        // the notice are checked.
        if (fs::is_regular_file(fs::symlink_status(Home() / bad[0]))) {
            EXPECT_EQ(ReadBytes(Home() / bad[0]), before);
        }
        ASSERT_EQ(start.notices.size(), 1u);
        // Compared in full, so the user learns the file, the reason if there is one, and where the
        // old file went. For the folder the middle reads "could not be read (Is a directory) and
        // was kept as".
        EXPECT_EQ(start.notices[0].text.str(), "The settings file '" + file.string() + "' could not be read" +
                                                   damage.why + " and was kept as '" + (Home() / bad[0]).string() +
                                                   "'. Quorix runs with the default settings.");
        EXPECT_FALSE(start.Get("quorix_cfg/playback:shuffle").GetBool());
        EXPECT_NE(WrittenSettings().find("shuffle: false;"), std::string::npos);
    }
    // Makes sure the loop over the line breaks really produced its cuts: only three of the damages
    // are made by hand.
    EXPECT_GT(damages.size(), 100u);

    // Whole, also without its last line break, it loads as it was saved.
    for (const std::string& text : {whole, whole.substr(0, whole.size() - 2)}) {
        for (const auto& entry : fs::directory_iterator(Home()))
            fs::remove_all(entry.path());
        WriteBytes(file, text);
        Start start;
        EXPECT_TRUE(start.loaded);
        // A good load must leave no trace: no notice and nothing set aside.
        EXPECT_TRUE(start.notices.empty());
        EXPECT_TRUE(start.Get("quorix_cfg/playback:shuffle").GetBool());
        EXPECT_TRUE(BadFiles().empty());
    }
}

// The end's save of a store that cannot be written says why, with the file
// and the system's reason; one that holds its saves says nothing.
TEST(SettingsRegistry, AFailedSaveAtTheEndSaysWhyWithTheSystemsReason)
{
    namespace fs = std::filesystem;
    const fs::path file = Home() / "quorix.cfg";
    CConfigTree store;
    // Built by hand and never saved, so the store has something new to write and the save is
    // really tried.
    store.GetOrAddValue("quorix_cfg/playback:shuffle", ConfigKind_Bool, 1, 1).SetFirstBool(true);
    store.SetFileName(file.c_str());
    fs::create_symlink("quorix.cfg", file);
    EXPECT_EQ(SaveStoreFailure(store, "settings").str(),
              "The settings could not be saved to '" + file.string() +
                  "' because the system could not save it (Too many levels of symbolic links).\n"
                  "The changes of this session are lost.");

    fs::remove(file);
    // The link leads into a folder that does not exist, so the save fails for another reason than
    // the loop above. This shows that the text in brackets comes from the system and is not fixed.
    fs::create_symlink(Home() / "gone" / "quorix.cfg", file);
    const CString gone = SaveStoreFailure(store, "settings");
    EXPECT_NE(gone.str().find("(No such file or directory)"), std::string::npos) << gone.str();

    // With the link gone, nothing stands in the way of a regular file at this path.
    fs::remove(file);
    store.HoldSaves(true);
    EXPECT_EQ(SaveStoreFailure(store, "settings").str(), "");
    store.HoldSaves(false);
    // The text is empty here because the save worked, not because it was held back; the check for
    // a regular file tells the two apart.
    EXPECT_EQ(SaveStoreFailure(store, "settings").str(), "");
    EXPECT_TRUE(fs::is_regular_file(file));
}

// An end on a full disk or a read-only program folder: a store that holds
// nothing new for its file says nothing and leaves the file as it is; one
// the user changed says that the changes are lost.
TEST(SettingsRegistry, AnEndWithNothingNewToWriteReportsNothingWhereNoFileCanBeWritten)
{
    namespace fs = std::filesystem;
    struct Store {
        const char* what;
        const char* file;
        // Brings an empty tree to the state it has after a program start, reading the store's file
        // in the home folder.
        std::function<void(CConfigTree&)> load;
        // Has to name a string value that exists after load, because it is changed with
        // SetFirstString.
        const char* changed;  // a value the user changes
    };
    const Store stores[] = {
        {"settings", "quorix.cfg",
         [](CConfigTree& settings) {
             // The same steps as in Start, but on a tree handed in, so that both stores can be run
             // by one loop.
             CConfigTree defaults;
             RegisterSettings(settings);
             defaults.CopyFrom(settings);
             std::vector<StartNotice> notices;
             LoadSettingsFile(settings, defaults, CString((Home() / "quorix.cfg").string()), notices);
             ClampSettings(settings);
         },
         "quorix_cfg/skin_mgr:skin"},
        {"grouping formatters", "quorix_formater.cfg",
         [](CConfigTree& formatters) {
             std::vector<StartNotice> notices;
             LoadGroupingFormatters(formatters, CString((Home() / "quorix_formater.cfg").string()), notices);
         },
         "quorix_grouping/formater/item_00:name"},
    };
    enum class Unwritable { FullDisk, ReadOnlyFolder };
    for (const Store& store : stores) {
        // Two stores, two ways to block writing, changed or not: eight rounds, each from an empty
        // folder.
        for (const Unwritable unwritable : {Unwritable::FullDisk, Unwritable::ReadOnlyFolder}) {
            for (const bool changed : {false, true}) {
                SCOPED_TRACE(std::string(store.what) +
                             (unwritable == Unwritable::FullDisk ? ", full disk" : ", read-only") +
                             (changed ? ", changed" : ", nothing changed"));
                for (const auto& entry : fs::directory_iterator(Home()))
                    fs::remove_all(entry.path());
                // A first run made the file and ended with space.
                {
                    CConfigTree first;
                    store.load(first);
                    // Has to succeed, since the file it leaves is what the second run loads and
                    // what is compared at the end.
                    ASSERT_EQ(SaveStoreFailure(first, store.what).str(), "");
                }
                const fs::path file = Home() / store.file;
                const std::string before = ReadBytes(file);
                // A second tree read back from that file, so until a value is changed it holds
                // nothing the file lacks.
                CConfigTree run;
                store.load(run);
                if (changed)
                    run.GetValue(store.changed).SetFirstString("changed");
                CString report;
                if (unwritable == Unwritable::FullDisk) {
                    // Lives only to the end of this block, so the limit covers the save and not
                    // the reading and checking after it.
                    const quorix::test::WriteLimit full(16);
                    report = SaveStoreFailure(run, store.what);
                } else {
                    const quorix::test::ReadOnlyFolder readOnly(Home());
                    // Where the folder cannot be kept read-only for this process, the round has
                    // nothing to show and is skipped.
                    if (!readOnly.Holds())
                        continue;
                    report = SaveStoreFailure(run, store.what);
                }
                // Only the beginning is compared, because the reason that follows depends on how
                // writing was blocked.
                if (changed)
                    EXPECT_EQ(report.str().rfind(std::string("The ") + store.what + " could not be saved to '" +
                                                     file.string() + "'",
                                                 0),
                              0u)
                        << report.str();
                else
                    EXPECT_EQ(report.str(), "");
                // Holds for the changed store too: a save that fails must not cut short or empty
                // the file already there.
                EXPECT_EQ(ReadBytes(file), before);
            }
        }
    }
}

}  // namespace
