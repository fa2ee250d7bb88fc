/*
 * Compiles small rule sets into state machines and checks the tokens they cut from a text, or the
 * states themselves. Compile and Tokens carry most tests: the first turns pattern and id pairs
 * into a scanner, the second runs it to the end of the text. An id of 0 makes the scanner skip the
 * match, -1 marks the end and -2 a byte that no rule matches. The last test does the same with the
 * shared scanners of the configuration language.
 */
#include "config/ConfigScanners.h"
#include "config/scanner/ConfigScanner.h"
#include "config/scanner/RegexParser.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

// The order of the pairs matters, because the earlier rule wins when two match the same length. A
// bad pattern throws RegexError out of here.
ConfigScanner Compile(std::vector<std::pair<const char*, int32_t>> rules)
{
    LexerRuleSet ruleSet;
    for (const auto& [pattern, id] : rules)
        LexerRuleSet_AddRule(ruleSet, pattern, id);
    ConfigScanner scanner;
    ConfigScanner_Compile(scanner, ruleSet);
    return scanner;
}

// Every token of the text as (id, text), up to and including the -1.
std::vector<std::pair<int32_t, std::string>> Tokens(const ConfigScanner& scanner, const char* text)
{
    std::vector<std::pair<int32_t, std::string>> out;
    std::string token;
    for (;;) {
        // Moves the local pointer past the token, so the next round continues there. An unmatched
        // byte is consumed too, which is why the loop reaches the end on any text.
        const int32_t id = ConfigScanner_NextToken(scanner, &text, token);
        out.emplace_back(id, token);
        if (id == -1)
            return out;
    }
}

using TokenList = std::vector<std::pair<int32_t, std::string>>;

// Both rules match the two letters of "if", so their order decides. In "ifx" the word rule matches
// three letters and wins even when it comes second.
TEST(ConfigScanner, LongestMatchWinsAndEarliestRuleBreaksTies)
{
    const ConfigScanner wordFirst = Compile({{"[a-z]+", 1}, {"if", 2}});
    const ConfigScanner ifFirst = Compile({{"if", 2}, {"[a-z]+", 1}});
    EXPECT_EQ(Tokens(wordFirst, "if"), (TokenList{{1, "if"}, {-1, ""}}));
    EXPECT_EQ(Tokens(ifFirst, "if"), (TokenList{{2, "if"}, {-1, ""}}));
    EXPECT_EQ(Tokens(ifFirst, "ifx"), (TokenList{{1, "ifx"}, {-1, ""}}));

    // The second "ab" rule can never be returned, as the first one always wins the tie.
    const ConfigScanner same = Compile({{"ab", 1}, {"ab", 2}, {"a", 3}});
    EXPECT_EQ(Tokens(same, "aba"), (TokenList{{1, "ab"}, {3, "a"}, {-1, ""}}));
}

TEST(ConfigScanner, SkipsIdZeroAndFallsBackToLastAcceptingPosition)
{
    const ConfigScanner words = Compile({{"[ \t\n\r]+", 0}, {"[a-z]+", 5}});
    EXPECT_EQ(Tokens(words, "  ab  cd"), (TokenList{{5, "ab"}, {5, "cd"}, {-1, ""}}));
    EXPECT_EQ(Tokens(words, ""), (TokenList{{-1, ""}}));

    const ConfigScanner prefix = Compile({{"a", 1}, {"abc", 2}});
    // After "ab" the scanner hopes for "c" and meets "x". It goes back to the last accepted
    // position, after "a", and then reports "b" and "x" one byte at a time.
    EXPECT_EQ(Tokens(prefix, "abx"), (TokenList{{1, "a"}, {-2, "b"}, {-2, "x"}, {-1, ""}}));
    EXPECT_EQ(Tokens(prefix, "ab"), (TokenList{{1, "a"}, {-2, "b"}, {-1, ""}}));

    const ConfigScanner ab = Compile({{"ab", 1}});
    const char* text = "ac";
    EXPECT_EQ(ScanDFA_Match(ab, &text), -2);
    // A failed match moves the text on by a single byte, even though "a" had begun a possible
    // match.
    EXPECT_STREQ(text, "c");
}

