#pragma once
// The compiled scanner of one lexer state: longest match, earliest rule wins.

#include "config/scanner/DfaState.h"
#include "config/scanner/LexerRuleSet.h"

#include <cstdint>
#include <string>
#include <vector>

class ConfigScanner {
public:
    // Bound on the states of one scanner: each costs a 2 KiB transition table.
    static constexpr size_t kMaxStates = 4096;

    ConfigScanner() = default;
    // Transitions point into m_States, so a scanner moves but is never copied.
    ConfigScanner(const ConfigScanner&) = delete;
    ConfigScanner& operator=(const ConfigScanner&) = delete;
    ConfigScanner(ConfigScanner&&) = default;
    ConfigScanner& operator=(ConfigScanner&&) = default;

    std::vector<DfaState> m_States;  // element 0 is the start state
};

// Replaces the scanner's states with the automaton of the rule set; a bad
// pattern throws RegexError and leaves the scanner as it was.
void ConfigScanner_Compile(ConfigScanner& scanner, const LexerRuleSet& ruleSet);

// Token id of the longest match at *cursor, which moves past it; -1 at the end
// of the text, -2 (one byte consumed) when no rule matches.
int32_t ScanDFA_Match(const ConfigScanner& scanner, const char** cursor);

// The next token id other than 0 (skipped text); text receives its bytes.
int32_t ConfigScanner_NextToken(const ConfigScanner& scanner, const char** cursor, std::string& text);
