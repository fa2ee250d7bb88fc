#include "audio/tags/Id3v2Frames.h"
#include "audio/tags/Mp3Tags.h"
#include "audio/tags/TagReading.h"
#include "tests/TestHome.h"
#include "tests/audio/TestMedia.h"
#include "tests/audio/tags/Id3TestTags.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using quorix::test::Compressed;
using quorix::test::Frame;
using quorix::test::Home;
using quorix::test::Inflating;
using quorix::test::Media;
using quorix::test::Tag;

TEST(Id3InflateLimit, EveryByteInflatedCountsAndOnceTheLimitIsSpentNoFrameIsInflated)
{
    const std::string text = std::string("\0", 1) + std::string(5000, 'x');
    for (const int version : {3, 4}) {
        SCOPED_TRACE(version);
        Id3InflateBudget budget;
        // A frame read whole is charged what it holds.
        const auto [whole, format] = Compressed(version, text, text.size(), false);
        EXPECT_EQ(Id3FrameContent(version, format, whole, budget), text);
        EXPECT_EQ(budget.left, kId3InflateLimit - text.size());
        // One that holds more than it declares is damaged: it is charged up to a byte past its size, and
        // the limit is not spent by it.
        const auto [overrun, unused] = Compressed(version, text, 100, false);
        EXPECT_FALSE(Id3FrameContent(version, format, overrun, budget));
        EXPECT_EQ(budget.left, kId3InflateLimit - text.size() - 101);
        EXPECT_FALSE(budget.spent);
        // One that inflates past what is left takes all of it, though it is dropped.
        const auto [bomb, bombFormat] = Inflating(version, "", kId3InflateLimit, 'x');
        EXPECT_FALSE(Id3FrameContent(version, bombFormat, bomb, budget));
        EXPECT_EQ(budget.left, 0u);
        EXPECT_TRUE(budget.spent);
        // After it no compressed frame is inflated, however small; a plain one is read.
        EXPECT_FALSE(Id3FrameContent(version, format, whole, budget));
        EXPECT_EQ(Id3FrameContent(version, 0, text, budget), text);
    }
}

TEST(Id3InflateLimit, ATitleAsLargeAsAFieldIsReadAndTheCompressedFramesAfterTheLimitAreNot)
{
    const std::string audio = quorix::test::ReadBytes(quorix::test::MakeMedia(Media::Mp3, Home() / "tone.mp3"));
    const auto mp3 = Home() / "song.mp3";
    // The title's frame holds its encoding byte before the text: a text as long as a field holds is read.
    const struct {
        int version;
        size_t text;
    } cases[] = {{3, kId3InflateLimit}, {4, kId3InflateLimit}, {4, kId3InflateLimit - 1}};
    for (const auto [version, text] : cases) {
        SCOPED_TRACE(std::to_string(version) + " " + std::to_string(text));
        const auto [title, format] = Inflating(version, std::string("\0", 1), text, 't');
        const auto [artist, unused] = Compressed(version, std::string("\0Artist", 7), 7, false);
        quorix::test::WriteBytes(mp3, Tag(version, Frame(version, "TIT2", title, format) +
                                                       Frame(version, "TPE1", artist, format) +
                                                       Frame(version, "TALB", std::string("\0Album", 6))) +
                                          audio);
        const std::optional<size_t> shown =
            text < kId3InflateLimit ? std::optional<size_t>(text) : std::nullopt;
        const Mp3Tags tags(mp3.c_str());
        EXPECT_EQ(tags.Title() ? std::optional<size_t>(tags.Title()->size()) : std::nullopt, shown);
        EXPECT_FALSE(tags.Artist());
        EXPECT_EQ(tags.Album(), "Album");
        TagRecord record;
        ReadId3v2Tag(mp3.c_str(), record);
        EXPECT_EQ(record.title ? std::optional<size_t>(record.title->size()) : std::nullopt, shown);
        EXPECT_FALSE(record.artist);
        EXPECT_EQ(record.album, "Album");
    }
}
