/*
 * Turns a rule set into a table-driven scanner and reads tokens from zero-terminated text with it.
 * Compilation takes the patterns through the regex parser and one NFA per rule into a single DFA;
 * ConfigScanner_NextToken then calls ScanDFA_Match until a token other than 0 comes back.
 */
#include "config/scanner/ConfigScanner.h"

#include "config/scanner/Dfa.h"
#include "config/scanner/Nfa.h"
#include "config/scanner/RegexParser.h"

void ConfigScanner_Compile(ConfigScanner& scanner, const LexerRuleSet& ruleSet)
{
    std::vector<Nfa> rules;
    rules.reserve(ruleSet.m_Patterns.size());
    for (const std::string& pattern : ruleSet.m_Patterns)
        rules.push_back(Nfa_FromTokens(RegexParser_Parse(pattern.c_str())));
    // Built apart and moved in last, so an exception leaves the caller's scanner intact.
    ConfigScanner compiled;
    Dfa_Build(compiled, Nfa_Combine(rules), ruleSet.m_TokenIds);
    scanner = std::move(compiled);
}

int32_t ScanDFA_Match(const ConfigScanner& scanner, const char** cursor)
{
    const unsigned char* p = reinterpret_cast<const unsigned char*>(*cursor);
    const unsigned char* const start = p;
    if (!*p)
        return -1;
    const DfaState* state = scanner.m_States.empty() ? nullptr : &scanner.m_States[0];
    int32_t result = -2;
    const unsigned char* lastEnd = nullptr;
    // The walk goes on past a match in search of a longer one: with rules ab and abcd, the text
    // "abcx" fails at x and the cursor returns to the end of ab.
    while (state && *p) {
        if (state->m_bAccepting) {
            result = state->m_nToken;
            lastEnd = p;
        }
        state = scanner.Next(*state, *p);
        if (state)
            ++p;
    }
    // Catches a match that ends exactly at the end of the text, which the loop leaves untested.
    if (state && state->m_bAccepting) {
        result = state->m_nToken;
        lastEnd = p;
    }
    // No match at all (also when the walk reached the end of the text): one
    // byte is consumed, so that every text is scanned to its end.
    const unsigned char* end = result == -2 ? start + 1 : lastEnd;
    *cursor = reinterpret_cast<const char*>(end);
    return result;
}

int32_t ConfigScanner_NextToken(const ConfigScanner& scanner, const char** cursor, std::string& text)
{
    int32_t token;
    do {
        const char* start = *cursor;
        token = ScanDFA_Match(scanner, cursor);
        // Empty at the end of the text, and a single byte for -2.
        text.assign(start, *cursor);
    } while (token == 0);
    return token;
}