TEST(ConfigScanner, NeverReturnsAnEmptyMatch)
{
    // A rule that matches the empty string still consumes at least one byte.
    const ConfigScanner star = Compile({{"a*", 0}, {"b?", 1}});
    EXPECT_EQ(Tokens(star, "aacb"), (TokenList{{-2, "c"}, {1, "b"}, {-1, ""}}));
}

TEST(ConfigScanner, AlphabetAndNegatedSets)
{
    const ConfigScanner any = Compile({{".", 1}});
    int transitions = 0;
    for (int b = 0; b < 256; ++b)
        transitions += any.Next(any.m_States[0], static_cast<unsigned char>(b)) != nullptr;
    // So a dot leaves out 25 of the 256 byte values.
    EXPECT_EQ(transitions, 231);

    const ConfigScanner notA = Compile({{"[^a]", 1}, {"[\\x01]", 2}});
    const DfaState& start = notA.m_States[0];
    EXPECT_EQ(notA.Next(start, 'a'), nullptr);
    EXPECT_NE(notA.Next(start, 0x80), nullptr);
    EXPECT_NE(notA.Next(start, 0xFF), nullptr);
    EXPECT_NE(notA.Next(start, '\t'), nullptr);
    // Bytes 2 and 20 are not "a", yet the negated set does not include them: it is taken from the
    // scanner's alphabet, not from all bytes.
    EXPECT_EQ(notA.Next(start, 2), nullptr);
    EXPECT_EQ(notA.Next(start, 20), nullptr);
    ASSERT_NE(notA.Next(start, 1), nullptr);
    // If the negated set covered byte 1, rule 1 would win the tie as the earlier rule. Token 2
    // shows that only the explicit set matches it.
    EXPECT_EQ(notA.Next(start, 1)->m_nToken, 2);
}

TEST(ConfigScanner, SharedPrefixesShareStates)
{
    const ConfigScanner scanner = Compile({{"abc", 1}, {"abd", 2}});
    ASSERT_EQ(scanner.m_States.size(), 5u);  // start, a, ab, abc, abd
    const DfaState* ab = scanner.Next(*scanner.Next(scanner.m_States[0], 'a'), 'b');
    EXPECT_EQ(scanner.Next(*ab, 'c')->m_nToken, 1);
    EXPECT_EQ(scanner.Next(*ab, 'd')->m_nToken, 2);

    // States that behave alike are merged: one state after "a" or "c".
    const ConfigScanner merged = Compile({{"ab|cb", 1}, {"x{200}", 2}});
    EXPECT_EQ(merged.Next(merged.m_States[0], 'a'), merged.Next(merged.m_States[0], 'c'));
    // Three states serve "ab|cb": the start, the one shared after "a" or "c", and the accepting
    // one. The repeated "x" adds one for each of its 200 letters.
    EXPECT_EQ(merged.m_States.size(), 3u + 200u);
    // With no rules at all, every byte comes back as unmatched and the end is still reported.
    EXPECT_EQ(Tokens(Compile({}), "ab"), (TokenList{{-2, "a"}, {-2, "b"}, {-1, ""}}));

    const ConfigScanner nested = Compile({{"ab", 1}, {"a", 2}});
    const DfaState* a = nested.Next(nested.m_States[0], 'a');
    // A state can accept and still lead on: "a" is a token by itself and the beginning of "ab".
    EXPECT_TRUE(a->m_bAccepting);
    EXPECT_EQ(a->m_nToken, 2);
    EXPECT_EQ(nested.Next(*a, 'b')->m_nToken, 1);
}

