/*
 * Checks the text helpers: formatting, searches that ignore case, splitting and joining of string
 * lists, and local time texts. Positions and sizes are in bytes, which shows wherever a case has
 * UTF-8 letters of two bytes.
 */
#include "runtime/text/StringUtils.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Copies the array into a type that EXPECT_EQ can compare and print whole.
std::vector<std::string> Entries(const CStringArray& array)
{
    std::vector<std::string> entries;
    for (INT_PTR i = 0; i < array.GetSize(); ++i)
        entries.push_back(array.GetAt(i).GetString());
    return entries;
}

}  // namespace

TEST(StringUtils, FormatStringCopiesTextWithoutPercentUnformatted)
{
    EXPECT_STREQ(FormatString("%d-%s", 7, "x"), "7-x");
    EXPECT_STREQ(FormatString("100 percent"), "100 percent");
}

TEST(StringUtils, FormatToBufferFollowsTruncationRules)
{
    char buffer[6];
    EXPECT_EQ(FormatToBuffer(buffer, sizeof buffer, "%s", "abc"), 3);
    EXPECT_STREQ(buffer, "abc");
    // Wipes the terminator left by abc, since the next two results fill all six bytes and end
    // without one; that is why they are compared by length. An exact fit returns 6, a cut text -1.
    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_EQ(FormatToBuffer(buffer, sizeof buffer, "%d", 123456), 6);
    EXPECT_EQ(std::string(buffer, 6), "123456");
    EXPECT_EQ(FormatToBuffer(buffer, sizeof buffer, "%s", "too long text"), -1);
    EXPECT_EQ(std::string(buffer, 6), "too lo");
}

TEST(StringUtils, StrFindNoCase)
{
    // The result is a byte offset: Ä takes two bytes, so ÄRGER starts at 2 + 4 + 1 + 3 + 1 = 11.
    const struct {
        const char* text;
        const char* needle;
        int expected;
    } cases[] = {
        {"Hello World", "world", 6},
        {"Hello", "", 0},
        {"", "a", -1},
        {"", "", 0},
        {"abc", "d", -1},
        {"\xC3\x84pfel und \xC3\x84RGER", "\xC3\xA4rger", 11},
        {"caf\xC3\x89", "\xC3\xA9", 3},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StrFindNoCase(c.text, c.needle), c.expected) << c.text << " / " << c.needle;
}

TEST(StringUtils, AllWordsSearch)
{
    EXPECT_TRUE(CAllWordsSearch("  ").IsEmpty());
    EXPECT_TRUE(CAllWordsSearch("").FoundIn("anything"));
    // Each word must occur, in whatever order and also inside a longer word. The aab and abab
    // cases need a search that resumes early enough after a partial match fails: in aaab the match
    // starts at 1, inside the first attempt.
    const struct {
        const char* search;
        const char* text;
        bool found;
    } cases[] = {
        {"ROCK live", "Rock Band - Live", true},
        {"ROCK live", "Rock Band", false},
        {"  band   ROCK ", "Rock Band", true},
        {"aab", "aaab", true},
        {"abab", "abaabab", true},
        {"abc", "ab", false},
        {"band", "Rock Bxnd Band", true},
        {"a", "", false},
        // Texts or words beyond ASCII are lower-cased by characters.
        {"büro ÄRGER", "Ärger im Büro", true},
        {"im", "Ärger im Büro", true},
        {"IM", "Ärger in Büro", false},
        {"é", "CAFÉ", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CAllWordsSearch(c.search).FoundIn(c.text), c.found) << c.search << " / " << c.text;
}

TEST(StringUtils, SplitString)
{
    CStringArray out;
    ASSERT_TRUE(SplitString(out, ",a,,b,", ",", false));
    // The empty parts before the first comma and between the double commas are kept, but the last
    // comma adds none after b.
    EXPECT_EQ(Entries(out), (std::vector<std::string>{"", "a", "", "b"}));
    ASSERT_TRUE(SplitString(out, ",a,,b,", ",", true));
    EXPECT_EQ(Entries(out), (std::vector<std::string>{"a", "b"}));
    ASSERT_TRUE(SplitString(out, " plain ", ",", true));
    EXPECT_EQ(Entries(out), (std::vector<std::string>{" plain "}));
    ASSERT_TRUE(SplitString(out, "a | b | c", " | ", true));
    EXPECT_EQ(Entries(out), (std::vector<std::string>{"a", "b", "c"}));
    ASSERT_TRUE(SplitString(out, "\n\n", "\n", true));
    EXPECT_TRUE(Entries(out).empty());
    out.Add("kept");
    // Empty text is refused and leaves the array as it was, whereas a successful split replaces
    // the contents.
    EXPECT_FALSE(SplitString(out, "", ",", false));
    EXPECT_EQ(Entries(out), (std::vector<std::string>{"kept"}));
}

TEST(StringUtils, SmallTextHelpers)
{
    EXPECT_EQ(CountChar("a/b/c", '/'), 2);
    EXPECT_TRUE(IsDigitsOnly(""));
    EXPECT_TRUE(IsDigitsOnly("0123"));
    EXPECT_FALSE(IsDigitsOnly("12a"));
    std::string text = "MiXeD \xC3\x84";
    StringToLower(text);
    EXPECT_EQ(text, "mixed \xC3\xA4");
}

TEST(StringUtils, MultiStringRoundTrip)
{
    CStringArray in;
    in.Add("one");
    in.Add("two");
    const auto buffer = ArrayToMultiString(in);
    // Each entry ends in a zero byte and one more closes the list: 3 + 1 + 3 + 1 + 1 = 9. The
    // length is given because the text itself contains zeros.
    EXPECT_EQ(std::string(buffer.get(), 9), std::string("one\0two\0\0", 9));
    CStringArray out;
    ASSERT_TRUE(MultiStringToArray(buffer.get(), out));
    EXPECT_EQ(Entries(out), (std::vector<std::string>{"one", "two"}));
    EXPECT_FALSE(MultiStringToArray(nullptr, out));
    EXPECT_FALSE(MultiStringToArray("", out));
    EXPECT_EQ(out.GetSize(), 0);
}

TEST(StringUtils, FormatTimeUsesLocalTime)
{
    setenv("TZ", "UTC", 1);
    // Makes the changed TZ take effect. 86400 + 3661 seconds are one day, one hour, one minute and
    // one second.
    tzset();
    EXPECT_STREQ(FormatTime(86400 + 3661, "%d.%m.%Y - %H:%M:%S"), "02.01.1970 - 01:01:01");
}
