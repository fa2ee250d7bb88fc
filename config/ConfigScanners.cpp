/*
 * Pairs regular expressions with token ids and compiles them into four scanners. The main rules
 * cut the configuration text into tokens; the number, block-head and value-spec rules serve to
 * take a single token apart further. Each set ends with a one-character rule that gives unmatched
 * input an id of its own.
 */
#include "config/ConfigScanners.h"

namespace {

LexerRuleSet MainRules()
{
    LexerRuleSet rules;
    // The name, any white space and the brace form one token, as in "xvf {"; the block-head rules
    // separate the name again.
    LexerRuleSet_AddRule(rules, R"([a-zA-Z_][a-zA-Z0-9_]*[ \t\n\r]*\{)", tkBlockHead);
    LexerRuleSet_AddRule(rules, R"(\})", tkBlockEnd);
    LexerRuleSet_AddRule(rules, R"(([tT][rR][uU][eE])|([fF][aA][lL][sS][eE]))", tkBool);
    // Whole numbers match here as well, and this set has no tkInt rule. The number rules tell them
    // apart: "12" is tkInt, "12." and ".5" are tkFloat.
    LexerRuleSet_AddRule(rules, R"([-+]?(([0-9]+)|([0-9]+[.])|([0-9]*[.][0-9]+)))", tkFloat);
    // Beyond the alphabet, a quoted string also takes the raw control bytes 1-6
    // and 14-31, so that every string the writer prints reads back.
    LexerRuleSet_AddRule(rules, "\"([^\"\\\\]|[\x01-\x06\x0e-\x1f])*(\\\\.([^\"\\\\]|[\x01-\x06\x0e-\x1f])*)*\"",
                         tkString);
    LexerRuleSet_AddRule(rules, R"([a-zA-Z_][a-zA-Z0-9_]*:)", tkValueName);
    // No white space is allowed inside: "[int:1,4]" fits, "[int: 1,4]" does not.
    LexerRuleSet_AddRule(rules, R"(\[[a-zA-Z_][a-zA-Z0-9_]*:[0-9]+,[0-9]+\])", tkValueSpec);
    LexerRuleSet_AddRule(rules, R"([a-zA-Z_][a-zA-Z0-9_]*)", tkIdentifier);
    LexerRuleSet_AddRule(rules, R"(;)", tkTerminator);
    LexerRuleSet_AddRule(rules, R"([0-9]{1,3}!)", tkColorIndexInit);
    // A following index carries its leading white space within the token, so in "12! 200!" the
    // second one is " 200!" with the blank.
    LexerRuleSet_AddRule(rules, R"([ \t\n\r]+[0-9]{1,3}!)", tkColorIndexFollow);
    LexerRuleSet_AddRule(rules, R"(#[a-fA-F0-9]{3})", tkColorHex3);
    LexerRuleSet_AddRule(rules, R"(#[a-fA-F0-9]{3}:[a-fA-F0-9]{1})", tkColorHex3Alpha);
    LexerRuleSet_AddRule(rules, R"(#[a-fA-F0-9]{6})", tkColorHex6);
    LexerRuleSet_AddRule(rules, R"(#[a-fA-F0-9]{6}:[a-fA-F0-9]{2})", tkColorHex6Alpha);
    // The pattern limits the number of digits, not the value: "(999,0,0)" fits too.
    LexerRuleSet_AddRule(rules, R"(\([0-9]{1,3},[0-9]{1,3},[0-9]{1,3}\))", tkColorRGB);
    LexerRuleSet_AddRule(rules, R"(\([0-9]{1,3},[0-9]{1,3},[0-9]{1,3}:[0-9]{1,3}\))", tkColorRGBAlpha);
    LexerRuleSet_AddRule(rules, R"([ \t\n\r]+)", tkWhiteSpace);
    LexerRuleSet_AddRule(rules, R"(.)", tkUnexpected);
    return rules;
}

LexerRuleSet NumberRules()
{
    LexerRuleSet rules;
    LexerRuleSet_AddRule(rules, R"([-+]?(([0-9]+[.])|([0-9]*[.][0-9]+)))", tkFloat);
    LexerRuleSet_AddRule(rules, R"([-+]?[0-9]+)", tkInt);
    LexerRuleSet_AddRule(rules, R"(.)", tkUnexpected);
    return rules;
}

LexerRuleSet BlockHeadRules()
{
    LexerRuleSet rules;
    // Id 0 equals tkWhiteSpace and lies outside BlockHeadToken, so blanks cannot be mistaken for a
    // part of the head.
    LexerRuleSet_AddRule(rules, R"([ \t\n\r]+)", 0);
    LexerRuleSet_AddRule(rules, R"([a-zA-Z_][a-zA-Z0-9_]*)", bhName);
    LexerRuleSet_AddRule(rules, R"(\{)", bhOpen);
    LexerRuleSet_AddRule(rules, R"(.)", bhOther);
    return rules;
}

LexerRuleSet ValueSpecRules()
{
    LexerRuleSet rules;
    LexerRuleSet_AddRule(rules, R"([ \t\n\r]+)", 0);
    LexerRuleSet_AddRule(rules, R"(\[)", vsOpen);
    LexerRuleSet_AddRule(rules, R"(\])", vsClose);
    LexerRuleSet_AddRule(rules, R"([a-zA-Z_][a-zA-Z0-9_]*)", vsWord);
    LexerRuleSet_AddRule(rules, R"([0-9]+)", vsNumber);
    LexerRuleSet_AddRule(rules, R"(:)", vsColon);
    LexerRuleSet_AddRule(rules, R"(,)", vsComma);
    LexerRuleSet_AddRule(rules, R"(.)", vsOther);
    return rules;
}

}  // namespace

ConfigScanners ConfigScanners_Compile()
{
    ConfigScanners scanners;
    ConfigScanner_Compile(scanners.m_Main, MainRules());
    ConfigScanner_Compile(scanners.m_Number, NumberRules());
    ConfigScanner_Compile(scanners.m_BlockHead, BlockHeadRules());
    ConfigScanner_Compile(scanners.m_ValueSpec, ValueSpecRules());
    return scanners;
}

const ConfigScanners& ConfigScanners_Get()
{
    static const ConfigScanners scanners = ConfigScanners_Compile();
    return scanners;
}
