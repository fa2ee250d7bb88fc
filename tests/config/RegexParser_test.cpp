/*
 * Turns a parsed regular expression into one line of text and compares it with tables of expected
 * results. The first table pairs patterns with the tokens they parse to; the second pairs faulty
 * patterns with the exact message of the RegexError they throw. Both tests go through
 * RegexParser_Parse and run their whole table in one test, so a failing case is told apart only by
 * the pattern printed with it.
 */
#include "config/scanner/RegexParser.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

// Token list as text: chars as "text", negated sets as ^"text", operators as
// themselves; the start and end tokens are checked and left out.
std::string Describe(const RegexParser& parser)
{
    EXPECT_EQ(parser.m_Kinds.front(), RegexToken_Start);
    EXPECT_EQ(parser.m_Kinds.back(), RegexToken_End);
    std::string out;
    for (size_t i = 1; i + 1 < parser.m_Kinds.size(); ++i) {
        if (!out.empty())
            out += ' ';
        const int32_t kind = parser.m_Kinds[i];
        if (kind != RegexToken_Chars && kind != RegexToken_NegatedSet) {
            // m_Kinds and m_Texts run in parallel: one index gives a token's kind and its text,
            // and an operator's text is already its sign.
            out += parser.m_Texts[i];
            continue;
        }
        if (kind == RegexToken_NegatedSet)
            out += '^';
        out += '"';
        // The byte is read as unsigned so that 0x80 and above stay positive: "\777" then prints as
        // \xFF, not as a sign-extended int.
        for (unsigned char c : parser.m_Texts[i]) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            // A space or backslash inside a token is written as \x20 or \x5C, so a bare space in
            // the result only ever separates tokens.
            out += (c >= 0x21 && c < 0x7F && c != '\\') ? std::string(1, char(c)) : std::string(hex);
        }
        out += '"';
    }
    return out;
}

// Both ends are included, and bytes are escaped as in Describe, so the result can be pasted into
// an expected token.
std::string Range(int from, int to)
{
    std::string out;
    for (int c = from; c <= to; ++c) {
        char hex[8];
        std::snprintf(hex, sizeof hex, "\\x%02X", c);
        out += (c >= 0x21 && c < 0x7F && c != '\\') ? std::string(1, char(c)) : std::string(hex);
    }
    return out;
}

struct Case {
    const char* pattern;
    // Holds the expected error message in the table of faults.
    std::string tokens;
};

