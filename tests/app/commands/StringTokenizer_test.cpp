/*
 * Checks how text is split into tokens, under the default syntax and under one built by the test.
 * The helpers drain a tokenizer into "type:text" strings, so one comparison covers kind, content
 * and order. A tokenizer carries its position, line number and current token between calls, so the
 * tests read that state only after the calls that set it.
 */
#include "app/commands/StringTokenizer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Each token as "type:text".
std::vector<std::string> Tokens(CStringTokenizer& tokenizer)
{
    std::vector<std::string> out;
    // The end token stops the loop and is not listed, but it stays the tokenizer's current token
    // for callers to inspect.
    for (int32_t type; (type = tokenizer.NextToken()) != CStringTokenizer::TT_EOF;)
        out.push_back(std::to_string(type) + ":" + tokenizer.ToString().str());
    return out;
}

std::vector<std::string> Tokens(const std::string& text)
{
    CStringTokenizer tokenizer(text);
    return Tokens(tokenizer);
}

using Expected = std::vector<std::string>;

TEST(StringTokenizer, DefaultSyntaxGivesWordsAndQuotedStrings)
{
    // A quoted string has its quote character's code as type, 34 for " and 39 for '; words give
    // -4.
    const struct {
        std::string text;
        Expected tokens;
    } cases[] = {
        {"play \"two words\" next", {"-4:play", "34:two words", "-4:next"}},
        {"word\"quoted\"", {"-4:word", "34:quoted"}},
        {"'single' /music/a.mp3 {x} //y", {"39:single", "-4:/music/a.mp3", "-4:{x}", "-4://y"}},
        {"\"open\nnext", {"34:open", "-4:next"}},                       // a line end ends a quote
        {"-append=\"abc", {"-4:-append=", "34:abc"}},                     // so does the end of the input
        {"\"a\\tb\\\\c\\101\\7\"", {"34:a\tb\\cA\a"}},                   // escapes
        {"\"x\\", {"34:x"}},                                              // an escape at the end
        {"\"\\12\"z", {"34:\n", "-4:z"}},                                 // octal digits, then the quote
        {std::string("a\xfe" "b\xff" "c", 5), {"-4:a", "-4:b", "-4:c"}},  // 254 and 255 are blanks
        {"", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Tokens(c.text), c.tokens) << c.text;
}

TEST(StringTokenizer, OwnSyntaxCommentsAndLineEnds)
{
    CStringTokenizer tokenizer("12 -3.25 - 4. /* note\n */ x // rest\r\ny");
    // With the default classes gone, '-' and '.' are tokens of their own: -3.25 gives '-', 3, '.',
    // 25.
    tokenizer.ResetSyntax();
    tokenizer.WordChars('a', 'z');
    tokenizer.WordChars('0', '9');
    tokenizer.WhitespaceChars(0, 32);
    tokenizer.eolSignificant = true;
    EXPECT_EQ(Tokens(tokenizer), (Expected{"-4:12", "45:'-'", "-4:3", "46:'.'", "-4:25", "45:'-'", "-4:4", "46:'.'",
                                           "-4:x", "10:EOL", "-4:y"}));
    // The line feed inside the block comment counts here although it gave no EOL token; \r\n
    // counts once.
    EXPECT_EQ(tokenizer.GetLineNumber(), 3);
    EXPECT_EQ(tokenizer.ToString().str(), "EOF");
}

TEST(StringTokenizer, PushBackGivesTheSameTokenAgain)
{
    CStringTokenizer tokenizer("first second");
    tokenizer.PushBack();  // nothing read yet: nothing to give again
    ASSERT_EQ(tokenizer.NextToken(), CStringTokenizer::TT_WORD);
    tokenizer.PushBack();
    EXPECT_EQ(tokenizer.NextToken(), CStringTokenizer::TT_WORD);
    EXPECT_EQ(tokenizer.GetText(), "first");
    EXPECT_EQ(tokenizer.NextToken(), CStringTokenizer::TT_WORD);
    EXPECT_EQ(tokenizer.GetText(), "second");
    EXPECT_EQ(tokenizer.NextToken(), CStringTokenizer::TT_EOF);
    // Reading past the end keeps giving TT_EOF.
    EXPECT_EQ(tokenizer.NextToken(), CStringTokenizer::TT_EOF);
}

}  // namespace
