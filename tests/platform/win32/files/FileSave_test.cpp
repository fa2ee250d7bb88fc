// Saves through a temporary file: its name is never one a user's file has,
// what a killed save left is cleared away, and the saved file keeps its
// owner, group, mode, attributes and every name it has. Content the file
// holds already leaves it alone, and only a regular file is ever replaced.

#include "platform/win32/files/FileSave.h"
#include "tests/KilledSave.h"
#include "tests/TestFifo.h"
#include "tests/TestFiles.h"
#include "tests/TestHome.h"
#include "tests/TestWriteLimit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/xattr.h>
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
    // A user's own files, named as backups often are, left long ago.
    const std::vector<std::string> users = {".bashrc.quorix-before", ".notes.quorix-stable", ".quorix.cfg.quorix-backup",
                                            ".song.flac.quorix-backup-Ab12Cd", "song.flac.tmp"};
    for (const std::string& name : users) {
        WriteBytes(Home() / name, "the user's own");
        MakeOld(Home() / name);
    }
    // A killed save's file that the user kept: copied away and back, it is no longer the file its name gives.
    const fs::path kept = quorix::test::LeftByAKilledSave(target, "kept by the user");
    ASSERT_FALSE(kept.empty());
    fs::copy_file(kept, Home() / "copy");
    fs::rename(Home() / "copy", kept);
    MakeOld(kept);

    ASSERT_TRUE(Save(target, "new"));
    EXPECT_EQ(ReadBytes(target), "new");
    for (const std::string& name : users)
        EXPECT_EQ(ReadBytes(Home() / name), "the user's own") << name;
    EXPECT_EQ(ReadBytes(kept), "kept by the user");
    EXPECT_EQ(NamesIn(Home()).size(), users.size() + 2);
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
    // Left by saves killed an hour ago, of this song and of another one in the folder.
    const fs::path leftOfSong = quorix::test::LeftByAKilledSave(target, std::string(1000, 'x'));
    const fs::path leftOfOther = quorix::test::LeftByAKilledSave(Home() / "other.ogg", std::string(1000, 'y'));
    ASSERT_FALSE(leftOfSong.empty());
    ASSERT_FALSE(leftOfOther.empty());
    // A link of that form is not followed and stays, and so does its target.
    WriteBytes(Home() / "victim", "keep me");
    struct stat victim {};
    ASSERT_EQ(::stat((Home() / "victim").c_str(), &victim), 0);
    char inode[17];
    std::snprintf(inode, sizeof inode, "%016llx", static_cast<unsigned long long>(victim.st_ino));
    fs::create_symlink(Home() / "victim", Home() / (std::string(".x.quorix-save-") + inode));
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
    EXPECT_TRUE(fs::is_symlink(Home() / (std::string(".x.quorix-save-") + inode)));
    // By content: a new temporary file may take a removed one's inode, and so its name.
    for (const std::string& name : names) {
        const std::string bytes = ReadBytes(Home() / name);
        EXPECT_NE(bytes, std::string(1000, 'x')) << name;
        EXPECT_NE(bytes, std::string(1000, 'y')) << name;
    }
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
        if (std::string(c.what) != "dangling") {
            EXPECT_EQ(StatusOf(Home() / c.lands).st_mode & 07777, 0600u) << c.what;
        }
    }
}

namespace {

// What a save's target can be besides a regular file, made at path.
enum class Kind { Terminal, FullDevice, Fifo, Socket, Folder };

struct Special {
    const char* what;
    Kind kind;
    bool behindLink;  // the target's name is a link to it
    bool whileSaved;  // it takes the regular file's place while the save is under way
    int error;        // 0: saved into it
};

// A terminal's other side, which reads what is written into the terminal.
struct Terminal {
    Terminal() : master(::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK))
    {
        if (master >= 0 && ::grantpt(master) == 0 && ::unlockpt(master) == 0)
            device = ::ptsname(master);
    }
    ~Terminal()
    {
        if (master >= 0)
            ::close(master);
    }
    // What was written into the terminal, once there are bytes of it or ten seconds passed.
    std::string Read(size_t bytes) const
    {
        std::string got;
        pollfd ready{master, POLLIN, 0};
        char buffer[256];
        while (got.size() < bytes && ::poll(&ready, 1, 10000) > 0) {
            const ssize_t n = ::read(master, buffer, sizeof buffer);
            if (n <= 0)
                break;
            got.append(buffer, static_cast<size_t>(n));
        }
        return got;
    }
    int master;
    std::string device;
};

