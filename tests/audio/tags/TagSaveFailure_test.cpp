// Saves that fail at any write (here: the file-size limit stops the write at
// a growing number of bytes) leave the song byte for byte as it was and no
// temporary file behind; past the file-size limit or on a full disk, the
// reason names the system's error.

#include "audio/tags/FlacTagWriter.h"
#include "audio/tags/Id3TagWriter.h"
#include "audio/tags/VorbisTag.h"
#include "tests/TestFullDisk.h"
#include "tests/TestHome.h"
#include "tests/TestWriteLimit.h"
#include "tests/WithoutFileRights.h"
#include "tests/audio/TestMedia.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <functional>

using quorix::test::Home;
using quorix::test::Media;
using quorix::test::WithoutFileRights;

namespace {

// Runs save with writes limited to limit bytes per file.
bool SaveWithWriteLimit(rlim_t limit, const std::function<bool()>& save)
{
    const quorix::test::WriteLimit limited(limit);
    return save();
}

void ExpectEveryFailureHarmless(const std::filesystem::path& song, const std::function<bool()>& save)
{
    const std::string original = quorix::test::ReadBytes(song);
    const size_t size = original.size();
    EXPECT_FALSE(SaveWithWriteLimit(0, save));
    // Limits below the file size cut the new file short somewhere; a few are enough to cover headers,
    // the audio and the end.
    const rlim_t limits[] = {0, 1, 40, 200, 4096, 5000, size / 2, size - 200, size - 1, size};
    for (const rlim_t limit : limits) {
        const bool saved = SaveWithWriteLimit(limit, save);
        if (saved)
            continue;  // the new file fitted (it can be smaller than the song)
        EXPECT_EQ(quorix::test::ReadBytes(song), original) << "limit " << limit;
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Home()), {}), 1) << "limit " << limit;
    }
    EXPECT_TRUE(SaveWithWriteLimit(RLIM_INFINITY, save));
}

}  // namespace

TEST(TagSaveFailure, Ogg)
{
    const auto ogg = quorix::test::MakeMedia(Media::Ogg, Home() / "song.ogg");
    const CString texts[TAG_TEXT_COUNT] = {"A title long enough to grow the header a little", "Band"};
    ExpectEveryFailureHarmless(ogg, [&] {
        CString error;
        return VorbisTAG_Save(ogg.c_str(), texts, error);
    });
}

TEST(TagSaveFailure, Flac)
{
    const auto flac = quorix::test::MakeMedia(Media::Flac, Home() / "song.flac");
    ExpectEveryFailureHarmless(flac, [&] {
        TagRecord record;
        record.title = std::string(9000, 't');  // more than the padding holds
        return WriteFlacVorbisComments(flac.c_str(), record) == 1;
    });
}

TEST(TagSaveFailure, Mp3)
{
    const auto mp3 = quorix::test::MakeMedia(Media::Mp3, Home() / "song.mp3");
    ExpectEveryFailureHarmless(mp3, [&] { return WriteId3Tags(mp3.c_str(), "Title", "Band", "Album", "2001", "1"); });
}

namespace {

// A save of each format as the song information dialog makes it, with the reason it gives. The FLAC
// title outgrows the padding, so that libFLAC writes the new file through its stream.
struct FormatSave {
    Media media;
    const char* name;
    bool (*save)(const std::filesystem::path& song, CString& why);
};

const FormatSave kFormatSaves[] = {
    {Media::Ogg, "song.ogg",
     [](const std::filesystem::path& song, CString& why) {
         const CString texts[TAG_TEXT_COUNT] = {"New title", "Band"};
         return VorbisTAG_Save(song.c_str(), texts, why);
     }},
    {Media::Flac, "song.flac",
     [](const std::filesystem::path& song, CString& why) {
         const CString texts[TAG_TEXT_COUNT] = {CString(std::string(9000, 't').c_str())};
         TagTextsEdited edited{};
         edited[TAG_TITLE] = true;
         return FLAC_SaveTAG(song.c_str(), texts, why, &edited);
     }},
    {Media::Mp3, "song.mp3",
     [](const std::filesystem::path& song, CString& why) {
         Id3TagEdit edit;
         edit.title = CString("New title");
         return WriteId3TagEdit(song.c_str(), edit, why);
     }},
};

size_t EntriesIn(const std::filesystem::path& folder)
{
    return static_cast<size_t>(std::distance(std::filesystem::directory_iterator(folder), {}));
}

}  // namespace

