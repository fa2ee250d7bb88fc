/*
 * Turns the readable rule text into groups of binary rules, each a list of pattern byte pairs plus
 * a template byte string. Parse walks the text twice: the first pass strips comments and registers
 * the group names in m_groups, the second hands each rule's two halves to ParsePattern and
 * ParseTemplate. Both resolve short names through the constant tables, and ParsePattern turns
 * group names into numbers with FindGroup, which is why the names must be registered first. Errors
 * travel up as a message, to which Parse adds the line number in its second pass.
 */
#include "tools/vdi/RuleSource.h"

#include <cctype>
#include <cstdlib>
#include <map>
#include <sstream>

namespace {

// Argument kinds share a byte with a two-bit selector in ParseTemplate, so the numbers must stay
// within five bits, 0 to 31.
const std::map<std::string, uint8_t> kKinds = {
    {"vv", 0}, {"e32", 1}, {"e16", 2}, {"e8", 3}, {"mm", 4}, {"xmm8", 5}, {"cr", 6}, {"dr", 7}, {"sreg", 8},
    {"st", 9}, {"rv", 10}, {"ry", 11}, {"rb", 12}, {"x", 13}, {"rq", 14}, {"ra", 15}, {"comb", 16},
    {"mmx", 17}, {"h8", 18}, {"h16", 19}, {"h32", 20}, {"sub", 21}, {"s8", 22}, {"s16", 23},
    {"s32", 24}, {"j8", 25}, {"j16", 26}, {"j32", 27}, {"rip", 28}, {"idx", 29}, {"rd", 30}, {"rw", 31},
};

// These codes take one byte in the template and lie above the literal characters (32 to 126) and
// the argument references (1 to 31, or 129 to 159). The numbers 235 and 238 to 240 are taken by
// the codes with operands in ParseTemplate.
const std::map<std::string, uint8_t> kCodes = {
    {"seg", 224}, {"cs", 225}, {"ss", 226}, {"ds", 227}, {"es", 228}, {"fs", 229}, {"gs", 230},
    {"set66", 231}, {"setF3", 232}, {"setF2", 233}, {"setW", 234}, {"a32", 236}, {"lock", 237},
    {"mask", 241},
};

// Stored as the value of a pair whose control is 0, so the numbers must stay above the byte counts
// (1 to 15) and below the group references (128 and up).
const std::map<std::string, uint8_t> kFlags = {
    {"?66", 16}, {"?F3", 17}, {"?F2", 18}, {"?W", 19}, {"?noseg", 20},
    {"?vex1", 21}, {"?vex2", 22}, {"?vex3", 23}, {"?L", 24},
    {"?evex1", 25}, {"?evex2", 26}, {"?evex3", 27}, {"?Z", 28},
};

bool ParseHex(const std::string& text, uint8_t& value)
{
    // strtol would read an empty text as a clean 0, so "40/" with nothing after the slash has to
    // be refused here.
    if (text.empty() || text.size() > 2)
        return false;
    char* end = nullptr;
    const long parsed = std::strtol(text.c_str(), &end, 16);
    // strtol stops at the first character it can't use, so "4g" leaves end on the "g"; value is
    // untouched on failure.
    if (*end)
        return false;
    value = static_cast<uint8_t>(parsed);
    return true;
}

std::string Trim(const std::string& text)
{
    // "\r" is included so that text with CRLF line ends reads the same as text with LF.
    const size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

}  // namespace

// Returns a number counted from 1, so that 0 can mean "not found"; callers subtract 1 to index
// m_groups.
int RuleSource::FindGroup(const std::string& name) const
{
    for (size_t i = 0; i < m_groups.size(); ++i)
        if (m_groups[i].name == name)
            return static_cast<int>(i) + 1;
    return 0;
}

bool RuleSource::Parse(const std::string& text, std::string& error)
{
    m_groups.clear();
    // Groups may be used before they are defined: names first, rules second.
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) {
        // A comment runs from "#" to the line's end; "#4" in a pattern is a count.
        for (size_t i = 0; i < line.size(); ++i) {
            if (line[i] == '#' && !(i + 1 < line.size() && std::isdigit(static_cast<unsigned char>(line[i + 1])))) {
                line.erase(i);
                break;
            }
        }
        lines.push_back(Trim(line));
        // Trimming has already removed a trailing blank, so a bare "group" misses this prefix and
        // is reported as a malformed rule in the second pass.
        if (lines.back().rfind("group ", 0) == 0) {
            const std::string name = Trim(lines.back().substr(6));
            if (FindGroup(name)) {
                error = "group defined twice: " + name;
                return false;
            }
            m_groups.push_back({name, {}});
        }
    }
    if (m_groups.empty()) {
        error = "no groups";
        return false;
    }
    RuleGroup* current = nullptr;
    size_t number = 0;
    // Blank and comment lines were kept as empty entries, so number matches the line in the
    // source.
    for (const std::string& line : lines) {
        ++number;
        if (line.empty())
            continue;
        if (line.rfind("group ", 0) == 0) {
            // The first pass registered this name, so the result is at least 1. The pointer stays
            // valid because m_groups doesn't grow during this loop.
            current = &m_groups[FindGroup(Trim(line.substr(6))) - 1];
            continue;
        }
        const size_t arrow = line.find("=>");
        // A rule ahead of the first group has no owner and is refused like a line without an
        // arrow.
        if (!current || arrow == std::string::npos) {
            error = "line " + std::to_string(number) + ": expected a rule";
            return false;
        }
        Rule rule;
        std::string message;
        if (!ParsePattern(Trim(line.substr(0, arrow)), rule, message) ||
            !ParseTemplate(Trim(line.substr(arrow + 2)), rule, message)) {
            error = "line " + std::to_string(number) + ": " + message;
            return false;
        }
        // An empty pattern with an empty result reads as a group's end.
        if (rule.pattern.empty() && rule.result.empty()) {
            error = "line " + std::to_string(number) + ": a rule needs a pattern or a result";
            return false;
        }
        current->rules.push_back(std::move(rule));
    }
    // A reference has six bits for the group, which reach groups 1 to 64. One more is allowed
    // because the last group, the root, needs no reference.
    if (m_groups.size() > 65) {
        error = "more groups than a pattern can name";
        return false;
    }
    return true;
}

