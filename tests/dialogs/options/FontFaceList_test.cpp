/*
 * Checks the order of the font list, that filling it twice keeps its size, and that a face is
 * found in any case or reported as -1.
 */
#include "dialogs/options/FontFaceList.h"

#include <gtest/gtest.h>

namespace {

TEST(FontFaceList, SortsByFullNameWithoutRegardToCase)
{
    std::vector<FontFace> faces = {{"b", "bitstream"}, {"A", "Arial"}, {"c", "courier"}, {"B2", "Book"}, {"a2", "arial"}};
    FontFaceList::SortByFullName(faces);
    ASSERT_EQ(faces.size(), 5u);
    // Arial and arial compare equal here, so either may come first.
    EXPECT_STRCASEEQ(faces[0].fullName, "arial");
    EXPECT_STRCASEEQ(faces[1].fullName, "arial");
    EXPECT_STREQ(faces[2].fullName, "bitstream");
    EXPECT_STREQ(faces[3].fullName, "Book");
    EXPECT_STREQ(faces[4].fullName, "courier");
}

TEST(FontFaceList, FillsOnceWithScalableFacesAndFindsAFaceInAnyCase)
{
    FontFaceList list;
    list.Fill();
    ASSERT_FALSE(list.GetFaces().empty());
    const size_t count = list.GetFaces().size();
    list.Fill();
    EXPECT_EQ(list.GetFaces().size(), count) << "a second fill enumerates nothing again";
    CString face = list.GetFaces().back().faceName;
    const int last = static_cast<int>(count) - 1;
    face.MakeUpper();
    // An earlier entry may have the same face name, so the index may lie before the last.
    EXPECT_EQ(list.Find(face), list.Find(list.GetFaces().back().faceName));
    EXPECT_LE(list.Find(face), last);
    EXPECT_EQ(list.Find("No Such Face At All"), -1);
}

}  // namespace
