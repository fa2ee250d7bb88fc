// Saves through a temporary file: its name is never one a user's file has,
// what a killed save left is cleared away, and the saved file keeps its
// owner, group, mode and every name it has.

#include "platform/win32/files/FileSave.h"
#include "tests/TestFiles.h"
#include "tests/TestHome.h"
#include "tests/TestWriteLimit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using quorix::test::Home;
using quorix::test::NamesIn;
using quorix::test::ReadBytes;
using quorix::test::WriteBytes;

namespace {

bool Save(const fs::path& path, const std::string& bytes) { return SaveWholeFile(path.string(), bytes, 0644); }

void MakeOld(const fs::path& path)
{
    fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::hours(1));
}

struct stat StatusOf(const fs::path& path)
{
    struct stat info {};
    ::stat(path.c_str(), &info);
    return info;
}

}  // namespace

TEST(FileSave, TheUsersOwnFilesBesideTheTargetStay)
{
    const fs::path target = Home() / "song.flac";
    WriteBytes(target, "old");
    WriteBytes(Home() / "song.flac.tmp", "the user's own");
    WriteBytes(Home() / ".song.flac.quorix-backup-Ab12Cd", "a backup a crash left");
    ASSERT_TRUE(Save(target, "new"));
    EXPECT_EQ(ReadBytes(target), "new");
    EXPECT_EQ(ReadBytes(Home() / "song.flac.tmp"), "the user's own");
    EXPECT_EQ(NamesIn(Home()), (std::vector<std::string>{".song.flac.quorix-backup-Ab12Cd", "song.flac", "song.flac.tmp"}));
}

TEST(FileSave, TwoSavesOfOneTargetEachHaveTheirOwnTemporaryFile)
{
    const fs::path target = Home() / "a.cfg";
    FileSave first(target.string()), second(target.string());
    ASSERT_TRUE(first.Open(0644));
    ASSERT_TRUE(second.Open(0644));
    ASSERT_TRUE(first.Write("first", 5));
    ASSERT_TRUE(second.Write("second", 6));
    // Neither takes the other's file for one a killed save left.
    EXPECT_EQ(NamesIn(Home()).size(), 2u);
    EXPECT_TRUE(first.Commit());
    EXPECT_TRUE(second.Commit());
    EXPECT_EQ(ReadBytes(target), "second");
    EXPECT_EQ(NamesIn(Home()), std::vector<std::string>{"a.cfg"});
}

TEST(FileSave, WhatAKilledSaveLeftIsRemovedButNotWhatALivingSaveHolds)
{
    const fs::path target = Home() / "song.flac";
    WriteBytes(target, "old");
    // Left by a save killed an hour ago, of this song and of another one in the folder.
    WriteBytes(Home() / ".song.flac.quorix-Ab12Cd", std::string(1000, 'x'));
    WriteBytes(Home() / ".other.ogg.quorix-zz99ZZ", std::string(1000, 'y'));
    MakeOld(Home() / ".song.flac.quorix-Ab12Cd");
    MakeOld(Home() / ".other.ogg.quorix-zz99ZZ");
    // A link of that pattern is not followed and stays, and so does its target.
    WriteBytes(Home() / "victim", "keep me");
    fs::create_symlink(Home() / "victim", Home() / ".x.quorix-Lk00Lk");
    // A save in progress elsewhere (another process, another thread) holds its file.
    FileSave living((Home() / "other.ogg").string());
    ASSERT_TRUE(living.Open(0644));
    ASSERT_TRUE(living.Write("in progress", 11));
    for (const auto& entry : fs::directory_iterator(Home()))
        if (entry.path().filename().string().rfind(".other.ogg.quorix-", 0) == 0)
            MakeOld(entry.path());

    ASSERT_TRUE(Save(target, "new"));
    EXPECT_EQ(ReadBytes(target), "new");
    EXPECT_EQ(ReadBytes(Home() / "victim"), "keep me");
    const std::vector<std::string> names = NamesIn(Home());
    EXPECT_EQ(names.size(), 4u);  // the living save's file, the link, the song and the victim
    EXPECT_TRUE(std::count(names.begin(), names.end(), ".x.quorix-Lk00Lk"));
    EXPECT_FALSE(std::count(names.begin(), names.end(), ".song.flac.quorix-Ab12Cd"));
    EXPECT_FALSE(std::count(names.begin(), names.end(), ".other.ogg.quorix-zz99ZZ"));
    EXPECT_TRUE(living.Commit());
    EXPECT_EQ(ReadBytes(Home() / "other.ogg"), "in progress");
}

