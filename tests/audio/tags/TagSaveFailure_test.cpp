// Saves that fail at any write (here: the file-size limit stops the write at
// a growing number of bytes) leave the song byte for byte as it was and no
// temporary file behind.

#include "audio/tags/FlacTagWriter.h"
#include "audio/tags/Id3TagWriter.h"
#include "audio/tags/VorbisTag.h"
#include "tests/TestHome.h"
#include "tests/TestWriteLimit.h"
#include "tests/audio/TestMedia.h"

#include <gtest/gtest.h>

#include <functional>

using quorix::test::Home;
using quorix::test::Media;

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
