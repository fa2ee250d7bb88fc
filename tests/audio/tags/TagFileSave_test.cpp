// Where tag saves write: through a symbolic link to its target, and through
// a temporary file of a fixed name that a killed save may have left.

#include "audio/tags/FlacTagWriter.h"
#include "audio/tags/Id3TagWriter.h"
#include "audio/tags/TagReading.h"
#include "audio/tags/VorbisTag.h"
#include "tests/TestHome.h"
#include "tests/audio/TestMedia.h"

#include <gtest/gtest.h>

#include <functional>

namespace fs = std::filesystem;
using quorix::test::Home;
using quorix::test::Media;

namespace {

struct Format {
    Media media;
    const char* extension;
    std::function<bool(const fs::path&, const char* title)> save;
    std::function<std::string(const fs::path&)> title;
};

const Format kFormats[] = {
    {Media::Mp3, ".mp3",
     [](const fs::path& song, const char* title) { return WriteId3Tags(song.c_str(), title, "<?>", "<?>", "<?>", "<?>"); },
     [](const fs::path& song) {
         TagRecord record;
         ReadId3v2Tag(song.c_str(), record);
         return record.title.value_or("");
     }},
    {Media::Flac, ".flac",
     [](const fs::path& song, const char* title) {
         TagRecord record;
         record.title = title;
         return WriteFlacVorbisComments(song.c_str(), record) == 1;
     },
     [](const fs::path& song) {
         TagRecord record;
         ReadFlacVorbisComments(song.c_str(), record);
         return record.title.value_or("");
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
     }},
};

std::vector<std::string> Names(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

TEST(TagFileSave, SavesThroughALinkToItsTargetAndKeepsTheLink)
{
    for (const Format& format : kFormats) {
        SCOPED_TRACE(format.extension);
        const fs::path folder = Home() / "music";
        fs::create_directories(folder);
        const fs::path song = quorix::test::MakeMedia(format.media, folder / (std::string("song") + format.extension));
        const fs::path link = Home() / (std::string("link") + format.extension);
        fs::create_symlink("music/" + song.filename().string(), link);

        ASSERT_TRUE(format.save(link, "Through the link"));
        EXPECT_TRUE(fs::is_symlink(link));
        EXPECT_EQ(fs::read_symlink(link), "music/" + song.filename().string());
        EXPECT_EQ(format.title(song), "Through the link");
        EXPECT_EQ(Names(folder), std::vector<std::string>{song.filename().string()});
        EXPECT_EQ(Names(Home()), (std::vector<std::string>{link.filename().string(), "music"}));
        fs::remove_all(folder);
        fs::remove(link);
    }
}

TEST(TagFileSave, ReplacesTheTemporaryFileOfAKilledSaveAndNeverFollowsALinkThere)
{
    for (const Format& format : kFormats) {
        SCOPED_TRACE(format.extension);
        const fs::path song = quorix::test::MakeMedia(format.media, Home() / (std::string("song") + format.extension));
        const fs::path temporary = song.string() + ".tmp";
        quorix::test::WriteBytes(temporary, "left by a killed save");
        ASSERT_TRUE(format.save(song, "First"));
        EXPECT_EQ(format.title(song), "First");
        EXPECT_EQ(Names(Home()), std::vector<std::string>{song.filename().string()});

        // A link planted at the temporary name is removed, not written through.
        const fs::path victim = Home() / "victim";
        quorix::test::WriteBytes(victim, "keep me");
        fs::create_symlink(victim, temporary);
        ASSERT_TRUE(format.save(song, "Second"));
        EXPECT_EQ(format.title(song), "Second");
        EXPECT_EQ(quorix::test::ReadBytes(victim), "keep me");
        EXPECT_EQ(Names(Home()), (std::vector<std::string>{song.filename().string(), "victim"}));
        fs::remove(song);
        fs::remove(victim);
    }
}