// A link to a device made here is safe from any fault in the save: a link
// to the system's own would be replaced by one, as root.
bool MakeSpecial(Kind kind, const fs::path& path, const Terminal& terminal)
{
    switch (kind) {
    case Kind::Terminal:
        return !terminal.device.empty() && ::symlink(terminal.device.c_str(), path.c_str()) == 0;
    case Kind::FullDevice:
        return ::geteuid() == 0 ? ::mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 7)) == 0
                                : ::symlink("/dev/full", path.c_str()) == 0;
    case Kind::Fifo:
        return ::mkfifo(path.c_str(), 0644) == 0;
    case Kind::Socket: {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
        const bool bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
        ::close(fd);
        return bound;
    }
    case Kind::Folder:
        return fs::create_directory(path);
    }
    return false;
}

}  // namespace

// A save never puts a file in the place of anything but a regular file: a
// character device is written into as a shell's ">" does, anything else is
// refused with its reason, and nothing waits on a FIFO.
TEST(FileSave, OnlyARegularFileIsReplacedAndADeviceIsWrittenInto)
{
    const Special specials[] = {
        {"a link to a terminal", Kind::Terminal, true, false, 0},
        {"a full device", Kind::FullDevice, false, false, ENOSPC},
        {"a FIFO", Kind::Fifo, false, false, ENXIO},
        {"a link to a FIFO", Kind::Fifo, true, false, ENXIO},
        {"a socket", Kind::Socket, false, false, ENXIO},
        {"a folder", Kind::Folder, false, false, EISDIR},
        {"a link to a terminal while saved", Kind::Terminal, false, true, ENXIO},
        {"a FIFO while saved", Kind::Fifo, false, true, ENXIO},
        {"a folder while saved", Kind::Folder, false, true, EISDIR},
    };
    for (const Special& s : specials) {
        SCOPED_TRACE(s.what);
        fs::remove_all(Home());
        fs::create_directories(Home());
        const Terminal terminal;
        const fs::path name = Home() / "Quorix.xpl", special = Home() / (s.behindLink ? "special" : "Quorix.xpl");
        if (s.whileSaved)
            WriteBytes(name, "old");
        else
            ASSERT_TRUE(MakeSpecial(s.kind, special, terminal));
        if (s.behindLink)
            fs::create_symlink("special", name);
        const std::vector<std::string> names = NamesIn(Home());
        const fs::file_type type = fs::symlink_status(special).type();

        FileSave save(name.string());
        bool saved = false;
        const auto run = [&] {
            saved = save.Open(0644) && save.Write("new", 3);
            if (s.whileSaved) {
                fs::remove(name);
                ASSERT_TRUE(MakeSpecial(s.kind, special, terminal));
            }
            saved = saved && save.Commit();
        };
        if (s.kind == Kind::Fifo)
            EXPECT_TRUE(quorix::test::ReturnsWithoutWaitingOn(special, run)) << "the save waited on the FIFO";
        else
            run();
        EXPECT_EQ(saved, s.error == 0);
        EXPECT_EQ(save.Error(), s.error) << std::strerror(save.Error());
        if (s.kind == Kind::Terminal && !s.whileSaved) {
            EXPECT_EQ(terminal.Read(3), "new");
        }
        if (!s.whileSaved) {
            EXPECT_EQ(fs::symlink_status(special).type(), type);
            EXPECT_EQ(NamesIn(Home()), names);
        } else {
            EXPECT_EQ(fs::symlink_status(special).type(), s.kind == Kind::Terminal ? fs::file_type::symlink
                                                          : s.kind == Kind::Fifo   ? fs::file_type::fifo
                                                                                   : fs::file_type::directory);
            EXPECT_EQ(NamesIn(Home()), std::vector<std::string>{"Quorix.xpl"});
        }
    }
}

namespace {

std::string AttributeOf(const fs::path& path, const char* name)
{
    std::string value(65536, '\0');
    const ssize_t size = ::getxattr(path.c_str(), name, value.data(), value.size());
    value.resize(size < 0 ? 0 : static_cast<size_t>(size));
    return value;
}

}  // namespace

