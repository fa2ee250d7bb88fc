/*
 * These tests drive the skin bitmap classes with small pictures built pixel by pixel, so each
 * expected colour can be worked out from its coordinates. Pictures reach a class from files under
 * the home directory, from registered resources or straight from a CxImage, and are then cropped,
 * drawn to a memory canvas, cut into animation frames or turned into regions. Error texts are
 * gathered in a CStringArray that the loaders append to, so their order matters. The tests share
 * no image objects, but files and resource registrations live outside the test bodies, so names
 * and ids should stay distinct.
 */
#include "skin/controls/images/Bitmap_Skin_Anim.h"
#include "skin/controls/images/Bitmap_Skin_Map.h"
#include "skin/controls/images/Bitmap_Skin_Plain.h"

#include "platform/win32/gdi/GdiResource.h"
#include "platform/win32/gdi/Region.h"
#include "tests/TestFiles.h"
#include "tests/platform/imagelib/ImageFixtures.h"
#include "tests/platform/win32/GdiFixture.h"
#include "tests/skin/controls/FakeSkinControlsServices.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

using quorix::test::DibCanvas;

namespace {

// QUORIX_HOME must be set before a test calls this, because a path cannot be built from the null
// pointer that getenv returns for an unset variable.
std::filesystem::path Home() { return std::getenv("QUORIX_HOME"); }

void WriteFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes)
{
    quorix::test::WriteBytes(path, std::string(bytes.begin(), bytes.end()));
}

std::vector<std::string> Strings(const CStringArray& list)
{
    std::vector<std::string> out;
    for (INT_PTR i = 0; i < list.GetSize(); ++i)
        out.push_back(list[i].GetString());
    return out;
}

// A 24-bit image from top-down 0xRRGGBB colours.
CxImage MakeImage(int width, int height, const std::vector<uint32_t>& topDown)
{
    // The vector must hold at least width * height entries, since the loops index it without a
    // check. No alpha channel is created here; tests that need one add it afterwards.
    CxImage image;
    image.Create(static_cast<DWORD>(width), static_cast<DWORD>(height), 24);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const uint32_t c = topDown[static_cast<size_t>(y * width + x)];
            // CxImage counts rows from the bottom, so with height 2 the first row of the vector
            // goes to row 1. RGBQUAD lists blue first, which is why the low byte of 0xRRGGBB
            // leads: 0xFF0000 becomes {0, 0, 0xFF, 0}.
            image.SetPixelColor(x, height - 1 - y, RGBQUAD{BYTE(c), BYTE(c >> 8), BYTE(c >> 16), 0});
        }
    return image;
}

COLORREF ColorAt(const CBitmap_Skin& image, int x, int y)
{
    // Coordinates are top-down here, unlike in CxImage itself. EXPECT is used because ASSERT
    // cannot return from a function that yields a value; after a failed read the zeroed colour
    // gives black.
    RGBQUAD c{};
    EXPECT_TRUE(image.GetPixelColor(x, y, c));
    return RGB(c.rgbRed, c.rgbGreen, c.rgbBlue);
}

}  // namespace

TEST(BitmapSkin, LoadFileResolvesAPatternToTheImageFileBeside)
{
    // This decoy also matches back.* but holds no picture, so resolving the pattern has to pass
    // over it.
    quorix::test::WriteBytes(Home() / "back.txt", "not an image");
    CxImage picture = MakeImage(3, 2, {0xFF0000, 0x00FF00, 0x0000FF, 1, 2, 3});
    ASSERT_TRUE(picture.Save((Home() / "back.PNG").c_str(), CXIMAGE_FORMAT_PNG));
    CBitmap_Skin_Plain image;
    CStringArray messages;
    // With an empty name given, the image takes the file's own name, with the case found on disk.
    ASSERT_TRUE(image.LoadFile((Home() / "back.*").c_str(), &messages, "", 0));
    EXPECT_TRUE(messages.IsEmpty());
    EXPECT_TRUE(image.IsValid());
    EXPECT_EQ(image.GetKind(), 3);
    EXPECT_EQ(image.GetSourceText(), CString((Home() / "back.PNG").c_str()));
    EXPECT_EQ(image.GetName(), "back.PNG");
    EXPECT_EQ(image.GetSourceDescription(), "back.PNG");
    EXPECT_EQ(image.GetSourceKind(), CBitmap_Skin::kFile);
    EXPECT_EQ(image.GetType(), CXIMAGE_FORMAT_PNG);
    EXPECT_EQ(image.GetWidth(), 3);
    EXPECT_EQ(image.GetHeight(), 2);
    EXPECT_EQ(ColorAt(image, 0, 0), RGB(255, 0, 0));
    // Pixel (2, 1) is entry 1 * 3 + 2 = 5 of the list, the value 3, which is blue because blue
    // sits in the low byte.
    EXPECT_EQ(ColorAt(image, 2, 1), RGB(0, 0, 3));

    WriteFile(Home() / "panel.bmp", quorix::test::MakeBmp24(2, 1, {0x102030, 0x405060}));
    // Loading into an object that already holds a picture replaces it, a null message list is
    // accepted, and a given name wins over the file name.
    ASSERT_TRUE(image.LoadFile((Home() / "panel.bmp").c_str(), nullptr, "Panel", 0));
    EXPECT_EQ(image.GetName(), "Panel");
    EXPECT_EQ(image.GetType(), CXIMAGE_FORMAT_BMP);
    EXPECT_EQ(ColorAt(image, 1, 0), RGB(0x40, 0x50, 0x60));
}