// Appends one (value, control) pair per blank-separated item. A nonzero control marks a byte to
// compare; control 0 marks a special item, told apart by the value: 0 for "*", 1 to 15 for a
// count, 16 to 28 for a prefix test, 128 and up for a group.
bool RuleSource::ParsePattern(const std::string& text, Rule& rule, std::string& error)
{
    std::istringstream items(text);
    for (std::string item; items >> item;) {
        uint8_t value = 0, control = 0xFF;
        if (item == "*") {
            control = 0;
        } else if (item[0] == '#') {
            const int count = std::atoi(item.c_str() + 1);
            if (count < 1 || count > 15) {
                error = "bad byte count " + item;
                return false;
            }
            value = static_cast<uint8_t>(count);
            control = 0;
        } else if (item[0] == '?') {
            const auto flag = kFlags.find(item);
            if (flag == kFlags.end()) {
                error = "unknown prefix test " + item;
                return false;
            }
            value = flag->second;
            control = 0;
        } else if (item[0] == '@') {
            const bool earlier = item.size() > 1 && item[1] == '<';
            const int group = FindGroup(item.substr(earlier ? 2 : 1));
            if (group == 0 || group > 64) {
                error = "unknown or unreachable group " + item;
                return false;
            }
            // With group 3, "@name" gives 128 | 2 = 130 and "@<name" gives 128 | 64 | 2 = 194.
            value = static_cast<uint8_t>(128 | (earlier ? 64 : 0) | (group - 1));
            control = 0;
        } else {
            const size_t slash = item.find('/');
            // Without a slash control stays 0xFF, an exact byte. Bits set in value must also be
            // set in control: "40/F8" passes, but "47/F8" fails as 47 & F8 is 40. A control of 0
            // would read as a special item.
            if (!ParseHex(item.substr(0, slash), value) ||
                (slash != std::string::npos && !ParseHex(item.substr(slash + 1), control)) ||
                (value & control) != value || control == 0) {
                error = "bad byte " + item;
                return false;
            }
        }
        rule.pattern.push_back(value);
        rule.pattern.push_back(control);
    }
    // Pairs keep the size even, so 254 is the largest length that fits one byte.
    if (rule.pattern.size() > 254) {
        error = "pattern too long";
        return false;
    }
    return true;
}

