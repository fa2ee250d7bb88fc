#include "app/QuorixApp.h"

#include "config/ConfigKind.h"
#include "config/ConfigStores.h"
#include "platform/win32/files/ProgramFolder.h"
#include "playlist/player/PlayerSettings.h"
#include "tests/TestFiles.h"
#include "tests/TestHome.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/stat.h>
#include <filesystem>
#include <set>
#include <string>

namespace {

using namespace quorix::test;
namespace fs = std::filesystem;

class FileAssociations : public testing::Test {
protected:
    void SetUp() override
    {
        for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "PATH"})
            if (const char* value = std::getenv(name))
                m_saved.emplace_back(name, value);
        setenv("XDG_DATA_HOME", m_data.c_str(), 1);
        setenv("XDG_CONFIG_HOME", m_config.c_str(), 1);
        // The MIME database compiler is not run on the test's folder.
        setenv("PATH", "", 1);
        fs::create_directories(m_data / "applications");
        fs::create_directories(m_config);
    }
    void TearDown() override
    {
        unsetenv("XDG_DATA_HOME");
        unsetenv("XDG_CONFIG_HOME");
        for (const auto& [name, value] : m_saved)
            setenv(name.c_str(), value.c_str(), 1);
        g_ConfigSettings.Clear();
    }

    std::string Entry(const char* name) const { return ReadBytes(m_data / "applications" / name); }
    // The user's list, which desktops read first, and the one earlier versions wrote.
    std::string Defaults() const { return ReadBytes(m_config / "mimeapps.list"); }
    fs::path EarlierList() const { return m_data / "applications" / "mimeapps.list"; }

    static void TurnOff(const char* key) { WriteSettingBool(CString("quorix_cfg/association:") + key, false); }
    // As an Okay on the Association page that changed every box.
    void Register() { app.UpdateFileAssociations(kEveryBox); }

    inline static const std::set<std::string> kEveryBox = {"m3u", "pls", "mp3", "mp2", "mp1", "ogg", "wav", "cda", "wma",
                                                           "flac", "mo3", "it", "xm", "s3m", "mtm", "mod", "umx"};

    const fs::path m_data = Home() / "data";
    const fs::path m_config = Home() / "config";
    std::vector<std::pair<std::string, std::string>> m_saved;
    CQuorixApp app;
};

TEST_F(FileAssociations, EntriesWithVerbsAsActionsMimeTypesDefaultsAndIcons)
{
    Register();

    const std::string audio = Entry("quorix.desktop");
    const std::string program = "\"" + (fs::path(GetExecutableFolder()) / "quorix").string() + "\"";
    EXPECT_NE(audio.find("MimeType=audio/mpeg;audio/mp2;audio/x-vorbis+ogg;audio/ogg;"), std::string::npos) << audio;
    for (const char* type : {"application/x-cda;", "audio/flac;", "audio/x-mod;", "audio/x-umx;"})
        EXPECT_NE(audio.find(type), std::string::npos) << type;
    EXPECT_NE(audio.find("Actions=Append;AppendPlay;Replace;\n"), std::string::npos);
    // The default verb, Append+Play, is what opening a file does.
    EXPECT_NE(audio.find("\nExec=" + program + " -append=%f -play=last\n"), std::string::npos) << audio;
    EXPECT_NE(audio.find("[Desktop Action Replace]\nName=Quorix:Replace\nExec=" + program +
                         " -no_default_xpl -replace=%f\n"),
              std::string::npos);

    const std::string playlist = Entry("quorix-playlist.desktop");
    EXPECT_NE(playlist.find("MimeType=application/x-quorix-playlist;audio/x-mpegurl;audio/x-scpls;"), std::string::npos);
    EXPECT_NE(playlist.find("Actions=Append;Load;\n"), std::string::npos);
    EXPECT_NE(playlist.find("NoDisplay=true"), std::string::npos);
    const std::string script = Entry("quorix-script.desktop");
    EXPECT_NE(script.find("\nExec=" + program + " -execute=%f\n"), std::string::npos) << script;

    const std::string defaults = Defaults();
    for (const char* line : {"audio/mpeg=quorix.desktop;", "audio/x-mod=quorix.desktop;",
                             "application/x-quorix-playlist=quorix-playlist.desktop;",
                             "text/x-quorix-script=quorix-script.desktop;"})
        EXPECT_NE(defaults.find(line), std::string::npos) << line;

    const std::string package = ReadBytes(m_data / "mime/packages/quorix.xml");
    EXPECT_NE(package.find("<glob pattern=\"*.fla\"/>"), std::string::npos);
    EXPECT_NE(package.find("<sub-class-of type=\"text/plain\"/>"), std::string::npos);
    for (const char* icon : {"apps/quorix.png", "mimetypes/quorix-2.png", "mimetypes/quorix-33.png"}) {
        const std::string png = ReadBytes(m_data / "icons/hicolor/32x32" / icon);
        EXPECT_EQ(png.substr(1, 3), "PNG") << icon;
    }
}

