#pragma once
// The readable source of the disassembler's rule table (see x86.rules),
// compiled into groups of binary rules.

#include <cstdint>
#include <string>
#include <vector>

struct Rule {
    std::vector<uint8_t> pattern;   // (value, control) pairs
    std::vector<uint8_t> result;    // template bytes
};

struct RuleGroup {
    std::string name;
    std::vector<Rule> rules;
};

class RuleSource {
public:
    // False with a message naming the line when the source is malformed.
    bool Parse(const std::string& text, std::string& error);

    // Groups 1..n in source order; the last one is the root.
    const std::vector<RuleGroup>& GetGroups() const { return m_groups; }

private:
    bool ParsePattern(const std::string& text, Rule& rule, std::string& error);
    bool ParseTemplate(const std::string& text, Rule& rule, std::string& error);
    int FindGroup(const std::string& name) const;

    std::vector<RuleGroup> m_groups;
};
