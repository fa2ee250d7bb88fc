// Where tag saves write: through a symbolic link to its target, through a
// temporary file of a name of its own, into the song's every name with its
// owner, group and mode, and never into anything but a regular file; and
// that one save at a time writes a song, over the very file it read.

#include "audio/tags/FlacTagWriter.h"
#include "audio/tags/Id3TagWriter.h"
#include "audio/tags/TagFileSave.h"
#include "audio/tags/TagReading.h"
#include "audio/tags/VorbisTag.h"
#include "tests/KilledSave.h"
#include "tests/TestFifo.h"
#include "tests/TestFiles.h"
#include "tests/TestHome.h"
#include "tests/audio/TestMedia.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <optional>
#include <poll.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;
using quorix::test::Home;
using quorix::test::NamesIn;
using quorix::test::Media;

namespace {

// Ties one tag format to the calls that write and read it, so that a test can run the same steps
// over kFormats. The callbacks hide the different signatures of the writers: save answers true
// only when the title was written, and title answers an empty string when no title is read.
struct Format {
    Media media;
    const char* extension;
    std::function<bool(const fs::path&, const char* title)> save;
    std::function<std::string(const fs::path&)> title;
    // Saves a new title as the song information dialog does: unset when saved, else the reason given.
    std::function<std::optional<std::string>(const fs::path&)> refusal;
};

// A refusal whose reason is empty still gives a set optional holding "", so whether the save was
// refused and what it said can be checked apart.
std::optional<std::string> Refused(bool saved, const CString& why)
{
    return saved ? std::nullopt : std::optional<std::string>(why.GetString());
}

const Format kFormats[] = {
    {Media::Mp3, ".mp3",
     [](const fs::path& song, const char* title) { return WriteId3Tags(song.c_str(), title, "<?>", "<?>", "<?>", "<?>"); },
     [](const fs::path& song) {
         TagRecord record;
         ReadId3v2Tag(song.c_str(), record);
         // A file that gives no title reads as "" here. The FIFO test relies on that: it expects
         // "" where nothing can be read.
         return record.title.value_or("");
     },
     [](const fs::path& song) {
         Id3TagEdit edit;
         edit.title = CString("Refused");
         CString why;
         return Refused(WriteId3TagEdit(song.c_str(), edit, why), why);
     }},
    {Media::Flac, ".flac",
     [](const fs::path& song, const char* title) {
         TagRecord record;
         record.title = title;
         // Only 1 counts as saved. Without the comparison, any other non-zero result would turn
         // into true and a failure would pass for a save.
         return WriteFlacVorbisComments(song.c_str(), record) == 1;
     },
     [](const fs::path& song) {
         TagRecord record;
         ReadFlacVorbisComments(song.c_str(), record);
         return record.title.value_or("");
     },
     [](const fs::path& song) {
         CString texts[TAG_TEXT_COUNT], why;
         // The array is handed to the save whole, so the present texts are read first and only the
         // title is replaced. Starting from blank texts would pass the other fields on as empty.
         FlacReadTag(song.c_str(), texts);
         texts[TAG_TITLE] = "Refused";
         return Refused(FLAC_SaveTAG(song.c_str(), texts, why), why);
     }},
    {Media::Ogg, ".ogg",
     [](const fs::path& song, const char* title) {
         CString texts[TAG_TEXT_COUNT];
         texts[TAG_TITLE] = title;
         CString error;
         return VorbisTAG_Save(song.c_str(), texts, error);
     },
     [](const fs::path& song) {
         CString texts[TAG_TEXT_COUNT];
         CString error;
         VorbisTAG_Load(song.c_str(), texts, nullptr, error);
         return std::string(texts[TAG_TITLE].GetString());
     },
     [](const fs::path& song) {
         CString texts[TAG_TEXT_COUNT], error;
         VorbisTAG_Load(song.c_str(), texts, nullptr, error);
         texts[TAG_TITLE] = "Refused";
         return Refused(VorbisTAG_Save(song.c_str(), texts, error), error);
     }},
};

// Sets the song's modification time an hour back as soon as a save has made
// its temporary file beside it: another program changes the song while it is
// saved, unless the save is done first.
class ChangeWhenASaveStarts {
public:
    // The watch is set up before the constructor returns, so a save started afterwards cannot
    // create its file unseen: the kernel queues the event even if the thread has not run yet. The
    // object must therefore be made before the save begins.
    explicit ChangeWhenASaveStarts(fs::path song)
        : m_song(std::move(song)), m_events(::inotify_init1(IN_CLOEXEC | IN_NONBLOCK))
    {
        EXPECT_GE(::inotify_add_watch(m_events, m_song.parent_path().c_str(), IN_CREATE), 0);
        // Started in the body, not in the initialiser list, because Watch() reads the descriptor
        // and the stop flag, which have to be initialised by then.
        m_watcher = std::thread([this] { Watch(); });
    }
    // The order matters: the flag ends the loop, the join waits for it, and only then is the
    // descriptor closed. Closed earlier, its number could be reused while the thread still polls
    // it. Destroying the thread object unjoined would terminate the program.
    ~ChangeWhenASaveStarts()
    {
        m_stop = true;
        m_watcher.join();
        ::close(m_events);
    }
    ChangeWhenASaveStarts(const ChangeWhenASaveStarts&) = delete;
    ChangeWhenASaveStarts& operator=(const ChangeWhenASaveStarts&) = delete;

private:
    // Returns after the first matching event, so one object changes the song's time at most once.
    // If no such file appears, it runs until the destructor sets the flag.
    void Watch()
    {
        // For song.mp3 this is ".song.mp3.quorix-". Comparing only the start leaves the rest of
        // the temporary name free to differ from save to save.
        const std::string temporary = "." + m_song.filename().string() + ".quorix-";
        // Aligned because the bytes are read in place as inotify_event structures, which a plain
        // char array need not be aligned for.
        alignas(inotify_event) char buffer[4096];
        while (!m_stop) {
            pollfd ready{m_events, POLLIN, 0};
            // The wait is cut to 10 ms so that the stop flag is looked at again even when nothing
            // happens in the folder; this also bounds how long the destructor waits in the join.
            if (::poll(&ready, 1, 10) <= 0)
                continue;
            const ssize_t got = ::read(m_events, buffer, sizeof buffer);
            // A failed read gives -1, which skips the loop and goes back to polling. One read can
            // return several events.
            for (ssize_t at = 0; at < got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                // The name is padded with null bytes up to len, so the string is built up to the
                // first null and not from len. An event without a name has len 0.
                if (event->len > 0 && std::string(event->name).starts_with(temporary)) {
                    std::error_code ignored;
                    // The error_code overloads keep a failure from throwing: an exception leaving
                    // this thread would end the whole test program. A whole hour makes the new
                    // time differ from the old one whatever the resolution of the file system's
                    // clock.
                    fs::last_write_time(m_song, fs::last_write_time(m_song, ignored) - std::chrono::hours(1), ignored);
                    return;
                }
                // Events vary in length: the fixed part is 16 bytes, so one with a 32-byte name
                // field moves on by 48.
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
    }

    fs::path m_song;
    int m_events;
    // Atomic because the destructor sets it in one thread while Watch() reads it in another.
    std::atomic<bool> m_stop{false};
    std::thread m_watcher;
};

}  // namespace

// The link and the song lie in different folders, so listing both shows that no temporary file
// stays behind in either, and that the song was not written beside the link.
TEST(TagFileSave, SavesThroughALinkToItsTargetAndKeepsTheLink)
{
    for (const Format& format : kFormats) {
        SCOPED_TRACE(format.extension);
        const fs::path folder = Home() / "music";
        fs::create_directories(folder);
        const fs::path song = quorix::test::MakeMedia(format.media, folder / (std::string("song") + format.extension));
        const fs::path link = Home() / (std::string("link") + format.extension);
        // The target is relative and counts from the link's own folder, not from the working
        // directory, so a save has to resolve it that way to find the song.
        fs::create_symlink("music/" + song.filename().string(), link);

        ASSERT_TRUE(format.save(link, "Through the link"));
        EXPECT_TRUE(fs::is_symlink(link));
        EXPECT_EQ(fs::read_symlink(link), "music/" + song.filename().string());
        EXPECT_EQ(format.title(song), "Through the link");
        EXPECT_EQ(NamesIn(folder), std::vector<std::string>{song.filename().string()});
        EXPECT_EQ(NamesIn(Home()), (std::vector<std::string>{link.filename().string(), "music"}));
        // The next format compares the full listing of Home() again, so what this round made has
        // to go first.
        fs::remove_all(folder);
        fs::remove(link);
    }
}

TEST(TagFileSave, KeepsTheUsersTmpFileAndRemovesWhatAKilledSaveLeft)
{
    for (const Format& format : kFormats) {
        SCOPED_TRACE(format.extension);
        const fs::path song = quorix::test::MakeMedia(format.media, Home() / (std::string("song") + format.extension));
        const fs::path mine = song.string() + ".tmp";
        quorix::test::WriteBytes(mine, "the user's own");
        // Makes sure there is a leftover to clean up. Without one, the listing at the end would
        // match even if saves removed nothing.
        ASSERT_FALSE(quorix::test::LeftByAKilledSave(song, "left by a killed save").empty());
        ASSERT_TRUE(format.save(song, "First"));
        EXPECT_EQ(format.title(song), "First");
        EXPECT_EQ(quorix::test::ReadBytes(mine), "the user's own");
        // The leftover's removal shows only here, by its absence. The comparison covers the order
        // of the names too, which is why they stand alphabetically.
        EXPECT_EQ(NamesIn(Home()), (std::vector<std::string>{song.filename().string(), mine.filename().string()}));
        fs::remove(song);
        fs::remove(mine);
    }
}

// A save that writes what the song holds already leaves the file as it is:
// no new inode, no new time for backups and sync tools to take for a change.
TEST(TagFileSave, ASaveThatChangesNothingLeavesTheSongAsItIs)
{
    for (const Format& format : kFormats) {
        SCOPED_TRACE(format.extension);
        const fs::path song = quorix::test::MakeMedia(format.media, Home() / (std::string("song") + format.extension));
        // The first save puts the title in, so that the second one has nothing to change.
        ASSERT_TRUE(format.save(song, "Same"));
        // Both saves run within moments, so a rewrite could fall into the same second and go
        // unnoticed. Set an hour back, the time would jump visibly.
        fs::last_write_time(song, fs::file_time_type::clock::now() - std::chrono::hours(1));
        struct stat before {}, after {};
        ASSERT_EQ(::stat(song.c_str(), &before), 0);
        ASSERT_TRUE(format.save(song, "Same"));
        ASSERT_EQ(::stat(song.c_str(), &after), 0);
        EXPECT_EQ(format.title(song), "Same");
        // The inode shows a replacement by a new file, the time a rewrite in place; either one
        // alone would miss the other.
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
        EXPECT_EQ(NamesIn(Home()), std::vector<std::string>{song.filename().string()});
        fs::remove(song);
    }
}

TEST(TagFileSave, KeepsOwnerGroupModeAndEveryHardLink)
{
    // Giving a file to another owner needs root, so without it only the mode and the links are
    // checked.
    const bool root = ::geteuid() == 0;
    for (const Format& format : kFormats) {
        SCOPED_TRACE(format.extension);
        const fs::path song = quorix::test::MakeMedia(format.media, Home() / (std::string("song") + format.extension));
        const fs::path other = Home() / (std::string("other") + format.extension);
        fs::create_hard_link(song, other);
        if (root) {
            ASSERT_EQ(::chown(song.c_str(), 4321, 8765), 0);
        }
        // The group's write bit is what makes this mode telling: a new file made under the common
        // umask 022 would end up as 0644, so 0664 survives only if the save takes care of it.
        ASSERT_EQ(::chmod(song.c_str(), 0664), 0);
        ASSERT_TRUE(format.save(song, "Linked"));
        // Read through the second name: a save that renamed a new file over the first name alone
        // would leave the old title here and a link count of 1.
        EXPECT_EQ(format.title(other), "Linked");
        struct stat info {};
        ASSERT_EQ(::stat(song.c_str(), &info), 0);
        EXPECT_EQ(info.st_nlink, 2u);
        // The mask drops the file type: a regular file's 0100664 becomes 0664.
        EXPECT_EQ(info.st_mode & 07777, 0664u);
        if (root) {
            EXPECT_EQ(info.st_uid, 4321u);
            EXPECT_EQ(info.st_gid, 8765u);
        }
        EXPECT_EQ(NamesIn(Home()), (std::vector<std::string>{other.filename().string(), song.filename().string()}));
        fs::remove(song);
        fs::remove(other);
    }
}

TEST(TagFileSave, ASongReplacedByAFifoIsRefusedAtOnceAndNothingIsWritten)
{
    for (const Format& format : kFormats) {
        SCOPED_TRACE(format.extension);
        const fs::path fifo = Home() / (std::string("song") + format.extension);
        ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
        // Both start with the value the checks below reject, so they pass only if the calls really
        // ran and gave their answers.
        bool saved = true;
        std::string title = "unread";
        // Opening a FIFO for reading normally blocks until a writer comes, so a save or a read
        // that opened it like a song would hang here.
        EXPECT_TRUE(quorix::test::ReturnsWithoutWaitingOn(fifo, [&] {
            saved = format.save(fifo, "Never");
            title = format.title(fifo);
        }));
        EXPECT_FALSE(saved);
        EXPECT_EQ(title, "");
        EXPECT_TRUE(fs::is_fifo(fifo));
        EXPECT_EQ(NamesIn(Home()), std::vector<std::string>{fifo.filename().string()});
        fs::remove(fifo);
    }
}

TEST(TagFileSave, ASecondSaveOfTheSongWhileOneIsUnderWayIsRefusedByAnyOfItsNames)
{
    for (const Format& format : kFormats) {
        SCOPED_TRACE(format.extension);
        const fs::path song = quorix::test::MakeMedia(format.media, Home() / (std::string("song") + format.extension));
        const fs::path other = Home() / (std::string("other") + format.extension);
        fs::create_hard_link(song, other);
        const std::string original = quorix::test::ReadBytes(song);
        // Starts as true, so the check below fails if the nested save never ran.
        bool second = true;
        // The first save pauses after it has read the song; the second one comes in then.
        ASSERT_TRUE(SaveThroughTemporaryFile(song.c_str(), [&](int, FileSave& temp) {
            // Runs inside the first save's callback and goes in by the other hard link, so a guard
            // that compared paths would let it through; the two names share only the file itself.
            second = format.save(other, "Second");
            EXPECT_EQ(quorix::test::ReadBytes(song), original);
            // The 10 is the length of "first save" without its terminating null.
            return temp.Write("first save", 10);
        }));
        EXPECT_FALSE(second);
        // Read by the name the first save was not given, so its bytes must have reached the file
        // behind both links.
        EXPECT_EQ(quorix::test::ReadBytes(other), "first save");
        EXPECT_EQ(NamesIn(Home()), (std::vector<std::string>{other.filename().string(), song.filename().string()}));
        fs::remove(song);
        fs::remove(other);
    }
}

TEST(TagFileSave, ASongThatAnotherProgramChangesWhileItIsSavedIsLeftAsThatProgramMadeIt)
{
    const struct {
        const char* change;
        std::function<void(const fs::path&)> make;
    } cases[] = {
        {"replaced",
         [](const fs::path& song) {
             // Written under another name and renamed over the song, so the path now leads to a
             // different file from the one the save has read.
             quorix::test::WriteBytes(Home() / "new.mp3", "another program's file");
             fs::rename(Home() / "new.mp3", song);
         }},
        {"appended to", [](const fs::path& song) { std::ofstream(song, std::ios::app) << "more"; }},
        {"rewritten", [](const fs::path& song) {
             std::string bytes = quorix::test::ReadBytes(song);
             // Flips one bit and keeps the length, so the file's size cannot give the change away.
             bytes[bytes.size() / 2] ^= 1;
             quorix::test::WriteBytes(song, bytes);
             // Moves the time clearly, since a rewrite right after the song was made could
             // otherwise carry the same timestamp.
             fs::last_write_time(song, fs::last_write_time(song) - std::chrono::hours(1));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.change);
        const fs::path song = quorix::test::MakeMedia(Media::Mp3, Home() / "song.mp3");
        std::string changed;
        std::string why;
        // The callback itself succeeds, so the refusal has to come from SaveThroughTemporaryFile
        // noticing the change after the callback returns.
        EXPECT_FALSE(SaveThroughTemporaryFile(
            song.c_str(),
            [&](int, FileSave& temp) {
                c.make(song);
                // Taken after the change and before the save goes on: these are the bytes the
                // other program left, and the song must still hold them at the end.
                changed = quorix::test::ReadBytes(song);
                return temp.Write("stale save", 10);
            },
            &why));
        EXPECT_NE(why.find("changed"), std::string::npos) << why;
        EXPECT_EQ(quorix::test::ReadBytes(song), changed);
        EXPECT_EQ(NamesIn(Home()), std::vector<std::string>{"song.mp3"});
        fs::remove(song);
    }
}

TEST(TagFileSave, ASaveRefusedForAnotherSaveOrAChangeMeanwhileSaysWhy)
{
    for (const Format& format : kFormats) {
        SCOPED_TRACE(format.extension);
        const fs::path song = quorix::test::MakeMedia(format.media, Home() / (std::string("song") + format.extension));
        const std::string original = quorix::test::ReadBytes(song);
        {
            // Another program holds the song locked, as a save does.
            const int held = ::open(song.c_str(), O_RDONLY | O_CLOEXEC);
            // A flock lock belongs to the open file, not to the process, so it shuts out the save
            // below although both run in this one thread. It is advisory and does not stop plain
            // reads.
            ASSERT_EQ(::flock(held, LOCK_EX), 0);
            const std::optional<std::string> why = format.refusal(song);
            ::close(held);
            // Checked only after the descriptor is closed, because a failing ASSERT leaves the
            // test at once and would keep the lock held.
            ASSERT_TRUE(why);
            EXPECT_NE(why->find("another save is writing it"), std::string::npos) << *why;
            EXPECT_EQ(quorix::test::ReadBytes(song), original);
        }
        // The change has to come between the save's first read and its replace: a save done before it is tried again.
        std::optional<std::string> why;
        // Stops at the first refusal. A save that finishes before the watcher acts leaves why
        // unset and costs one of the 20 attempts.
        for (int attempt = 0; attempt < 20 && !why; ++attempt) {
            // An attempt that went through has written the title "Refused", so the song is made
            // anew: the next save must have something to change, and the final comparison needs
            // the original bytes.
            quorix::test::MakeMedia(format.media, song);
            // Made after the song is in place and destroyed at the end of each round, which joins
            // its thread before the next round makes the song again.
            const ChangeWhenASaveStarts change(song);
            why = format.refusal(song);
        }
        ASSERT_TRUE(why) << "no change came while the song was saved";
        EXPECT_NE(why->find("another program changed it while it was being saved"), std::string::npos) << *why;
        // The watcher touches only the time, so any difference in the bytes could come only from
        // the refused save.
        EXPECT_EQ(quorix::test::ReadBytes(song), original);
        EXPECT_EQ(NamesIn(Home()), std::vector<std::string>{song.filename().string()});
        fs::remove(song);
    }
}
