/*
 * Builds small GIFs in memory and checks which part of a frame ReadGif hands back. Each frame's
 * pixels carry their own row number, so the picture expected after a cut is the same pattern at
 * the smaller size. A frame with no pixel on the screen must give an error instead.
 */
#include "platform/imagelib/GifReader.h"

#include "tests/platform/imagelib/ImageFixtures.h"

#include <gtest/gtest.h>

using quorix::imagelib::GifImage;
using quorix::imagelib::ReadGif;
using quorix::test::GifFrameSpec;
using quorix::test::MakeGif;

namespace {

// Row y of the picture holds the value y + 1 in every pixel.
std::vector<uint8_t> RowNumbers(int width, int height)
{
    std::vector<uint8_t> indices;
    for (int y = 0; y < height; ++y)
        indices.insert(indices.end(), static_cast<size_t>(width), static_cast<uint8_t>(y + 1));
    return indices;
}

}  // namespace

TEST(GifReader, FramesAreCutToTheLogicalScreenBeforeTheyAreDecoded)
{
    struct Case {
        const char* name;
        int screenWidth, screenHeight;
        GifFrameSpec frame;
        int width, height;
    };
    // The frame's data holds only its first rows: a frame far larger than the
    // screen must not cost its whole size.
    std::vector<uint8_t> huge = RowNumbers(13621, 2);
    // The nine interlaced rows are stored in the order 0, 8, 4, 2, 6, 1, 3, 5, 7, so unwanted rows
    // come between wanted ones. The 5x2 frame at 2,1 keeps 4 - 2 = 2 columns and both rows.
    const std::vector<Case> cases = {
        {"huge frame on a 2x2 screen", 2, 2, {0, 0, 13621, 13621, -1, huge}, 2, 2},
        {"interlaced frame taller than the screen", 3, 5, {0, 0, 3, 9, -1, RowNumbers(3, 9), true}, 3, 5},
        {"frame reaching past the right edge", 4, 3, {2, 1, 5, 2, -1, RowNumbers(5, 2)}, 2, 2},
        {"screen of no sane size: the frame is the screen", 0, 0, {0, 0, 3, 2, -1, RowNumbers(3, 2)}, 3, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<uint8_t> gif = MakeGif(c.screenWidth, c.screenHeight, {0, 0xFFFFFF}, {c.frame});
        GifImage image;
        std::string error;
        ASSERT_TRUE(ReadGif(gif.data(), gif.size(), 0, image, error)) << error;
        EXPECT_EQ(image.frame.width, c.width);
        EXPECT_EQ(image.frame.height, c.height);
        EXPECT_EQ(image.frame.indices, RowNumbers(c.width, c.height));
    }
}

TEST(GifReader, AFrameWhollyOutsideTheScreenIsRefused)
{
    // The screen's columns are 0 to 3, so left = 4 is the first position with nothing visible.
    // Frame 0 must still be readable.
    const std::vector<uint8_t> gif =
        MakeGif(4, 4, {0}, {{0, 0, 4, 4, -1, RowNumbers(4, 4)}, {4, 0, 2, 2, -1, RowNumbers(2, 2)}});
    GifImage image;
    std::string error;
    ASSERT_TRUE(ReadGif(gif.data(), gif.size(), 0, image, error));
    EXPECT_FALSE(ReadGif(gif.data(), gif.size(), 1, image, error));
    EXPECT_EQ(error, "GIF frame outside the screen");
}