// A file put in another's place carries its user attributes and its access
// list; the settings' own mode still leaves them to their user alone.
TEST(FileSave, ANewFileCarriesTheAttributesAndAccessListOfTheOneItReplaces)
{
    struct Row {
        const char* what;
        mode_t asked;  // 0: the file's own, as every save but the settings' asks
        mode_t mode;
    };
    const Row rows[] = {{"a playlist", 0, 0664}, {"the settings", 0600, 0600}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        fs::remove_all(Home());
        fs::create_directories(Home());
        const fs::path target = Home() / "file";
        WriteBytes(target, "old");
        ::chmod(target.c_str(), 0644);
        if (::setxattr(target.c_str(), "user.origin", "downloaded", 10, 0) != 0)
            GTEST_SKIP() << "the file system keeps no user attributes: " << std::strerror(errno);
        // Another user may write the file: its group bits show the list's mask.
        if (std::system(("setfacl -m u:nobody:rw '" + target.string() + "' 2>/dev/null").c_str()) != 0)
            GTEST_SKIP() << "setfacl is missing (tools/install-deps) or the file system keeps no access lists";
        const std::string list = AttributeOf(target, "system.posix_acl_access");
        const ino_t inode = StatusOf(target).st_ino;

        FileSave save(target.string());
        ASSERT_TRUE(save.Open(row.asked ? row.asked : StatusOf(target).st_mode) && save.Write("new", 3) && save.Commit());
        EXPECT_EQ(ReadBytes(target), "new");
        EXPECT_NE(StatusOf(target).st_ino, inode) << "not a new file in its place";
        EXPECT_EQ(AttributeOf(target, "user.origin"), "downloaded");
        EXPECT_EQ(StatusOf(target).st_mode & 07777, row.mode);
        // The list's entries stay; under 0600 its mask gives the listed user nothing.
        if (row.asked)
            EXPECT_FALSE(AttributeOf(target, "system.posix_acl_access").empty());
        else
            EXPECT_EQ(AttributeOf(target, "system.posix_acl_access"), list);
    }
}

// New content that the file holds already leaves the file as it is: no new
// inode, time or loss of attributes for a save that changes nothing.
TEST(FileSave, ContentTheFileHoldsAlreadyLeavesItAsItIs)
{
    struct Row {
        const char* what;
        std::string old;
        bool otherName;  // a hard link, which is written over in place
        std::string bytes;
        mode_t asked;
        bool untouched;
    };
    const Row rows[] = {
        {"the same bytes", "same content", false, "same content", 0644, true},
        {"the same bytes under two names", "same content", true, "same content", 0644, true},
        {"nothing, as before", "", false, "", 0644, true},
        {"other bytes of the same size", "same content", false, "sane content", 0644, false},
        {"other bytes under two names", "same content", true, "sane content", 0644, false},
        {"the same bytes with another mode", "same content", false, "same content", 0600, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        fs::remove_all(Home());
        fs::create_directories(Home());
        const fs::path target = Home() / "Quorix.xpl";
        WriteBytes(target, row.old);
        ::chmod(target.c_str(), 0644);
        const bool attributes = ::setxattr(target.c_str(), "user.origin", "kept", 4, 0) == 0;
        MakeOld(target);
        if (row.otherName)
            fs::create_hard_link(target, Home() / "other.xpl");
        const std::vector<std::string> names = NamesIn(Home());
        const struct stat before = StatusOf(target);

        FileSave save(target.string());
        ASSERT_TRUE(save.Open(row.asked) && save.Write(row.bytes.data(), row.bytes.size()) && save.Commit());
        const struct stat after = StatusOf(target);
        EXPECT_EQ(ReadBytes(target), row.bytes);
        EXPECT_EQ(NamesIn(Home()), names);
        const bool same = after.st_ino == before.st_ino && after.st_mtim.tv_sec == before.st_mtim.tv_sec &&
                          after.st_mtim.tv_nsec == before.st_mtim.tv_nsec;
        EXPECT_EQ(same, row.untouched);
        if (attributes) {
            EXPECT_EQ(AttributeOf(target, "user.origin"), "kept");
        }
        if (!row.untouched && !row.otherName) {
            EXPECT_EQ(after.st_mode & 07777, row.asked);
        }
    }
}
