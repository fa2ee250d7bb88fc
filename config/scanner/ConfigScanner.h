#pragma once
// The compiled scanner of one lexer state: longest match, earliest rule wins.

#include "config/scanner/DfaState.h"
#include "config/scanner/LexerRuleSet.h"

#include <cstdint>
#include <string>
#include <vector>

class ConfigScanner {
public:
    // Bound on the states of one scanner: each costs a 512-byte transition
    // table, whose entries must reach every state.
    static constexpr size_t kMaxStates = 4096;
    static_assert(kMaxStates < UINT16_MAX);

    ConfigScanner() = default;
    ConfigScanner(const ConfigScanner&) = delete;
    ConfigScanner& operator=(const ConfigScanner&) = delete;
    ConfigScanner(ConfigScanner&&) = default;
    ConfigScanner& operator=(ConfigScanner&&) = default;

    // The state a byte leads to from a state of this scanner; null for none.
    const DfaState* Next(const DfaState& state, unsigned char byte) const
    {
        const uint16_t next = state.m_Next[byte];
        return next ? &m_States[next - 1u] : nullptr;
    }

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