// Printable characters are copied as they are and each braced code becomes one or more bytes. On
// failure rule.result may hold a partial template, which Parse discards with the rule.
bool RuleSource::ParseTemplate(const std::string& text, Rule& rule, std::string& error)
{
    std::vector<uint8_t>& out = rule.result;
    for (size_t at = 0; at < text.size(); ++at) {
        const char c = text[at];
        if (c != '{') {
            if (c < 32 || c > 126) {
                error = "bad character in template";
                return false;
            }
            out.push_back(static_cast<uint8_t>(c));
            continue;
        }
        const size_t close = text.find('}', at);
        if (close == std::string::npos) {
            error = "unclosed brace";
            return false;
        }
        const std::string code = text.substr(at + 1, close - at - 1);
        // The loop's own increment then steps past the closing brace.
        at = close;
        if (const auto fixed = kCodes.find(code); fixed != kCodes.end()) {
            out.push_back(fixed->second);
            continue;
        }
        if (code.rfind("vex2:", 0) == 0) {
            out.push_back(238);
            out.push_back(static_cast<uint8_t>(std::atoi(code.c_str() + 5)));
            continue;
        }
        // "{vex3:2,1}" becomes the bytes 239, 2, 1.
        if (code.rfind("vex3:", 0) == 0) {
            const size_t comma = code.find(',');
            if (comma == std::string::npos) {
                error = "bad {" + code + "}";
                return false;
            }
            out.push_back(239);
            out.push_back(static_cast<uint8_t>(std::atoi(code.c_str() + 5)));
            out.push_back(static_cast<uint8_t>(std::atoi(code.c_str() + comma + 1)));
            continue;
        }
        if (code.rfind("evex:", 0) == 0) {
            out.push_back(240);
            std::istringstream numbers(code.substr(5));
            int count = 0;
            for (std::string number; std::getline(numbers, number, ',') && count < 3; ++count)
                out.push_back(static_cast<uint8_t>(std::atoi(number.c_str())));
            if (count != 3) {
                error = "bad {" + code + "}";
                return false;
            }
            continue;
        }
        if (code.rfind("rex:", 0) == 0) {
            out.push_back(235);
            out.push_back(static_cast<uint8_t>(std::atoi(code.c_str() + 4)));
            continue;
        }
        // {k:kind[:field]}
        std::vector<std::string> parts;
        std::istringstream split(code);
        for (std::string part; std::getline(split, part, ':');)
            parts.push_back(part);
        // atoi gives 0 for text that isn't a number, which the range check below refuses.
        const int k = parts.empty() ? 0 : std::atoi(parts[0].c_str());
        // A mask register shares kind 0 with the vvvv register, told apart
        // by its field: bits 3-5 or a field given.
        const bool mask = parts.size() == 3 && parts[1] == "k" && parts[2] != "lo";
        // "k" is no key of kKinds, so "{2:k}" and "{2:k:lo}", which aren't renamed here, end as
        // bad arguments.
        if (mask)
            parts[1] = "vv";
        const auto kind = parts.size() >= 2 ? kKinds.find(parts[1]) : kKinds.end();
        if (k < 1 || k > 31 || kind == kKinds.end() || parts.size() > 3) {
            error = "bad argument {" + code + "}";
            return false;
        }
        uint8_t selector = 0, further = 0;
        bool hasFurther = false;
        if (parts.size() == 3) {
            if (parts[2] == "lo") {
                selector = 1;
            } else if (parts[2] == "mid") {
                selector = 2;
            } else {
                const size_t dot = parts[2].find('.');
                if (dot == std::string::npos) {
                    error = "bad field in {" + code + "}";
                    return false;
                }
                const int shift = std::atoi(parts[2].c_str());
                const int width = std::atoi(parts[2].c_str() + dot + 1);
                if (shift < 0 || shift > 15 || width < 0 || width > 8) {
                    error = "bad field in {" + code + "}";
                    return false;
                }
                // Selector 3 announces a third byte with the width in the high four bits and the
                // shift in the low four. "{2:e8:3.3}" becomes 2, then 3 << 5 | 3 = 99, then 3 << 4
                // | 3 = 51.
                selector = 3;
                further = static_cast<uint8_t>(width << 4 | shift);
                hasFurther = true;
            }
        }
        uint8_t reference = static_cast<uint8_t>(k);
        // A space before an argument is folded into the reference's top bit, saving a byte: "mov
        // {1:e8}" becomes "mov", 129, 3.
        if (!out.empty() && out.back() == ' ') {
            out.pop_back();
            reference |= 128;
        }
        out.push_back(reference);
        out.push_back(static_cast<uint8_t>(selector << 5 | kind->second));
        if (hasFurther)
            out.push_back(further);
    }
    if (out.size() > 255) {
        error = "template too long";
        return false;
    }
    return true;
}