TEST_F(FileAssociations, PreviousDefaultsAreKeptAndGivenBackWhenTurnedOff)
{
    WriteBytes(m_config / "mimeapps.list",
               "[Default Applications]\naudio/mpeg=other.desktop;more.desktop;\n\n"
               "[Added Associations]\naudio/mpeg=other.desktop;\n");
    Register();
    Register();  // a second run keeps the first owner, not itself
    std::string defaults = Defaults();
    EXPECT_NE(defaults.find("[Default Applications]\naudio/mpeg=quorix.desktop;"), std::string::npos) << defaults;
    EXPECT_NE(defaults.find("[X-Quorix ProgIDBackup]\naudio/mpeg=other.desktop;more.desktop;"), std::string::npos);
    EXPECT_NE(defaults.find("[Added Associations]\naudio/mpeg=other.desktop;\n"), std::string::npos);

    TurnOff("mp3");
    TurnOff("mp1");
    TurnOff("it");
    Register();
    defaults = Defaults();
    EXPECT_NE(defaults.find("audio/mpeg=other.desktop;more.desktop;\n"), std::string::npos) << defaults;
    EXPECT_EQ(defaults.find("audio/mpeg=quorix"), std::string::npos);
    EXPECT_EQ(defaults.find("audio/x-it="), std::string::npos) << "no earlier owner: the default is removed";
    EXPECT_EQ(defaults.find("[X-Quorix ProgIDBackup]"), std::string::npos) << "nothing left to give back";
    EXPECT_EQ(defaults.back(), '\n');
    EXPECT_NE(defaults.find("[Added Associations]\naudio/mpeg=other.desktop;\n"), std::string::npos);
    EXPECT_EQ(Entry("quorix.desktop").find("audio/mpeg"), std::string::npos);
}

TEST_F(FileAssociations, ATypeSharedByExtensionsIsTakenOnlyWhileAllOfThemAreOn)
{
    // Each extension turned off alone, its partner still on: the user's player keeps the type.
    const std::pair<const char*, const char*> cases[] = {
        {"mp3", "audio/mpeg"}, {"mp1", "audio/mpeg"}, {"mod", "audio/x-mod"}, {"mtm", "audio/x-mod"}};
    for (const auto& [off, type] : cases) {
        g_ConfigSettings.Clear();
        const std::string theirs = std::string(type) + "=player.desktop;\n";
        WriteBytes(m_config / "mimeapps.list", "[Default Applications]\n" + theirs);
        TurnOff(off);
        Register();
        std::string defaults = Defaults();
        EXPECT_NE(defaults.find("[Default Applications]\n" + theirs), std::string::npos) << off << "\n" << defaults;
        EXPECT_EQ(defaults.find(std::string(type) + "=quorix"), std::string::npos) << off;

        // Taken with all of them on, given back when one goes off again.
        g_ConfigSettings.Clear();
        Register();
        EXPECT_NE(Defaults().find(std::string(type) + "=quorix.desktop;"), std::string::npos) << off;
        TurnOff(off);
        Register();
        defaults = Defaults();
        EXPECT_NE(defaults.find(theirs), std::string::npos) << off << "\n" << defaults;
        EXPECT_EQ(defaults.find("[X-Quorix ProgIDBackup]"), std::string::npos) << off << "\n" << defaults;
    }
}

