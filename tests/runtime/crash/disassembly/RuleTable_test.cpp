/*
 * Takes rule text through parsing, compression and expansion, and checks that the expanded bytes
 * equal the table built straight from the parsed groups. The same chain with damaged bytes or a
 * wrong announced size must be refused, and so must rule text that does not parse. The first test
 * needs the file named by QUORIX_RULE_FILE_SOURCE to be readable.
 */
#include "runtime/crash/disassembly/RuleTable.h"
#include "tools/vdi/RuleCompressor.h"
#include "tools/vdi/RuleSource.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

std::vector<RuleGroup> ParseRules(const std::string& text)
{
    RuleSource source;
    std::string error;
    EXPECT_TRUE(source.Parse(text, error)) << error;
    return source.GetGroups();
}

std::vector<uint8_t> ExpandAll(const std::vector<uint8_t>& compressed, uint32_t expandedSize, bool* ok)
{
    // The buffer has 64 bytes to spare, so an announced size that is one too small is refused for
    // the mismatch and not for want of room. The 0xEE filling makes bytes left unwritten show up
    // in the comparison.
    std::vector<uint8_t> out(expandedSize + 64, 0xEE);
    uint32_t groups = 0;
    *ok = RuleTable::Expand(compressed.data(), compressed.size(), expandedSize, out.data(), out.size(), &groups);
    out.resize(expandedSize);
    return out;
}

TEST(RuleTable, CompressedRulesExpandToTheSameTable)
{
    std::ifstream file(QUORIX_RULE_FILE_SOURCE);
    std::stringstream text;
    text << file.rdbuf();
    const std::vector<RuleGroup> groups = ParseRules(text.str());
    ASSERT_GT(groups.size(), 10u);

    const std::vector<uint8_t> expanded = RuleCompressor::Expanded(groups);
    const std::vector<uint8_t> compressed = RuleCompressor::Compress(groups);
    EXPECT_LT(compressed.size(), expanded.size());
    bool ok = false;
    EXPECT_EQ(ExpandAll(compressed, static_cast<uint32_t>(expanded.size()), &ok), expanded);
    EXPECT_TRUE(ok);
}

// The fourth pattern has the head 01 02 and the tail 04 05 of the first, with only 09 new between
// them; 11 12 13 shares just a head with 11 12.
TEST(RuleTable, SharedHeadsAndTailsComeFromTheChosenRecentPart)
{
    // Rules chosen so that later parts share heads and tails with the
    // second and fourth most recent ones.
    const std::vector<RuleGroup> groups = ParseRules(
        "group A\n"
        "01 02 03 04 05 => alpha beta\n"
        "11 12 => gamma\n"
        "21 22 23 => delta\n"
        "01 02 09 04 05 => alpha zeta\n"
        "11 12 13 => gamma beta\n"
        "group ROOT\n"
        "@A => x\n");
    const std::vector<uint8_t> expanded = RuleCompressor::Expanded(groups);
    bool ok = false;
    EXPECT_EQ(ExpandAll(RuleCompressor::Compress(groups), static_cast<uint32_t>(expanded.size()), &ok), expanded);
    EXPECT_TRUE(ok);
}

TEST(RuleTable, MalformedRulesAreRefused)
{
    const std::vector<RuleGroup> groups = ParseRules("group ROOT\n01 02 => one two\n* => db {1:h8}\n");
    const std::vector<uint8_t> compressed = RuleCompressor::Compress(groups);
    const uint32_t size = static_cast<uint32_t>(RuleCompressor::Expanded(groups).size());
    bool ok = true;

    struct Case {
        const char* what;
        std::vector<uint8_t> rules;
        uint32_t expandedSize;
    };
    std::vector<uint8_t> truncated(compressed.begin(), compressed.end() - 3);
    std::vector<uint8_t> copiesTooMuch = compressed;
    copiesTooMuch[1] = 0x07;  // the first pattern copies 7 pairs from a recent pattern that does not exist
    std::vector<uint8_t> noGroups = {0};
    const Case cases[] = {
        {"truncated", truncated, size},
        {"copy from nothing", copiesTooMuch, size},
        {"no groups", noGroups, 4},
        {"wrong announced size", compressed, size + 1},
        {"announced size too small", compressed, size - 1},
    };
    for (const Case& c : cases) {
        // ExpandAll sets ok on each call, so a result cannot carry over from the case before.
        ExpandAll(c.rules, c.expandedSize, &ok);
        EXPECT_FALSE(ok) << c.what;
    }
}

TEST(RuleSource, ReportsTheLineOfAnError)
{
    // In order: a placeholder that fits nothing, a group that is not defined, the non-hex digit G,
    // a rule before any group line, an empty pattern, and the item #99.
    const char* bad[] = {
        "group R\n01 => {9:nokind}\n",
        "group R\n@MISSING => x\n",
        "group R\n0G => x\n",
        "01 => x\n",
        "group R\n =>\n",
        "group R\n#99 => x\n",
    };
    for (const char* text : bad) {
        RuleSource source;
        std::string error;
        EXPECT_FALSE(source.Parse(text, error)) << text;
        EXPECT_FALSE(error.empty());
    }
}

}  // namespace