TEST(FileSave, EveryNameOfTheFileSeesTheNewContent)
{
    const fs::path target = Home() / "song.mp3", other = Home() / "also.mp3";
    WriteBytes(target, "old content, longer than the new");
    fs::create_hard_link(target, other);
    ::chmod(target.c_str(), 0640);
    const ino_t inode = StatusOf(target).st_ino;
    ASSERT_TRUE(Save(target, "new"));
    EXPECT_EQ(ReadBytes(target), "new");
    EXPECT_EQ(ReadBytes(other), "new");
    EXPECT_EQ(StatusOf(target).st_ino, inode);
    EXPECT_EQ(StatusOf(target).st_nlink, 2u);
    EXPECT_EQ(StatusOf(target).st_mode & 07777, 0640u);
    EXPECT_EQ(NamesIn(Home()), (std::vector<std::string>{"also.mp3", "song.mp3"}));

    // A save that cannot be written leaves both names with the old content.
    {
        const quorix::test::WriteLimit full(10);
        EXPECT_FALSE(Save(target, std::string(100, 'n')));
    }
    EXPECT_EQ(ReadBytes(other), "new");
    EXPECT_EQ(NamesIn(Home()), (std::vector<std::string>{"also.mp3", "song.mp3"}));
}

TEST(FileSave, TheFileKeepsItsOwnerGroupAndMode)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to give a file to another user";
    const fs::path target = Home() / "shared.ogg";
    WriteBytes(target, "old");
    // Another user's file that this user's group may write.
    ASSERT_EQ(::chown(target.c_str(), 4321, 8765), 0);
    ASSERT_EQ(::chmod(target.c_str(), 02664), 0);
    ASSERT_TRUE(Save(target, "new"));
    EXPECT_EQ(ReadBytes(target), "new");
    const struct stat info = StatusOf(target);
    EXPECT_EQ(info.st_uid, 4321u);
    EXPECT_EQ(info.st_gid, 8765u);
    EXPECT_EQ(info.st_mode & 07777, 02664u);
}

// A save through symbolic links (a dotfiles folder) writes the file at the
// end of the chain, in that file's own folder, and every link stays a link.
TEST(FileSave, ASaveThroughLinksWritesWhereTheyLeadAndKeepsThem)
{
    struct Chain {
        const char* what;
        std::vector<std::pair<std::string, std::string>> links;  // name in Home(), what it holds
        const char* lands;                                         // relative to Home(), empty: refused
    };
    const Chain chains[] = {
        {"absolute", {{"quorix.cfg", "@/dotfiles/quorix.cfg"}}, "dotfiles/quorix.cfg"},
        {"relative", {{"quorix.cfg", "dotfiles/quorix.cfg"}}, "dotfiles/quorix.cfg"},
        {"chain", {{"quorix.cfg", "middle"}, {"middle", "dotfiles/quorix.cfg"}}, "dotfiles/quorix.cfg"},
        {"dangling", {{"quorix.cfg", "dotfiles/new.cfg"}}, "dotfiles/new.cfg"},
        {"loop", {{"quorix.cfg", "middle"}, {"middle", "quorix.cfg"}}, ""},
    };
    for (const Chain& c : chains) {
        fs::remove_all(Home());
        fs::create_directories(Home() / "dotfiles");
        WriteBytes(Home() / "dotfiles/quorix.cfg", "old");
        ::chmod((Home() / "dotfiles/quorix.cfg").c_str(), 0600);
        for (const auto& [name, holds] : c.links)
            fs::create_symlink(holds[0] == '@' ? (Home().string() + holds.substr(1)) : holds, Home() / name);

        int error = 0;
        const bool saved = SaveWholeFile((Home() / "quorix.cfg").string(), "new", 0644, &error);
        for (const auto& link : c.links)
            EXPECT_TRUE(fs::is_symlink(Home() / link.first)) << c.what << ": " << link.first;
        if (!*c.lands) {
            EXPECT_FALSE(saved) << c.what;
            EXPECT_EQ(error, ELOOP) << c.what;
            EXPECT_EQ(ReadBytes(Home() / "dotfiles/quorix.cfg"), "old") << c.what;
            continue;
        }
        ASSERT_TRUE(saved) << c.what << ": " << error;
        EXPECT_EQ(ReadBytes(Home() / c.lands), "new") << c.what;
        // No temporary file is left in either folder.
        EXPECT_EQ(NamesIn(Home() / "dotfiles").size(), std::string(c.what) == "dangling" ? 2u : 1u) << c.what;
        EXPECT_EQ(NamesIn(Home()).size(), c.links.size() + 1) << c.what;
        if (std::string(c.what) != "dangling")
            EXPECT_EQ(StatusOf(Home() / c.lands).st_mode & 07777, 0600u) << c.what;
    }
}
