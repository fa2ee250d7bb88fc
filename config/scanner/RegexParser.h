#pragma once
// First stage of the run-time scanner generator: one pattern becomes a flat
// token list in which "+" and counted repeats are already expanded.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

// Token kinds of a parsed pattern. Counted repeat and plus are read but never
// stored: they are replaced by their expansion at once.
enum RegexTokenKind : int32_t {
    RegexToken_Start = 1,
    RegexToken_Any = 2,
    RegexToken_Star = 3,
    RegexToken_Chars = 4,
    RegexToken_NegatedSet = 5,
    RegexToken_Repeat = 6,
    RegexToken_Plus = 7,
    RegexToken_Optional = 8,
    RegexToken_Alternation = 9,
    RegexToken_OpenGroup = 10,
    RegexToken_CloseGroup = 11,
    RegexToken_End = 12,
};

// The one exception of the program: a malformed (or too large) pattern.
class RegexError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class RegexParser {
public:
    // Bounds that keep a hostile pattern from growing the automaton without
    // limit; the configuration language's own patterns stay far below them.
    static constexpr size_t kMaxTokens = 4096;
    static constexpr size_t kMaxTextBytes = 1 << 20;

    std::vector<int32_t> m_Kinds;
    std::vector<std::string> m_Texts;  // parallel to m_Kinds
    uint32_t m_nPosition = 0;
    int32_t m_nDepth = 0;
};

// Parses a NUL-terminated pattern; throws RegexError with the fault's message.
RegexParser RegexParser_Parse(const char* pattern);