TEST(TagSaveFailure, PastTheFileSizeLimitTheSongIsUnchangedAndTheReasonSaysSo)
{
    for (const FormatSave& format : kFormatSaves) {
        SCOPED_TRACE(format.name);
        const auto song = quorix::test::MakeMedia(format.media, Home() / format.name);
        const std::string original = quorix::test::ReadBytes(song);
        CString why;
        EXPECT_FALSE(SaveWithWriteLimit(1000, [&] { return format.save(song, why); }));
        EXPECT_NE(why.Find("File too large"), -1) << why.GetString();
        EXPECT_TRUE(quorix::test::ReadBytes(song) == original);
        EXPECT_EQ(EntriesIn(Home()), 1u);
        std::filesystem::remove(song);
    }
}

TEST(TagSaveFailure, OnAFullDiskTheSongIsUnchangedAndTheReasonSaysSo)
{
    // Written through a new file, and in place (a song with a second name), where the backup of the
    // old content is what no longer fits.
    for (const bool inPlace : {false, true}) {
        for (const FormatSave& format : kFormatSaves) {
            SCOPED_TRACE(std::string(format.name) + (inPlace ? " in place" : ""));
            const auto made = quorix::test::MakeMedia(format.media, Home() / format.name);
            const std::string original = quorix::test::ReadBytes(made);
            // The size of the new file, from a save where there is room.
            CString why;
            ASSERT_TRUE(format.save(made, why)) << why.GetString();
            const size_t saved = static_cast<size_t>(std::filesystem::file_size(made));
            quorix::test::FullDisk disk(Home() / "disk");
            if (!disk.Mounted())
                GTEST_SKIP() << "no right to mount a small file system here";
            const auto song = disk.Folder() / format.name;
            quorix::test::WriteBytes(song, original);
            if (inPlace)
                std::filesystem::create_hard_link(song, disk.Folder() / "link");
            // Room for the new file beside the song, but not for a copy of the song as well.
            ASSERT_TRUE(disk.Fill(inPlace ? saved : 0));
            EXPECT_FALSE(format.save(song, why));
            EXPECT_NE(why.Find("No space left on device"), -1) << why.GetString();
            EXPECT_TRUE(quorix::test::ReadBytes(song) == original);
            struct stat linked {};
            EXPECT_EQ(::stat(song.c_str(), &linked), 0);
            EXPECT_EQ(linked.st_nlink, inPlace ? 2u : 1u);
            EXPECT_EQ(EntriesIn(disk.Folder()), inPlace ? 2u : 1u);
        }
    }
}


TEST(TagSaveFailure, ASaveThatCannotOpenTheSongNamesTheSystemsError)
{
    // A song its owner may not read, and one whose folder is a file.
    const auto notFolder = Home() / "notes.txt";
    quorix::test::WriteBytes(notFolder, "no folder");
    for (const bool unreadable : {true, false}) {
        for (const FormatSave& format : kFormatSaves) {
            SCOPED_TRACE(std::string(format.name) + (unreadable ? " unreadable" : " in a file"));
            std::filesystem::path song = notFolder / format.name;
            std::string original;
            if (unreadable) {
                song = quorix::test::MakeMedia(format.media, Home() / format.name);
                original = quorix::test::ReadBytes(song);
                std::filesystem::permissions(song, std::filesystem::perms::owner_write);
            }
            const char* reason = unreadable ? "(Permission denied)" : "(Not a directory)";
            CString why, loadWhy;
            bool saved = true, loaded = false;
            CString texts[TAG_TEXT_COUNT];
            WithoutFileRights([&] {
                saved = format.save(song, why);
                // What the song information dialog reads before it saves an Ogg or FLAC file.
                if (format.media == Media::Ogg)
                    loaded = VorbisTAG_Load(song.c_str(), texts, nullptr, loadWhy);
                else if (format.media == Media::Flac)
                    loaded = FlacLoadTag(song.c_str(), texts, loadWhy);
            });
            EXPECT_FALSE(saved);
            EXPECT_NE(why.Find(reason), -1) << why.GetString();
            EXPECT_FALSE(loaded);
            if (format.media != Media::Mp3) {
                EXPECT_NE(loadWhy.Find(reason), -1) << loadWhy.GetString();
            }
            if (unreadable) {
                std::filesystem::permissions(song, std::filesystem::perms::owner_read, std::filesystem::perm_options::add);
                EXPECT_TRUE(quorix::test::ReadBytes(song) == original);
                std::filesystem::remove(song);
            }
            EXPECT_EQ(EntriesIn(Home()), 1u);
        }
    }
}
