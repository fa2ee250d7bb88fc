/*
 * Checks conversion between UTF-8 and 16-bit units, and between local text and UTF-8. The
 * functions hand over buffers that the caller must free, which the owning pointers here do with
 * std::free.
 */
#include "runtime/text/Utf8Conversion.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace {

struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};
using CText = std::unique_ptr<char, FreeDeleter>;
using WText = std::unique_ptr<WCHAR, FreeDeleter>;

std::u16string Decode(const std::string& utf8)
{
    WText units(DecodeUtf8(utf8.c_str()));
    return units.get();
}

std::string Encode(const std::u16string& units)
{
    CText text(EncodeUtf8(units.c_str()));
    return text.get();
}

}  // namespace

TEST(Utf8Conversion, EncodesAndDecodesEveryWidthIncludingSurrogatePairs)
{
    struct Case {
        std::u16string units;
        std::string utf8;
    };
    // Covers one to four bytes per character; those past U+FFFF take four bytes and two 16-bit
    // units.
    const Case cases[] = {
        {u"abc", "abc"},
        {u"\u00e9", "\xC3\xA9"},
        {u"\u20ac", "\xE2\x82\xAC"},
        {u"\U0001F600", "\xF0\x9F\x98\x80"},
        {u"a\U00010348z", "a\xF0\x90\x8D\x88z"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Encode(c.units), c.utf8);
        EXPECT_EQ(Decode(c.utf8), c.units);
    }
}

TEST(Utf8Conversion, LoneSurrogateEncodesAsReplacementCharacter)
{
    // Built from a hex escape because a universal character name cannot denote a surrogate. The
    // three bytes are U+FFFD, and the x after it survives.
    EXPECT_EQ(Encode(std::u16string(1, u'\xD800') + u"x"), "\xEF\xBF\xBDx");
}

TEST(Utf8Conversion, TextCutShortInASequenceDecodesUpToThatSequence)
{
    EXPECT_EQ(Decode("ab\xE2\x82"), u"ab");
    EXPECT_EQ(Decode("ab\xF0\x9F\x98"), u"ab");
    EXPECT_EQ(Decode("\xC3"), u"");
}

TEST(Utf8Conversion, LocalTextRoundTrips)
{
    for (const char* local : {"abc", "caf\xC3\xA9", "\xF0\x9F\x8E\xB5 song"}) {
        char* utf8 = nullptr;
        ASSERT_EQ(ConvertToUtf8(local, &utf8), 0);
        CText utf8Owner(utf8);
        EXPECT_STREQ(utf8, local);
        char* back = nullptr;
        ASSERT_EQ(ConvertFromUtf8(utf8, &back), 0);
        CText backOwner(back);
        EXPECT_STREQ(back, local);
    }
}

TEST(Utf8Conversion, EmptyOrMalformedLocalTextFailsWithTranslationError)
{
    // The last entry is an overlong form, a slash spelt in two bytes, which UTF-8 forbids. Unlike
    // DecodeUtf8, this conversion also refuses a sequence that is cut short.
    for (const char* local : {"", "bad \xFF byte", "cut \xE2\x82", "\xC0\xAF"}) {
        char* out = nullptr;
        // Each capture must be ended by GetCapturedStderr in the same pass, before the next pass
        // starts another.
        testing::internal::CaptureStderr();
        EXPECT_EQ(ConvertToUtf8(local, &out), -1);
        EXPECT_NE(testing::internal::GetCapturedStderr().find("Unicode translation error"), std::string::npos);
        EXPECT_EQ(out, nullptr);
    }
}
