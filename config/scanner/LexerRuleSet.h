#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The token rules of one lexer state in priority order. Id 0 marks text to
// skip; -1 and -2 are the scanner's own results.
class LexerRuleSet {
public:
    std::vector<std::string> m_Patterns;
    std::vector<int32_t> m_TokenIds;
};

void LexerRuleSet_AddRule(LexerRuleSet& ruleSet, const char* pattern, int32_t tokenId);