TEST(RegexParser, ParsesEscapesSetsAndExpansions)
{
    // Sets come out sorted with duplicates kept: [zyx] gives xyz and [aa] gives aa. In [\t-\r] the
    // range runs from tab (9) to the backslash itself (0x5C), and r follows as a plain char.
    // Repeats are expanded into copies: a{2,4} is two required and two optional ones.
    const Case cases[] = {
        {"", ""},
        {"ab|c", "\"a\" \"b\" | \"c\""},
        {"(a.)?", "( \"a\" . ) ?"},
        {"\\101b", "\"A\" \"b\""},
        {"\\777", "\"\\xFF\""},
        {"\\x41\\x7e", "\"A\" \"~\""},
        {"\\cA\\ca", "\"\\x01\" \"\\x01\""},
        {"\\e", "\"\\x5C\""},
        {"\\a\\b\\f\\n\\r\\t\\v", "\"\\x07\" \"\\x08\" \"\\x0C\" \"\\x0A\" \"\\x0D\" \"\\x09\" \"\\x0B\""},
        {"\\d\\.\\{", "\"d\" \".\" \"{\""},
        {"]}^$-", "\"]\" \"}\" \"^\" \"$\" \"-\""},
        {"[\\t-\\r]", "\"" + Range(9, 0x5C) + "r\""},
        {"[zyx]", "\"xyz\""},
        {"[aa]", "\"aa\""},
        {"[z-a]", "\"" + Range('a', 'z') + "\""},
        {"[-+]", "\"+-\""},
        {"[a-c-e]", "\"-abce\""},
        {"[]", "\"\""},
        {"[^]", "^\"\""},
        {"[^a-c]", "^\"abc\""},
        {"a+", "\"a\" \"a\" *"},
        {"(ab)+", "( \"a\" \"b\" ) ( \"a\" \"b\" ) *"},
        {"a{0,0}", ""},
        {"a{,0}", ""},
        {"a{0}", ""},
        {"a{0,}", "\"a\" *"},
        {"a{,}", "\"a\" *"},
        {"a{3}", "\"a\" \"a\" \"a\""},
        {"a{2,4}", "\"a\" \"a\" \"a\" ? \"a\" ?"},
        {"a{0,3}", "\"a\" ? \"a\" ? \"a\" ?"},
        {"a{,2}", "\"a\" ? \"a\" ?"},
        {"a{2,}", "\"a\" \"a\" \"a\" *"},
        {"a{2}*", "\"a\" \"a\" *"},
        {"x(ab){2}", "\"x\" ( \"a\" \"b\" ) ( \"a\" \"b\" )"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Describe(RegexParser_Parse(c.pattern)), c.tokens) << "pattern: " << c.pattern;
}

TEST(RegexParser, ReportsEveryFaultWithItsMessage)
{
    // Faults are reported against the expanded tokens: in "a+*" the plus has already become a copy
    // and a star, so the message names '*' against '*'. The last pattern has small counts that
    // multiply to 50 * 50 * 50 = 125000 copies, so the size limit must hold for the expansion, not
    // for a single count.
    const Case cases[] = {
        {"*", "ERROR: '' against '*' invalid at position 1."},
        {"()", "ERROR: '(' against ')' invalid at position 2."},
        {"a|", "ERROR: '|' against '' invalid at position 2."},
        {"a|*", "ERROR: '|' against '*' invalid at position 3."},
        {"a?+", "ERROR: '?' against '+' invalid at position 3."},
        {"a+*", "ERROR: '*' against '*' invalid at position 3."},
        {"a{1,2}*", "ERROR: '?' against '*' invalid at position 7."},
        {"a)", "ERROR: Parenthesis count < 0 at position 2."},
        {"(a", "ERROR: Parenthesis count != 0."},
        {"a\\", "ERROR: No chars following escape char ('\\')"},
        {"ab\\u", "ERROR: \\u not supported in ANSI build at position 3."},
        {"\\18", "ERROR: Invalid octal character ('8') at position 2."},
        {"\\1", "ERROR: Unexpected end of string at position 2."},
        {"\\c1", "ERROR: Invalid control character ('1') at position 2."},
        {"\\c", "ERROR: No chars following \"\\c\" at position 2."},
        {"\\x4g", "ERROR: Invalid hex character ('g') at position 3."},
        {"\\x4", "ERROR: Unexpected end of string at position 3."},
        {"[a-]", "ERROR: end of charset (']') invalid at position 3."},
        {"[abc", "ERROR: Unexpected end of string at position 4."},
        {"a{3,1}", "ERROR: Min is greater than Max at position 5"},
        {"a{}", "ERROR: Invalid char '}' at position 2."},
        {"a{1x}", "ERROR: Invalid char 'x' at position 3."},
        {"a{99999}", "ERROR: Pattern too large at position 8."},
        {"((a{50}){50}){50}", "ERROR: Pattern too large at position 17."},
    };
    for (const Case& c : cases) {
        try {
            RegexParser_Parse(c.pattern);
            // Reached only if the parser returns normally; the failure is recorded and the
            // remaining cases still run.
            ADD_FAILURE() << "no error for " << c.pattern;
        } catch (const RegexError& e) {
            EXPECT_EQ(e.what(), c.tokens) << "pattern: " << c.pattern;
        }
    }
}

}  // namespace
