/*
 * Appends a rule's pattern and token id, keeping both at one index.
 */
#include "config/scanner/LexerRuleSet.h"

void LexerRuleSet_AddRule(LexerRuleSet& ruleSet, const char* pattern, int32_t tokenId)
{
    ruleSet.m_Patterns.emplace_back(pattern ? pattern : "");
    ruleSet.m_TokenIds.push_back(tokenId);
}