TEST_F(FileAssociations, ADefaultsListThatCannotBeReadWholeIsLeftAsItIs)
{
    // A FIFO would block the read; a huge file is no list we wrote. Either way the
    // user's other defaults there must not be replaced by ours alone.
    const fs::path list = m_config / "mimeapps.list";
    ASSERT_EQ(mkfifo(list.c_str(), 0600), 0);
    Register();
    EXPECT_TRUE(fs::is_fifo(list));
    fs::remove(list);

    const std::string huge = "[Default Applications]\naudio/mpeg=other.desktop;\n" + std::string(2 << 20, '#');
    WriteBytes(list, huge);
    Register();
    EXPECT_EQ(ReadBytes(list), huge);
    EXPECT_NE(Entry("quorix.desktop").find("audio/mpeg"), std::string::npos) << "the entries are still written";
}

// A defaults list kept in a dotfiles folder behind a link is written there,
// and the link stays.
TEST_F(FileAssociations, ADefaultsListBehindALinkIsWrittenWhereItLeads)
{
    fs::create_directories(Home() / "dotfiles");
    WriteBytes(Home() / "dotfiles/mimeapps.list", "[Default Applications]\naudio/x-other=other.desktop;\n");
    const fs::path list = m_config / "mimeapps.list";
    fs::create_symlink("../dotfiles/mimeapps.list", list);
    Register();
    EXPECT_TRUE(fs::is_symlink(list));
    const std::string defaults = ReadBytes(Home() / "dotfiles/mimeapps.list");
    EXPECT_NE(defaults.find("audio/x-other=other.desktop;"), std::string::npos) << defaults;
    EXPECT_NE(defaults.find("=quorix.desktop;"), std::string::npos) << defaults;

    // The earlier versions' list linked to the user's is the same list: ours stay in it.
    fs::create_symlink("../../dotfiles/mimeapps.list", EarlierList());
    Register();
    EXPECT_NE(ReadBytes(Home() / "dotfiles/mimeapps.list").find("audio/mpeg=quorix.desktop;"), std::string::npos);
}

// The user's own list, as a file manager or "xdg-mime default" leaves it: a
// type turned on is taken there, since desktops read it first, and turned
// off again the list is the user's byte for byte, the other player back.
TEST_F(FileAssociations, TheUsersOwnListIsWhereTheDefaultsGoAndComesBackAsItWas)
{
    struct Case {
        std::string list;
        std::string back;  // the list once the type is off again
    };
    const std::string mixed =
        "# written by hand\n[Added Associations]\naudio/mpeg=other.desktop;\n\n[Default Applications]\n"
        "audio/mpeg=other.desktop;\ntext/html=browser.desktop;\n\n[Removed Associations]\nvideo/mp4=x.desktop;\n";
    const Case cases[] = {
        {mixed, mixed},
        // The default comes back as desktops write it; the player's lines followed the comment.
        {"[Default Applications]\naudio/mpeg = other.desktop;\n# no line feed at the end",
         "[Default Applications]\naudio/mpeg=other.desktop;\n# no line feed at the end\n"},
        {"[Default Applications]\r\naudio/mpeg=other.desktop;\r\n",
         "[Default Applications]\r\naudio/mpeg=other.desktop;\n"},
    };
    for (const Case& c : cases) {
        g_ConfigSettings.Clear();
        WriteBytes(m_config / "mimeapps.list", c.list);
        Register();
        const std::string taken = Defaults();
        EXPECT_NE(taken.find("audio/mpeg=quorix.desktop;"), std::string::npos) << taken;
        EXPECT_NE(taken.find("[X-Quorix ProgIDBackup]\naudio/mpeg=other.desktop;"), std::string::npos) << taken;
        EXPECT_EQ(taken.find("audio/mpeg = other"), std::string::npos) << "the user's default is still first\n" << taken;

        TurnOff("mp3");
        Register();
        // The other types stay the player's: without their lines the list is the user's.
        std::string others = Defaults();
        for (size_t at; (at = others.find("quorix")) != std::string::npos;) {
            const size_t from = others.rfind('\n', at) + 1;
            others.erase(from, others.find('\n', at) + 1 - from);
        }
        EXPECT_EQ(others, c.back);
    }
    EXPECT_FALSE(fs::exists(EarlierList())) << "nothing is written where desktops look last";
}

