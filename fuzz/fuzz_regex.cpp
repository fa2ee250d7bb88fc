// Any pattern either parses or throws RegexError; a parsed one compiles (or is
// refused as too large) and scans a text without fault.
#include "config/scanner/ConfigScanner.h"
#include "config/scanner/RegexParser.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    const size_t split = input.find('\n');
    const std::string pattern = input.substr(0, split);
    const std::string text = split == std::string::npos ? pattern : input.substr(split + 1);
    try {
        RegexParser_Parse(pattern.c_str());
        LexerRuleSet rules;
        LexerRuleSet_AddRule(rules, pattern.c_str(), 1);
        LexerRuleSet_AddRule(rules, ".", 2);
        ConfigScanner scanner;
        ConfigScanner_Compile(scanner, rules);
        const char* cursor = text.c_str();
        std::string token;
        while (ConfigScanner_NextToken(scanner, &cursor, token) != -1) {
        }
    } catch (const RegexError&) {
    }
    return 0;
}
