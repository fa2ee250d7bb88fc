#include "skin/controls/images/SkinResourcesAhead.h"

#include "platform/win32/gdi/GdiResource.h"
#include "skin/controls/images/Bitmap_Skin_Plain.h"
#include "tests/platform/imagelib/ImageFixtures.h"

#include <gtest/gtest.h>

namespace {

// Skin resources 9100 + i: a picture of i + 1 pixels wide, one pixel high,
// whose colour names its number.
constexpr UINT kFirst = 9100;
constexpr int kCount = 8;

const std::vector<std::vector<uint8_t>>& RegisterPictures()
{
    static const std::vector<std::vector<uint8_t>> pictures = [] {
        std::vector<std::vector<uint8_t>> made;
        for (int i = 0; i < kCount; ++i)
            made.push_back(quorix::test::MakeBmp24(i + 1, 1, std::vector<uint32_t>(i + 1, 0x100000u * (i + 1))));
        return made;
    }();
    for (int i = 0; i < kCount; ++i)
        quorix::gdi::RegisterResource("Skin", MAKEINTRESOURCEA(kFirst + i), pictures[i].data(),
                                      static_cast<DWORD>(pictures[i].size()));
    return pictures;
}

std::vector<UINT> AllPictures()
{
    std::vector<UINT> ids;
    for (int i = 0; i < kCount; ++i)
        ids.push_back(kFirst + static_cast<UINT>(i));
    return ids;
}

}  // namespace

TEST(SkinResourcesAhead, EachPictureIsTheResourceItselfInWhateverOrderItIsTaken)
{
    RegisterPictures();
    const SkinResourcesAhead ahead(AllPictures());
    // Last first: a picture the workers may not have begun is decoded by the taker.
    for (int i = kCount - 1; i >= 0; --i) {
        CBitmap_Skin_Plain image;
        image.LoadResource(kFirst + static_cast<UINT>(i), "Ahead", 0);
        ASSERT_TRUE(image.IsValid()) << i;
        EXPECT_EQ(image.GetWidth(), i + 1);
        RGBQUAD colour{};
        ASSERT_TRUE(image.GetPixelColor(i, 0, colour));
        EXPECT_EQ(colour.rgbRed, 0x10 * (i + 1)) << i;
        EXPECT_EQ(std::string(image.GetSourceDescription().GetString()), "ID:" + std::to_string(kFirst + static_cast<UINT>(i)));
    }
    // Each is handed out once; a second load decodes the resource again.
    CxImage again;
    EXPECT_FALSE(SkinResourcesAhead::Take(kFirst, 0, again));
    CBitmap_Skin_Plain second;
    second.LoadResource(kFirst, "Again", 0);
    EXPECT_TRUE(second.IsValid());
}

TEST(SkinResourcesAhead, WhatWasNotDecodedAheadIsLeftToTheCaller)
{
    RegisterPictures();
    static const char damaged[] = "BM and nothing a bitmap needs";
    quorix::gdi::RegisterResource("Skin", MAKEINTRESOURCEA(9190), damaged, sizeof damaged);
    CxImage image;
    {
        const SkinResourcesAhead ahead({9190, 9191, kFirst});
        EXPECT_FALSE(SkinResourcesAhead::Take(9190, 0, image));   // damaged
        EXPECT_FALSE(SkinResourcesAhead::Take(9191, 0, image));   // no such resource
        EXPECT_FALSE(SkinResourcesAhead::Take(kFirst + 1, 0, image));  // not asked ahead
        EXPECT_FALSE(SkinResourcesAhead::Take(kFirst, 1, image));  // another frame
        EXPECT_FALSE(image.IsValid());
        // The caller's own decoding reports the damaged one as before.
        CBitmap_Skin_Plain damagedImage;
        damagedImage.LoadResource(9190, "Damaged", 0);
        EXPECT_FALSE(damagedImage.IsValid());
    }
    // Pictures not taken go with the object.
    EXPECT_FALSE(SkinResourcesAhead::Take(kFirst, 0, image));
}