TEST(BitmapSkin, ImagesTheLibraryRefusesAreReportedAndLeaveNothingLoaded)
{
    FakeSkinControlsServices services;
    quorix::test::WriteBytes(Home() / "broken.png", "\x89PNG\r\n\x1a\n but nothing after");
    quorix::test::WriteBytes(Home() / "photo.jpg", "\xFF\xD8\xFF");
    // A GIF claiming a screen far beyond the platform's limits.
    std::vector<uint8_t> huge = quorix::test::MakeGif(2, 2, {0}, {{0, 0, 2, 2, -1, {0, 0, 0, 0}}});
    // Bytes 6 to 9 of a GIF hold the screen width and height, low byte first, so this claims 65535
    // x 65535.
    huge[6] = huge[7] = huge[8] = huge[9] = 0xFF;
    // The 13 header bytes and a 256-entry colour table of 3 bytes each end at 781, where the image
    // descriptor starts; its width and height are at 786 to 789. The offsets hold only while
    // MakeGif writes a table of that size with nothing between it and the descriptor.
    huge[13 + 3 * 256 + 5] = huge[13 + 3 * 256 + 6] = huge[13 + 3 * 256 + 7] = huge[13 + 3 * 256 + 8] = 0xFF;
    WriteFile(Home() / "huge.gif", huge);
    CStringArray messages;
    // One object and one list serve the whole loop, so the messages pile up in the order of the
    // names.
    CBitmap_Skin_Plain image;
    for (const char* name : {"broken.png", "photo.jpg", "missing.bmp", "huge.gif", "nothing.*"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(image.LoadFile((Home() / name).c_str(), &messages, "x", 0));
        EXPECT_FALSE(image.IsValid());
        EXPECT_EQ(image.GetWidth(), 0);
        // An empty image still reports 24 bits per pixel although its width is 0.
        EXPECT_EQ(image.GetBpp(), 24);
        EXPECT_EQ(image.GetSourceKind(), CBitmap_Skin::kUnknown);
        EXPECT_EQ(image.GetSourceDescription(), "Unknown");
        EXPECT_EQ(image.GetName(), "[Unknown]");
    }
    EXPECT_EQ(Strings(messages), (std::vector<std::string>{
                                     "General - Failed to load File: [broken.png]",
                                     "General - Failed to load File: [photo.jpg]",
                                     "General - Failed to load File: [missing.bmp]",
                                     "General - Failed to load File: [huge.gif]",
                                     "General - Failed to load File: [nothing.*]",
                                 }));
}

TEST(BitmapSkin, LoadResourceReadsSkinResourcesById)
{
    // Static storage keeps the bytes alive after the test body, since the registration is handed
    // just a pointer and a size.
    static const std::vector<uint8_t> bmp = quorix::test::MakeBmp24(2, 2, {1, 2, 3, 0xABCDEF});
    quorix::gdi::RegisterResource("Skin", MAKEINTRESOURCEA(373), bmp.data(), static_cast<DWORD>(bmp.size()));
    CBitmap_Skin_Plain image;
    image.LoadResource(373, "Builtin", 0);
    ASSERT_TRUE(image.IsValid());
    EXPECT_EQ(image.GetSourceDescription(), "ID:373");
    EXPECT_EQ(image.GetSourceKind(), CBitmap_Skin::kResource);
    EXPECT_EQ(image.GetName(), "Builtin");
    EXPECT_EQ(ColorAt(image, 1, 1), RGB(0xAB, 0xCD, 0xEF));
    // A failed load does not leave the earlier picture in place: the object ends up empty and
    // unnamed.
    image.LoadResource(374, "Missing", 0);
    EXPECT_FALSE(image.IsValid());
    EXPECT_EQ(image.GetName(), "[Unknown]");
}

TEST(BitmapSkin, CopiesCarryTheSourceAndNestTheOriginTag)
{
    CBitmap_Skin_Plain original;
    // The tag is set before the picture is made and has to survive that. Each copy then puts one
    // more "(Copy of) " in front, so two copies in a row give two prefixes, while the name passes
    // through unchanged.
    original.SetOriginTag("Panel");
    original.CreateFromCxImage(MakeImage(2, 1, {5, 6}), "made");
    EXPECT_EQ(original.GetSourceDescription(), "Virtual: Bitmap from CxImage");
    CBitmap_Skin_Plain copy, copyOfCopy;
    copy.CopyFrom(original);
    copyOfCopy.CopyFrom(copy);
    EXPECT_EQ(copyOfCopy.GetOriginTag(), "(Copy of) (Copy of) Panel");
    EXPECT_EQ(copyOfCopy.GetName(), "made");
    EXPECT_TRUE(copyOfCopy.IsSameSize(original));
    EXPECT_EQ(ColorAt(copyOfCopy, 1, 0), RGB(0, 0, 6));
    // Release drops the picture but keeps the tag. The copy holds its own 2 x 1 picture, so its
    // size no longer matches the emptied original.
    original.Release();
    EXPECT_EQ(original.GetOriginTag(), "Panel");
    EXPECT_FALSE(copy.IsSameSize(original));
}

TEST(BitmapSkin, CropChecksTheBoundsAndNamesTheSource)
{
    std::vector<uint32_t> pixels(100 * 20);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<uint32_t>(i % 100);  // blue = x
    WriteFile(Home() / "bar.bmp", quorix::test::MakeBmp24(100, 20, pixels));
    CBitmap_Skin_Plain bar, part;
    ASSERT_TRUE(bar.LoadFile((Home() / "bar.bmp").c_str(), nullptr, "Bar", 0));
    // This rectangle lies well inside the image; it is refused because the target is the source
    // itself.
    EXPECT_FALSE(bar.CropRect(0, 0, 10, 10, &bar));
    // Crop takes a width and a height, so this one would end at column 90 + 20 = 110 of 100. The
    // next two start before column 0 and end at row 15 + 6 = 21 of 20.
    EXPECT_FALSE(bar.Crop(90, 0, 20, 20, &part));
    EXPECT_FALSE(bar.Crop(-1, 0, 5, 5, &part));
    EXPECT_FALSE(bar.Crop(0, 15, 5, 6, &part));
    // CropRect takes right and bottom edges instead, both exclusive: columns 40 to 49 and rows 5
    // to 19 give 10 x 15. As blue equals x, the part's corners must read 40 and 49.
    ASSERT_TRUE(bar.CropRect(40, 5, 50, 20, &part));
    EXPECT_EQ(part.GetWidth(), 10);
    EXPECT_EQ(part.GetHeight(), 15);
    EXPECT_EQ(part.GetName(), "Bar");
    EXPECT_EQ(part.GetSourceKind(), CBitmap_Skin::kVirtual);
    EXPECT_EQ(part.GetSourceText(), "bar.bmp");
    EXPECT_EQ(part.GetType(), CXIMAGE_FORMAT_BMP);
    EXPECT_EQ(ColorAt(part, 0, 0), RGB(0, 0, 40));
    EXPECT_EQ(ColorAt(part, 9, 14), RGB(0, 0, 49));
}

TEST(BitmapSkin, PixelColoursAndColoursOutsideARegion)
{
    CBitmap_Skin_Plain image;
    image.CreateFromCxImage(MakeImage(3, 2, {1, 2, 3, 4, 5, 6}), "");
    RGBQUAD c{};
    // Column 3 is one past the end of an image 3 wide, and a negative row is refused as well.
    EXPECT_FALSE(image.GetPixelColor(3, 0, c));
    EXPECT_FALSE(image.GetPixelColor(0, -1, c));
    // Region: the left column and (1, 0); its box reaches past the image on the right.
    HRGN region = CreateRectRgn(0, 0, 1, 2);
    HRGN extra = CreateRectRgn(1, 0, 2, 1);
    HRGN far = CreateRectRgn(5, 1, 6, 2);
    CombineRgn(region, region, extra, RGN_OR);
    CombineRgn(region, region, far, RGN_OR);
    CDWordArray colors;
    // An entry put in beforehand shows that the call appends to the list and does not clear it.
    colors.Add(0xDEAD);
    ASSERT_TRUE(image.CollectColorsOutsideRegion(region, colors));
    ASSERT_EQ(colors.GetSize(), 4);
    EXPECT_EQ(colors[0], 0xDEADu);
    // Row by row, the pixels outside the region are (2, 0), (1, 1) and (2, 1), holding 3, 5 and 6.
    // Columns 3 to 5 of the region's box have no pixel and must add nothing.
    EXPECT_EQ(colors[1], RGB(0, 0, 3));
    EXPECT_EQ(colors[2], RGB(0, 0, 5));
    EXPECT_EQ(colors[3], RGB(0, 0, 6));
    for (HRGN r : {region, extra, far})
        DeleteObject(r);
}

TEST(BitmapSkin, DrawFrameChoosesColourAlphaOrBothAndClipsToTheSourcePart)
{
    // Red opaque, green fully transparent.
    CxImage picture = MakeImage(2, 1, {0xFF0000, 0x00FF00});
    // A new alpha channel is opaque throughout, so just the green pixel needs changing. With a
    // single row the bottom-up order makes no difference.
    ASSERT_TRUE(picture.AlphaCreate());
    *picture.AlphaGetPointer(1, 0) = 0;
    CBitmap_Skin_Plain image;
    image.CreateFromCxImage(picture, "");
    FakeSkinControlsServices services;
    // The picture is drawn at x = 1, so first and second are the colours expected at columns 1 and
    // 2; column 0 must keep the fill.
    struct Case {
        const char* name;
        bool color, alpha;
        COLORREF first, second;
    };
    // With both flags the transparent green lets the fill show through. Colour alone ignores the
    // alpha, alpha alone paints it as grey from 0 to 255, and neither flag leaves the canvas
    // untouched.
    const Case cases[] = {
        {"both", true, true, RGB(255, 0, 0), RGB(9, 9, 9)},
        {"colour", true, false, RGB(255, 0, 0), RGB(0, 255, 0)},
        {"alpha", false, true, RGB(255, 255, 255), RGB(0, 0, 0)},
        {"neither", false, false, RGB(9, 9, 9), RGB(9, 9, 9)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DibCanvas canvas(4, 1);
        canvas.Fill(RGB(9, 9, 9));
        image.DrawFrame(canvas.dc(), 1, 0, nullptr, c.color, c.alpha);
        EXPECT_EQ(canvas.Color(0, 0), RGB(9, 9, 9));
        EXPECT_EQ(canvas.Color(1, 0), c.first);
        EXPECT_EQ(canvas.Color(2, 0), c.second);
    }
    // Drawing without a source part needs no clipping, so the services see no push or pop.
    EXPECT_TRUE(services.calls.empty());

    // The green pixel alone at (0, 0); the red one would land at -1.
    DibCanvas canvas(3, 1);
    canvas.Fill(RGB(9, 9, 9));
    // Red lands at column 2; green would fall at column 3, outside the given rectangle.
    image.DrawRect(canvas.dc(), 2, 0, 3, 1, true, false);
    const RECT source{1, 0, 2, 1};
    // The source starts at column 1, so the whole picture shifts left by one and green lands at 0.
    // Column 1 must keep the fill, because the part is one pixel wide.
    image.DrawFrame(canvas.dc(), 0, 0, &source, true, false);
    EXPECT_EQ(canvas.Color(0, 0), RGB(0, 255, 0));
    EXPECT_EQ(canvas.Color(1, 0), RGB(9, 9, 9));
    EXPECT_EQ(canvas.Color(2, 0), RGB(255, 0, 0));
    // Each of the two clipped draws makes one push and one pop. An unmatched push would leave an
    // entry on this canvas's stack.
    EXPECT_EQ(services.calls, (std::vector<std::string>{"push", "pop", "push", "pop"}));
    EXPECT_TRUE(services.stacks[canvas.dc()].empty());
}

TEST(BitmapSkin, DrawStretchedScalesTheWholeImageOrAPart)
{
    CBitmap_Skin_Plain image;
    image.CreateFromCxImage(MakeImage(2, 1, {0xFF0000, 0x0000FF}), "");
    DibCanvas canvas(4, 2);
    canvas.Fill(0);
    image.DrawStretched(canvas.dc(), 0, 0, 4, 2, true, false);
    // Two pixels stretched over four columns give two columns each: red at 0 and 1, blue at 2 and
    // 3, the same in both rows.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(canvas.Color(x, y), x < 2 ? RGB(255, 0, 0) : RGB(0, 0, 255)) << x << "," << y;
    const RECT source{1, -5, 9, 1};  // clamped to the blue pixel
    image.DrawStretchedPart(canvas.dc(), 0, 0, 3, 1, &source, true, false);
    EXPECT_EQ(canvas.Color(2, 0), RGB(0, 0, 255));
    // This column was red after the first draw, so blue here proves the second one painted. Column
    // 3 lies outside its three columns and is still blue from before.
    EXPECT_EQ(canvas.Color(0, 0), RGB(0, 0, 255));
    EXPECT_EQ(canvas.Color(3, 0), RGB(0, 0, 255));
    // Alpha only without an alpha channel draws nothing.
    canvas.Fill(0);
    image.DrawStretched(canvas.dc(), 0, 0, 4, 2, false, true);
    EXPECT_EQ(canvas.Color(0, 0), RGB(0, 0, 0));
}

TEST(BitmapSkinAnim, StripsAreCutIntoWholeFrames)
{
    std::vector<uint32_t> pixels(100 * 20);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<uint32_t>(i % 100);
    CBitmap_Skin_Plain strip;
    strip.CreateFromCxImage(MakeImage(100, 20, pixels), "strip");
    CBitmap_Skin_Anim anim;
    EXPECT_EQ(anim.GetFrame(0), nullptr);
    // 100 / 30 gives three whole frames starting at columns 0, 30 and 60; the last 10 columns are
    // dropped. Blue equals x, so a frame's first pixel tells where it was cut.
    ASSERT_TRUE(anim.LoadFramesFromStrip(strip, 30, 20));
    ASSERT_EQ(anim.GetFrameCount(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(ColorAt(*anim.GetFrame(i), 0, 0), RGB(0, 0, 30 * i));
        EXPECT_EQ(anim.GetFrame(i)->GetOriginTag(), "Source");
        EXPECT_EQ(anim.GetFrame(i)->GetWidth(), 30);
    }
    // Indexes wrap around the frame count in both directions: 7 becomes 1 and -1 becomes 2 with
    // three frames. The current index 5 is resolved the same way.
    EXPECT_EQ(anim.GetFrame(7), anim.GetFrame(1));
    EXPECT_EQ(anim.GetFrame(-1), anim.GetFrame(2));
    anim.SetCurrentFrameIndex(5);
    EXPECT_EQ(anim.GetCurrentFrame(), anim.GetFrame(2));
    // A frame wider than the strip leaves no whole frame. The failure also discards the earlier
    // frames and resets the current index.
    EXPECT_FALSE(anim.LoadFramesFromStrip(strip, 101, 20));
    EXPECT_EQ(anim.GetFrameCount(), 0);
    EXPECT_EQ(anim.GetCurrentFrameIndex(), 0);
    // A zero width is refused too; it could not serve as a divisor for the frame count.
    EXPECT_FALSE(anim.LoadFramesFromStrip(strip, 0, 20));

    // Frames 6 high fit three times into 20 rows, with two rows left over.
    ASSERT_TRUE(anim.LoadFramesFromVerticalStrip(strip, 100, 6));
    ASSERT_EQ(anim.GetFrameCount(), 3);
    EXPECT_EQ(anim.GetFrame(2)->GetHeight(), 6);
    EXPECT_FALSE(anim.LoadFramesFromVerticalStrip(strip, 100, 21));
}

// A bar's strip: each frame fills one more column, with a level in the alpha
// channel, plus scattered pixels that differ from every other frame.
TEST(BitmapSkinAnim, EveryFrameOfAStripIsItsOwnCutInWhateverOrderItIsAskedFor)
{
    constexpr int kWidth = 7, kHeight = 3, kFrames = 9;
    for (const bool vertical : {false, true}) {
        SCOPED_TRACE(vertical ? "vertical" : "horizontal");
        // The horizontal strip is 7 * 9 + 4 = 67 pixels wide, and the 4 spare columns must not
        // become a tenth frame.
        const int stripWidth = vertical ? kWidth : kWidth * kFrames + 4;  // a part frame at the end is dropped
        const int stripHeight = vertical ? kHeight * kFrames : kHeight;
        std::vector<uint32_t> pixels(static_cast<size_t>(stripWidth * stripHeight));
        for (int y = 0; y < stripHeight; ++y)
            for (int x = 0; x < stripWidth; ++x) {
                const int frame = vertical ? y / kHeight : x / kWidth;
                const int column = vertical ? x : x % kWidth;
                uint32_t color = column < frame ? 0x20C040 : 0x101010;
                // The scattered pixels depend on their place in the whole strip, not within the
                // frame, so a pixel left over from another frame shows up as a difference.
                if ((x * 7 + y * 3) % 11 == 0)
                    color = static_cast<uint32_t>(x * 0x010203 + y * 0x30201);
                pixels[static_cast<size_t>(y * stripWidth + x)] = color;
            }
        CxImage picture = MakeImage(stripWidth, stripHeight, pixels);
        ASSERT_TRUE(picture.AlphaCreate());
        // Alpha also varies by position. Here y counts from the bottom, which does no harm because
        // the values need to differ, not to form a picture.
        for (int y = 0; y < stripHeight; ++y)
            for (int x = 0; x < stripWidth; ++x)
                picture.AlphaGetPointer(x, y)[0] = static_cast<BYTE>((x * 37 + y * 11) & 0xFF);
        CBitmap_Skin_Plain strip;
        strip.CreateFromCxImage(picture, "strip");
        CBitmap_Skin_Anim anim;
        ASSERT_TRUE(vertical ? anim.LoadFramesFromVerticalStrip(strip, kWidth, kHeight)
                             : anim.LoadFramesFromStrip(strip, kWidth, kHeight));
        ASSERT_EQ(anim.GetFrameCount(), kFrames);

        // Passing true reads the alpha along with the colour. Rows come in CxImage's own order,
        // which is the same for both images compared.
        const auto bytes = [](const CBitmap_Skin& image) {
            std::vector<RGBQUAD> out;
            for (int y = 0; y < image.GetHeight(); ++y)
                for (int x = 0; x < image.GetWidth(); ++x)
                    out.push_back(image.GetImage().GetPixelColor(x, y, true));
            return out;
        };
        // The order mixes steps forward, jumps back, a repeated frame and wrapped indexes, so a
        // frame that depended on the one shown before it would be caught.
        for (const int index : {0, 1, 8, 3, 3, 2, 7, -1, 12, 0, 5, 4, -9}) {
            // C++ keeps the sign of the dividend in %, hence the second step: -1 gives -1, then 8,
            // and -9 gives 0.
            const int frame = ((index % kFrames) + kFrames) % kFrames;
            // A fresh crop of the strip serves as the reference for size, colour and alpha.
            CBitmap_Skin_Plain cut;
            ASSERT_TRUE(vertical ? strip.Crop(0, frame * kHeight, kWidth, kHeight, &cut)
                                 : strip.Crop(frame * kWidth, 0, kWidth, kHeight, &cut));
            const CBitmap_Skin* shown = anim.GetFrame(index);
            ASSERT_NE(shown, nullptr);
            ASSERT_EQ(shown->GetWidth(), kWidth);
            ASSERT_EQ(shown->GetHeight(), kHeight);
            const std::vector<RGBQUAD> want = bytes(cut), got = bytes(*shown);
            // RGBQUAD has no comparison operator, but it is four plain bytes, so memcmp compares
            // it completely. The size checks above guarantee that both vectors are equally long.
            for (size_t i = 0; i < want.size(); ++i)
                ASSERT_TRUE(std::memcmp(&want[i], &got[i], sizeof(RGBQUAD)) == 0)
                    << "frame " << index << " pixel " << i;
        }
    }
}

TEST(BitmapSkinAnim, GifFramesAreComposedIntoFullPicturesInsideTheScreen)
{
    // A 4 x 3 screen of colour 1. Frame 1 paints (1, 1) with colour 2 and keeps (2, 1)
    // through its transparent index 0; frame 2 claims to reach past the screen's right
    // and bottom edges; frame 3 covers the whole screen and stays as it is.
    const std::vector<uint32_t> palette = {0x000000, 0x111111, 0x222222, 0x333333, 0x444444};
    // Each entry gives left, top, width, height, the transparent index or -1 for none, and the
    // colour indexes row by row.
    const std::vector<quorix::test::GifFrameSpec> frames = {
        {0, 0, 4, 3, -1, std::vector<uint8_t>(12, 1)},
        {1, 1, 2, 1, 0, {2, 0}},
        {3, 2, 3, 2, -1, {3, 3, 3, 3, 3, 3}},
        {0, 0, 4, 3, -1, std::vector<uint8_t>(12, 4)},
    };
    WriteFile(Home() / "anim.gif", quorix::test::MakeGif(4, 3, palette, frames));
    CBitmap_Skin_Plain source;
    ASSERT_TRUE(source.LoadFile((Home() / "anim.gif").c_str(), nullptr, "Anim", 0));
    CBitmap_Skin_Anim anim;
    CStringArray messages;
    ASSERT_TRUE(anim.LoadFrames(source, &messages));
    EXPECT_TRUE(messages.IsEmpty());
    ASSERT_EQ(anim.GetFrameCount(), 4);
    // The palette is grey, so the low byte, red, is enough to identify a colour.
    const auto picture = [&](int i) {
        std::vector<COLORREF> out;
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 4; ++x)
                out.push_back(ColorAt(*anim.GetFrame(i), x, y) & 0xFF);
        return out;
    };
    EXPECT_EQ(picture(0), std::vector<COLORREF>(12, 0x11));
    EXPECT_EQ(picture(1), (std::vector<COLORREF>{0x11, 0x11, 0x11, 0x11, 0x11, 0x22, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11}));
    // Position 5 is (1, 1), kept from frame 1, and position 11 is (3, 2), the one pixel of frame 2
    // that lies inside the 4 x 3 screen.
    EXPECT_EQ(picture(2), (std::vector<COLORREF>{0x11, 0x11, 0x11, 0x11, 0x11, 0x22, 0x11, 0x11, 0x11, 0x11, 0x11, 0x33}));
    EXPECT_EQ(picture(3), std::vector<COLORREF>(12, 0x44));
    // The first frame is a copy of the source, which had no tag of its own. Composed frames are
    // new pictures tagged "Source", while the full-screen last frame still names the file it came
    // from.
    EXPECT_EQ(anim.GetFrame(0)->GetOriginTag(), "(Copy of) [Unknown]");
    EXPECT_EQ(anim.GetFrame(1)->GetSourceDescription(), "Virtual: Bitmap from CxImage");
    EXPECT_EQ(anim.GetFrame(1)->GetOriginTag(), "Source");
    EXPECT_EQ(anim.GetFrame(3)->GetSourceDescription(), "anim.gif");

    // The file gone, the second frame cannot be read.
    std::filesystem::remove(Home() / "anim.gif");
    // The source still holds its first picture in memory, but later frames are read from the file
    // again. One failed frame discards the whole animation.
    EXPECT_FALSE(anim.LoadFrames(source, &messages));
    EXPECT_EQ(anim.GetFrameCount(), 0);
    // The file loader reports first and the animation adds the frame number, counted from 0.
    EXPECT_EQ(Strings(messages), (std::vector<std::string>{"General - Failed to load File: [anim.gif]",
                                                           "General - Failed to load frame 1 from file: [anim.gif]"}));
}

TEST(BitmapSkinAnim, FramesOfImagesWithoutAFileOrResourceCannotBeLoaded)
{
    WriteFile(Home() / "two.gif", quorix::test::MakeGif(1, 1, {0}, {{0, 0, 1, 1, -1, {0}}, {0, 0, 1, 1, -1, {0}}}));
    CBitmap_Skin_Plain file, made;
    ASSERT_TRUE(file.LoadFile((Home() / "two.gif").c_str(), nullptr, "", 0));
    CBitmap_Skin_Anim anim;
    // The picture is the same, but made this way it has no file or resource from which the second
    // frame could be read.
    made.CreateFromCxImage(file.GetImage(), "made");
    CStringArray messages;
    EXPECT_FALSE(anim.LoadFrames(made, &messages));
    EXPECT_EQ(Strings(messages), (std::vector<std::string>{"General - Internal error while loading frame"}));
    CBitmap_Skin_Plain none;
    EXPECT_FALSE(anim.LoadFrames(none, &messages));
}

TEST(BitmapSkinAnim, AnimationsBeyondTheFrameLimitAreRefused)
{
    // Frames count from 0, so the one past the limit has the number kMaxFrames. The expected
    // message spells that number out and has to change with the constant.
    const std::vector<quorix::test::GifFrameSpec> frames(CBitmap_Skin_Anim::kMaxFrames + 1,
                                                         {0, 0, 1, 1, -1, {0}});
    WriteFile(Home() / "long.gif", quorix::test::MakeGif(1, 1, {0}, frames));
    CBitmap_Skin_Plain source;
    ASSERT_TRUE(source.LoadFile((Home() / "long.gif").c_str(), nullptr, "", 0));
    CBitmap_Skin_Anim anim;
    CStringArray messages;
    EXPECT_FALSE(anim.LoadFrames(source, &messages));
    EXPECT_EQ(anim.GetFrameCount(), 0);
    EXPECT_EQ(Strings(messages), (std::vector<std::string>{"General - Failed to load frame 1024 from file: [long.gif]"}));
}

TEST(BitmapSkinMap, RegionsOfOneExactColour)
{
    // 4 x 3, top-down: A marks an L, B a rectangle, C one pixel that differs from A by one.
    constexpr uint32_t A = 0xFF0000, B = 0x0000FF, C = 0xFE0000, G = 0x00FF00;
    CBitmap_Skin_Map map;
    EXPECT_EQ(map.GetOriginTag(), "CBitmap_Skin_Map");
    HRGN region = nullptr;
    RECT box{};
    int type = -1;
    // Without a picture the call fails and leaves the region handle null.
    EXPECT_FALSE(map.CreateRegion(RGB(255, 0, 0), region, box, &type));
    EXPECT_EQ(region, nullptr);
    map.CreateFromCxImage(MakeImage(4, 3, {A, G, B, B,  //
                                           A, G, B, B,  //
                                           A, A, C, G}),
                          "map");
    struct Case {
        COLORREF color;
        int type;
        RECT box;
    };
    // Right and bottom are exclusive. The L needs more than one rectangle and is therefore
    // complex, and 0xFE0000 must not be taken for 0xFF0000. A colour that is absent is still a
    // success, with an empty region and box.
    const Case cases[] = {
        {RGB(255, 0, 0), COMPLEXREGION, {0, 0, 2, 3}},
        {RGB(0, 0, 255), SIMPLEREGION, {2, 0, 4, 2}},
        {RGB(254, 0, 0), SIMPLEREGION, {2, 2, 3, 3}},
        {RGB(1, 2, 3), NULLREGION, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.color);
        // The same box and type go into each call, so the absent colour at the end also has to
        // overwrite the values of the one before it.
        ASSERT_TRUE(map.CreateRegion(c.color, region, box, &type));
        EXPECT_EQ(type, c.type);
        EXPECT_EQ(box.left, c.box.left);
        EXPECT_EQ(box.top, c.box.top);
        EXPECT_EQ(box.right, c.box.right);
        EXPECT_EQ(box.bottom, c.box.bottom);
    }
    // The type pointer may be null. Checking point by point proves the shape of the L, which its
    // box alone cannot.
    ASSERT_TRUE(map.CreateRegionNoBox(RGB(255, 0, 0), region, nullptr));
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(PtInRegion(region, x, y) != 0, x == 0 || (x == 1 && y == 2)) << x << "," << y;
    DeleteObject(region);
    // The map is left the right way up.
    EXPECT_EQ(ColorAt(map, 2, 2), RGB(254, 0, 0));
    // Green sits at (1, 0), (1, 1) and (3, 2), so its box reaches the right and bottom edges, 4
    // and 3.
    ASSERT_TRUE(map.GetColorBox(RGB(0, 255, 0), box, &type));
    EXPECT_EQ(type, COMPLEXREGION);
    EXPECT_EQ(box.right, 4);
    EXPECT_EQ(box.bottom, 3);
}