// A user who turned types on with an earlier version, whose defaults went into
// the data folder's list, gets the earlier owner back there when the type is
// turned off now, and nothing of ours is left in that list.
TEST_F(FileAssociations, WhatEarlierVersionsWroteIsGivenBack)
{
    const std::string before = "[Default Applications]\naudio/mpeg=other.desktop;\ntext/html=browser.desktop;\n";
    WriteBytes(EarlierList(), "[Default Applications]\naudio/mpeg=quorix.desktop;\ntext/html=browser.desktop;\n"
                              "audio/x-it=quorix.desktop;\n\n[X-Quorix ProgIDBackup]\naudio/mpeg=other.desktop;\n");
    Register();
    EXPECT_EQ(ReadBytes(EarlierList()), before);
    EXPECT_NE(Defaults().find("audio/mpeg=quorix.desktop;"), std::string::npos) << Defaults();

    TurnOff("mp3");
    TurnOff("mp1");
    TurnOff("it");
    Register();
    EXPECT_EQ(Defaults().find("audio/mpeg="), std::string::npos) << Defaults();
    EXPECT_EQ(Defaults().find("audio/x-it="), std::string::npos) << Defaults();
    EXPECT_EQ(ReadBytes(EarlierList()), before);

    // A list that held only what an earlier version wrote is left empty.
    WriteBytes(EarlierList(), "[Default Applications]\naudio/x-it=quorix.desktop;\n");
    Register();
    EXPECT_EQ(ReadBytes(EarlierList()), "");
}

TEST_F(FileAssociations, EverythingOffStillRegistersPlaylistsAndScripts)
{
    Register();
    for (const std::string& key : kEveryBox)
        TurnOff(key.c_str());
    Register();
    const std::string defaults = Defaults();
    EXPECT_NE(defaults.find("application/x-quorix-playlist=quorix-playlist.desktop;"), std::string::npos);
    EXPECT_NE(defaults.find("text/x-quorix-script=quorix-script.desktop;"), std::string::npos);
    EXPECT_EQ(defaults.find("audio/"), std::string::npos) << defaults;
    EXPECT_EQ(Entry("quorix-playlist.desktop").find("audio/"), std::string::npos);
    // The audio entry stays in the menu, naming no type the desktop would open in it.
    const std::string audio = Entry("quorix.desktop");
    EXPECT_NE(audio.find("\nMimeType=\n"), std::string::npos) << audio;
    EXPECT_NE(audio.find("\nExec="), std::string::npos) << audio;
}

TEST_F(FileAssociations, DefaultActionChoosesWhatOpeningAnAudioFileDoes)
{
    const std::pair<int, const char*> cases[] = {{0, " -append=%f\n"}, {1, " -append=%f -play=last\n"},
                                                 {2, " -no_default_xpl -replace=%f\n"}};
    for (const auto& [action, exec] : cases) {
        g_ConfigSettings.GetOrAddValue("quorix_cfg/association:default_action", ConfigKind_Int, 1, 1).SetFirstInt(action);
        Register();
        const std::string audio = Entry("quorix.desktop");
        const size_t line = audio.find("\nExec=");
        ASSERT_NE(line, std::string::npos);
        EXPECT_EQ(audio.substr(audio.find(' ', line), audio.find('\n', line + 1) - audio.find(' ', line) + 1), exec)
            << action;
    }
}

}  // namespace
