/*
 * Pins down CString: formatting, searching, extraction, editing, trimming, tokenizing, comparison,
 * case mapping and direct buffer access. Lengths and positions count bytes, while case mapping,
 * reversal and CompareNoCase treat the bytes as UTF-8 and must keep invalid sequences intact.
 * Tables of cases serve where one call is tried on many inputs. Calls that edit in place are
 * chained on one string in places, so there each expected value depends on the lines above it.
 */
#include "platform/mfc/values/String.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

TEST(StringTest, FormatFollowsTheCRuntime)
{
    struct Case {
        CString got;
        const char* expected;
    };
    // Arguments travel by value into the variadic Format, so a CString passed for %s must work
    // there as it is, without a cast.
    auto fmt = [](const char* f, auto... args) {
        CString s;
        s.Format(f, args...);
        return s;
    };
    const CString name("World");
    // Some rows are easy to misread. The width in %05d includes the sign, giving "-0042". The
    // double nearest 2.345 lies slightly above it and rounds to 2.35, whereas 0.25 is an exact tie
    // and goes to the even digit, 0.2. The %n row prints nothing and must not store through its
    // null pointer.
    const Case cases[] = {
        {fmt("%d|%5d|%-5d|%05d", 42, 42, 42, -42), "42|   42|42   |-0042"},
        {fmt("%I64d", INT64_C(-9000000000)), "-9000000000"},
        {fmt("%I64d.%03I64d", INT64_C(1), INT64_C(7)), "1.007"},
        {fmt("%I64u %I64x %I32d", UINT64_C(18446744073709551615), UINT64_C(255), 7), "18446744073709551615 ff 7"},
        {fmt("%ld %lu %lx %lld", LONG(-2), DWORD(4000000000u), DWORD(255), INT64_C(-5)), "-2 4000000000 ff -5"},
        {fmt("%f %.2f %e %lf", 1.5, 2.345, 1000.0, 0.5), "1.500000 2.35 1.000000e+03 0.500000"},
        {fmt("%s, %s!", "Hello", name), "Hello, World!"},
        {fmt("%.3s|%5s|%-3s|", "abcdef", "ab", "a"), "abc|   ab|a  |"},
        {fmt("%x %X %o %c %%", 255, 255, 8, 'q'), "ff FF 10 q %"},
        {fmt("%.3d", 7), "007"},
        {fmt("%*d|%.*f", 4, 1, 1, 0.25), "   1|0.2"},
        {fmt("Index %n done", static_cast<int*>(nullptr)), "Index  done"},
        {fmt("I am %s", "here"), "I am here"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(c.got, c.expected);
}

TEST(StringTest, FormatLongOutputAndAppend)
{
    CString s;
    // Long enough that a small fixed buffer would cut it off or overflow.
    s.Format("%s", CString('x', 2000));
    EXPECT_EQ(s.GetLength(), 2000);
    s.AppendFormat("-%d", 5);
    EXPECT_EQ(s.Right(3), "x-5");
    s.Format("%d", 1);
    EXPECT_EQ(s, "1");

    // The string itself as the format or an argument, short and long.
    s = "<%s>";
    // Gives "<" + "<%s>" + ">". The old text must stay readable until the result is complete, and
    // the inserted %s is not expanded again.
    s.Format(s, s);
    EXPECT_EQ(s, "<<%s>>");
    s.AppendFormat("%s", s);
    EXPECT_EQ(s, "<<%s>><<%s>>");
    s = CString('y', 1000);
    // Growing from 1000 to 3000 characters may move the buffer while both arguments still point
    // into the old one.
    s.AppendFormat("%s%s", s, s);
    EXPECT_EQ(s.GetLength(), 3000);
}

TEST(StringTest, Find)
{
    const CString s("a,b;c,,d");
    EXPECT_EQ(s.Find(','), 1);
    // The commas are at 1, 5 and 6, so starting at 2 skips the first.
    EXPECT_EQ(s.Find(',', 2), 5);
    EXPECT_EQ(s.Find(',', 100), -1);
    EXPECT_EQ(s.Find(",,"), 5);
    EXPECT_EQ(s.Find("zz"), -1);
    // An empty search string matches where the search starts, as long as that is within the
    // string.
    EXPECT_EQ(s.Find("", 3), 3);
    // The length is 8, so a start of 9 is already outside and gives -1.
    EXPECT_EQ(s.Find("d", 9), -1);
    EXPECT_EQ(s.ReverseFind(','), 6);
    EXPECT_EQ(s.ReverseFind('z'), -1);
    EXPECT_EQ(s.FindOneOf(";d"), 3);
    EXPECT_EQ(s.FindOneOf(""), -1);
    EXPECT_EQ(CString().Find('a'), -1);
}

TEST(StringTest, ExtractionClampsLikeMfc)
{
    const CString s("abcdef");
    EXPECT_EQ(s.Mid(2), "cdef");
    EXPECT_EQ(s.Mid(2, 2), "cd");
    // The start is raised to 0 but the count stays 2; the part before the string is not deducted
    // from it.
    EXPECT_EQ(s.Mid(-3, 2), "ab");
    EXPECT_EQ(s.Mid(4, 100), "ef");
    EXPECT_EQ(s.Mid(6), "");
    EXPECT_EQ(s.Mid(99, 1), "");
    EXPECT_EQ(s.Mid(1, -1), "");
    EXPECT_EQ(s.Left(3), "abc");
    EXPECT_EQ(s.Left(-1), "");
    EXPECT_EQ(s.Left(99), "abcdef");
    EXPECT_EQ(s.Right(2), "ef");
    EXPECT_EQ(s.Right(99), "abcdef");
    EXPECT_EQ(s.Right(-2), "");
    // Stops at "1", the first character outside the set, so nothing after it counts.
    EXPECT_EQ(CString("  ab12x").SpanIncluding(" ab"), "  ab");
    EXPECT_EQ(CString("key=value").SpanExcluding("=:"), "key");
    // Without any stop character the whole string is returned.
    EXPECT_EQ(CString("key").SpanExcluding("="), "key");
}

TEST(StringTest, ReplaceRemoveInsertDelete)
{
    CString s("a.b.c");
    EXPECT_EQ(s.Replace('.', '/'), 2);
    EXPECT_EQ(s, "a/b/c");
    s = "aaaa";
    // Matches do not overlap: "aaaa" holds "aa" at 0 and at 2, not at 1.
    EXPECT_EQ(s.Replace("aa", "b"), 2);
    EXPECT_EQ(s, "bb");
    s = "x%y%";
    // Replaced text is not searched again, or doubling the percent signs would never end.
    EXPECT_EQ(s.Replace("%", "%%"), 2);
    EXPECT_EQ(s, "x%%y%%");
    EXPECT_EQ(s.Replace("", "z"), 0);
    // A null replacement deletes the matches.
    EXPECT_EQ(s.Replace("%%", nullptr), 2);
    EXPECT_EQ(s, "xy");
    s = "banana";
    EXPECT_EQ(s.Remove('a'), 3);
    EXPECT_EQ(s, "bnn");
    EXPECT_EQ(s.Insert(1, 'A'), 4);
    // Positions beyond either end are clamped, so 99 appends and the -5 below prepends. Each call
    // returns the new length.
    EXPECT_EQ(s.Insert(99, "Z"), 5);
    EXPECT_EQ(s.Insert(-5, "<"), 6);
    EXPECT_EQ(s, "<bAnnZ");
    EXPECT_EQ(s.Delete(1, 2), 4);
    EXPECT_EQ(s, "<nnZ");
    // The count is cut to what is left: "nZ" goes and "<n" remains.
    EXPECT_EQ(s.Delete(2, 99), 2);
    // A start past the end removes nothing and returns the unchanged length.
    EXPECT_EQ(s.Delete(5), 2);
    EXPECT_EQ(s.Delete(0, 0), 2);
    EXPECT_EQ(s, "<n");
}

TEST(StringTest, Trim)
{
    struct Case {
        const char* in;
        const char* both;
        const char* left;
        const char* right;
    };
    const Case cases[] = {
        {"  a b \t\r\n", "a b", "a b \t\r\n", "  a b"},
        {"   ", "", "", ""},
        {"", "", "", ""},
        {"x", "x", "x", "x"},
    };
    for (const Case& c : cases) {
        // Each call gets a fresh string, because trimming changes the object itself.
        EXPECT_EQ(CString(c.in).Trim(), c.both);
        EXPECT_EQ(CString(c.in).TrimLeft(), c.left);
        EXPECT_EQ(CString(c.in).TrimRight(), c.right);
    }
    EXPECT_EQ(CString("\"quoted\"").Trim('"'), "quoted");
    // The argument is a set of characters, so their order and repetition do not matter.
    EXPECT_EQ(CString("--==x=-").Trim("-="), "x");
    EXPECT_EQ(CString("--x").TrimLeft(""), "--x");
    // Non-breaking space and other multi-byte characters are not trimmed byte by byte.
    EXPECT_EQ(CString("\xC2\xA0x ").Trim(), "\xC2\xA0x");
}

TEST(StringTest, Tokenize)
{
    const CString s("%a%%bc%d");
    int pos = 0;
    std::vector<std::string> tokens;
    // The end is signalled by pos, not by an empty token. After "d" it is not yet -1, so the last
    // token is still collected. Leading and doubled separators yield no empty tokens.
    for (CString t = s.Tokenize("%", pos); pos != -1; t = s.Tokenize("%", pos))
        tokens.emplace_back(t);
    EXPECT_EQ(tokens, (std::vector<std::string>{"a", "bc", "d"}));

    pos = 0;
    EXPECT_EQ(CString("   ").Tokenize(" ", pos), "");
    EXPECT_EQ(pos, -1);
    pos = 2;
    // With no separators the rest from pos is one token: "cd" from position 2.
    EXPECT_EQ(CString("abcd").Tokenize("", pos), "cd");
    // All progress lives in pos, so a new string with the same text carries on from there and
    // finds the end.
    CString none = CString("abcd").Tokenize("", pos);
    EXPECT_EQ(pos, -1);
    EXPECT_TRUE(none.IsEmpty());
}

TEST(StringTest, CompareIsByteWiseAndNoCaseIsUnicode)
{
    struct Case {
        const char* a;
        const char* b;
        int compare;
        int noCase;
    };
    // In the "a_" row, "_" is 0x5F and lies between the letter cases: below "z" (0x7A) but above
    // "Z" (0x5A), so folding to upper case would flip the sign. The results are exactly -1, 0 or
    // 1, not just any number of the right sign.
    const Case cases[] = {
        {"abc", "abc", 0, 0},
        {"abc", "ABC", 1, 0},
        {"abc", "abd", -1, -1},
        {"ab", "abc", -1, -1},
        {"", "", 0, 0},
        {"a_", "AZ", 1, -1},  // folds to lower case, as the C runtime does
        {"\xC3\xA9t\xC3\xA9", "\xC3\x89T\xC3\x89", 1, 0},          // été / ÉTÉ
        {"\xD0\xBC\xD0\xB8\xD1\x80", "\xD0\x9C\xD0\x98\xD0\xA0", 1, 0},  // мир / МИР
        {"\xC3\xA9", "f", 1, 1},  // é sorts after the ASCII letters
        {"\xFF\xFE", "\xFF\xFE", 0, 0},  // invalid UTF-8 still compares equal to itself
        {"\xFF", "\xFE", 1, 1},
        {"\xC3", "\xC3\xA9", -1, 1},  // a stray byte sorts after every character
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
        EXPECT_EQ(CString(c.a).Compare(c.b), c.compare);
        EXPECT_EQ(CString(c.a).CompareNoCase(c.b), c.noCase);
        // Swapping the operands must negate the result, or sorting with this comparison would be
        // inconsistent.
        EXPECT_EQ(CString(c.b).CompareNoCase(CString(c.a)), -c.noCase);
    }
    // Null is treated as an empty string.
    EXPECT_EQ(CString("x").Compare(nullptr), 1);
    EXPECT_EQ(CString().CompareNoCase(nullptr), 0);
}

TEST(StringTest, CaseMappingOnUnicodeCharacters)
{
    struct Case {
        const char* in;
        const char* upper;
        const char* lower;
    };
    // The split literal in the last row is needed because a hex escape takes in every hex digit
    // after it, and "b" is one.
    const Case cases[] = {
        {"Hello, World 1", "HELLO, WORLD 1", "hello, world 1"},
        {"\xC3\xA9t\xC3\xA9", "\xC3\x89T\xC3\x89", "\xC3\xA9t\xC3\xA9"},
        {"\xCE\xB1\xCE\xB2\xCE\x93", "\xCE\x91\xCE\x92\xCE\x93", "\xCE\xB1\xCE\xB2\xCE\xB3"},  // αβΓ
        {"\xE6\x97\xA5\xE6\x9C\xAC", "\xE6\x97\xA5\xE6\x9C\xAC", "\xE6\x97\xA5\xE6\x9C\xAC"},  // no case
        {"a\xFF" "b\xC3", "A\xFF" "B\xC3", "a\xFF" "b\xC3"},  // broken bytes survive
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CString(c.in).MakeUpper(), c.upper);
        EXPECT_EQ(CString(c.in).MakeLower(), c.lower);
    }
    // Reverses characters, not bytes: C3 A9 keeps its order, as swapping the two would break the
    // UTF-8.
    EXPECT_EQ(CString("ab\xC3\xA9" "c").MakeReverse(), "c\xC3\xA9" "ba");
}

TEST(StringTest, Buffers)
{
    CString s("abc");
    char* p = s.GetBuffer(10);
    std::strcpy(p, "hello");
    // Without an argument the new length is found by looking for the terminator, so one must have
    // been written.
    s.ReleaseBuffer();
    EXPECT_EQ(s, "hello");
    EXPECT_EQ(s.GetLength(), 5);

    // Asking for 0 does not shorten the string; the text remains in the buffer.
    p = s.GetBuffer(0);
    EXPECT_STREQ(p, "hello");
    s.ReleaseBuffer(2);
    EXPECT_EQ(s, "he");

    p = s.GetBufferSetLength(4);
    // Copies no terminator, so the ReleaseBuffer below relies on the one GetBufferSetLength placed
    // after the fourth character.
    std::memcpy(p, "wxyz", 4);
    s.ReleaseBuffer();
    EXPECT_EQ(s, "wxyz");
}

TEST(StringTest, OperatorsAndElements)
{
    // The first operand must be a CString, since two literals cannot be added.
    CString s = CString("ab") + "cd" + 'e';
    s = 'x' + s;
    s = "<" + s + CString(">");
    EXPECT_EQ(s, "<xabcde>");
    EXPECT_TRUE("<xabcde>" == s);
    EXPECT_TRUE(s != "x");
    EXPECT_TRUE(CString("a") < CString("b"));
    // Ordering goes by byte value, so capitals come before lower-case letters: 0x42 < 0x61.
    EXPECT_TRUE(CString("B") < "a");
    EXPECT_TRUE("b" > CString("a"));
    EXPECT_EQ(s[1], 'x');
    EXPECT_EQ(s[size_t{2}], 'a');
    s.SetAt(0, '[');
    EXPECT_EQ(s.GetAt(0), '[');
    EXPECT_EQ(CString('-', 3), "---");
    EXPECT_EQ(CString("abcdef", 3), "abc");
    EXPECT_EQ(CString(static_cast<LPCTSTR>(nullptr)), "");
    // UTF-16 input is stored as UTF-8. The second character is a surrogate pair, which must become
    // one four-byte sequence, not two of three bytes.
    EXPECT_EQ(CString(u"\u00e9\U0001F600"), "\xC3\xA9\xF0\x9F\x98\x80");
    EXPECT_STREQ(static_cast<LPCTSTR>(CString("z")), "z");
    s.Empty();
    EXPECT_TRUE(s.IsEmpty());
}

}  // namespace