TEST(ConfigScanner, BadRuleSetsThrowAndKeepTheOldStates)
{
    ConfigScanner scanner = Compile({{"x", 1}});
    LexerRuleSet bad;
    LexerRuleSet_AddRule(bad, "y", 1);
    LexerRuleSet_AddRule(bad, "(", 2);
    // The first rule is valid and the second is not; one bad pattern rejects the whole set, and
    // the scanner keeps working with its earlier rules.
    EXPECT_THROW(ConfigScanner_Compile(scanner, bad), RegexError);
    EXPECT_EQ(Tokens(scanner, "x"), (TokenList{{1, "x"}, {-1, ""}}));

    // Subset construction that would explode is refused, not run to the end.
    LexerRuleSet huge;
    // To know whether the 21st letter from the end was an "a", the machine has to remember the
    // last 21 letters, which takes about 2^21, or two million, states.
    LexerRuleSet_AddRule(huge, "(a|b)*a(a|b){20}", 1);
    try {
        ConfigScanner_Compile(scanner, huge);
        ADD_FAILURE();
    } catch (const RegexError& e) {
        EXPECT_STREQ(e.what(), "ERROR: Automaton too large.");
    }
}

TEST(ConfigScanners, MainRulesTokeniseTheLanguage)
{
    const ConfigScanners& shared = ConfigScanners_Get();
    // Every call returns the same object, so the scanners can be compared by address.
    EXPECT_EQ(&shared, &ConfigScanners_Get());

    const TokenList tokens = Tokens(shared.m_Main,
                                    "Main {\n\tw: [int:1,2] -3 4.5; t: TRUE trueX \"a\\\"b\" 7!#FFF 12!#123456:80 "
                                    "(1,2,3) (1,2,3:4) #abc:d\x01}");
    // The main scanner gives tkFloat for any number, even "-3"; telling whole numbers apart is
    // left to the number scanner below. The blank before a colour index belongs to its token, as
    // in " 7!". "trueX" is an identifier because the longer match beats the one for "true".
    const TokenList expected = {
        {tkBlockHead, "Main {"}, {tkValueName, "w:"}, {tkValueSpec, "[int:1,2]"}, {tkFloat, "-3"},
        {tkFloat, "4.5"}, {tkTerminator, ";"}, {tkValueName, "t:"}, {tkBool, "TRUE"},
        {tkIdentifier, "trueX"}, {tkString, "\"a\\\"b\""}, {tkColorIndexFollow, " 7!"}, {tkColorHex3, "#FFF"},
        {tkColorIndexFollow, " 12!"}, {tkColorHex6Alpha, "#123456:80"}, {tkColorRGB, "(1,2,3)"},
        {tkColorRGBAlpha, "(1,2,3:4)"}, {tkColorHex3Alpha, "#abc:d"}, {-2, "\x01"}, {tkBlockEnd, "}"},
        {-1, ""},
    };
    EXPECT_EQ(tokens, expected);

    EXPECT_EQ(Tokens(shared.m_Number, "-12"), (TokenList{{tkInt, "-12"}, {-1, ""}}));
    EXPECT_EQ(Tokens(shared.m_Number, "12."), (TokenList{{tkFloat, "12."}, {-1, ""}}));
    // Blanks and line breaks between the name and the brace are skipped, so the brace may stand on
    // the next line.
    EXPECT_EQ(Tokens(shared.m_BlockHead, "item_01 \n{"), (TokenList{{bhName, "item_01"}, {bhOpen, "{"}, {-1, ""}}));
    EXPECT_EQ(Tokens(shared.m_ValueSpec, "[rgb:1,2]"),
              (TokenList{{vsOpen, "["}, {vsWord, "rgb"}, {vsColon, ":"}, {vsNumber, "1"}, {vsComma, ","},
                         {vsNumber, "2"}, {vsClose, "]"}, {-1, ""}}));
}

}  // namespace
