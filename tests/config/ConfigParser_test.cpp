/*
 * Checks what the parser builds and reports for given texts. Full mode creates values from their
 * bracketed specs, while Variants mode only fills values that were registered beforehand and drops
 * the rest. Every test parses into a tree of its own, then reads the values back by path or
 * compares the error report. Errors do not undo what was read before them, so some tests look at
 * the tree after a failed parse.
 */
#include "config/ConfigTree.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// One text, the mode to parse it in and the complete report expected, where "None" also means that
// Parse must return true.
struct ParseCase {
    const char* text;
    int32_t mode;
    std::string report;
};

// Error reports of whole texts, each parsed into a tree that has a:x registered.
TEST(ConfigParser, ReportsEveryErrorWithItsPosition)
{
    // The row is the column, counted from 1, of the last character of the offending token. In "a {
    // b { } x: [int:1,1] 1; }" the token "x:" fills columns 11 and 12, hence row 12. A surplus
    // brace that ends its line or the text is reported by byte offset instead. The quoted line
    // loses its leading blanks, as " ? }" becomes "? }".
    const ParseCase cases[] = {
        {"", ConfigParse_Full, "None"},
        {"a { x: [int:1,2] 1 2; }", ConfigParse_Full, "None"},
        {"a { b { } x: [int:1,1] 1; }", ConfigParse_Full,
         "InvalidInputSequence >> line: 1, row: 12: tkValueName [x:] is not allowed to follow tkBlockEnd [}]: "
         "\"a { b { } x: [int:1,1] 1; }\""},
        {"a {\n\tx: [int:1,1] 1;\n ? }", ConfigParse_Full,
         "InvalidInputSequence >> line: 3, row: 2: tkUnexpected [?] is not allowed to follow tkTerminator [;]: \"? }\""},
        {"a { x: [int:1,1] 1;\x01 }", ConfigParse_Full,
         "InvalidInputSequence >> line: 1, row: 20: ##### [\x01] is not allowed to follow tkTerminator [;]: "
         "\"a { x: [int:1,1] 1;\x01 }\""},
        {"a { } } ", ConfigParse_Full, "UnbalancebCurlyBrackets >> line: 1, row: 7"},
        {"a { } }", ConfigParse_Full, "UnbalancebCurlyBrackets >> byte: 7"},  // ends at the end of the text
        {"a { } }\n", ConfigParse_Full, "UnbalancebCurlyBrackets >> byte: 7"},  // ends at a line break
        {"a {\r\n} } ", ConfigParse_Full, "UnbalancebCurlyBrackets >> line: 2, row: 3"},
        {"a { x: 1; }", ConfigParse_Full, "MissingValueSpec\nUnknown >> unstarted value: x"},
        {"a { x: 1; }", ConfigParse_Variants, "None"},
        {"a { x: [int:1,1] 5; }", ConfigParse_Variants, "Unknown >> unstarted value: x"},
        {"a { x: [int:1,1] 5", ConfigParse_Full, "Unknown >> unfinished value: a:x"},
        {"a { c: [rgb:1,1] 200!#FFF; }", ConfigParse_Full,
         "InvalidValue >> expecting int-value in range of 1 to 128 for value: a:c\n"
         "Unknown >> unfinished value: a:c\nUnusedColorIndex"},
        {"a { c: [rgb:1,1] 2!; }", ConfigParse_Full,
         "InvalidInputSequence >> line: 1, row: 20: tkTerminator [;] is not allowed to follow tkColorIndexFollow [ 2!]: "
         "\"a { c: [rgb:1,1] 2!; }\"\nUnknown >> unfinished value: a:c\nUnusedColorIndex"},
        {"a { x: [foo:1,1] 1; }", ConfigParse_Full,
         "InvalidSpecType >> line: 1, row: 16: \"foo\"\nUnknown >> unstarted value: x"},
        {"a { x: [int:0,1] 1; }", ConfigParse_Full, "InvalidSpecCount\nUnknown >> unstarted value: x"},
        {"a { b { c { } ", ConfigParse_Full, "None"},  // open blocks at the end are not reported
        {"a { // comment } }\n x: [int:1,1] 2; }", ConfigParse_Full, "None"},
        {"a { s: [string:1,1] \"x // y\"; }", ConfigParse_Full, "None"},
        {"a { s: [string:1,1] \"x\"; // \"quoted\" comment\n }", ConfigParse_Full, "None"},
    };
    for (const ParseCase& c : cases) {
        // A new tree for each case keeps errors and values from leaking into the next one.
        CConfigTree tree;
        // Gives the Variants cases a target: without a registered a:x the text "a { x: 1; }" would
        // have nothing to fill.
        tree.GetOrAddValue("a:x", ConfigKind_Int, 1, 1).SetFirstInt(9);
        // The return value and the report must agree: true exactly when the report is "None".
        EXPECT_EQ(tree.Parse(c.text, c.mode, true), c.report == "None") << c.text;
        EXPECT_EQ(tree.GetErrorReport().str(), c.report) << c.text;
    }
}

TEST(ConfigParser, BuildsTypedTrees)
{
    CConfigTree tree;
    ASSERT_TRUE(tree.Parse("skin {\n"
                           "\tsize_granularity: [int:2,2] 4 -8;\n"
                           "\tScale:  [float:1,1] .5;\n"
                           "\tflag:   [bool:1,1] TRUE;\n"
                           "\tmode:   [IDENT:1,4] spectrum fast;\n"
                           "\ttitle:  [string:1,1] \"a\\\"b\\\\c\\td\\ne\\qf\";\n"
                           "\tfade:   [rgb:2,128] 1!#FFF 128!#102030:40;\n"
                           "\tpure:   [rgba:1,1] (1,2,3:4);\n"
                           "\tplain:  [rgb:1,1] (300,2,3);\n"
                           "\tMain { inner: [int:1,1] 1; }\n"
                           "}",
                           ConfigParse_Full, false))
        << tree.GetErrorReport().str();

    const CConfigValue& size = tree.GetValue("skin:size_granularity");
    EXPECT_EQ(size.GetKind(), ConfigKind_Int);
    EXPECT_EQ(size.GetMinCount(), 2);
    EXPECT_EQ(size.GetVariant(1).GetInt(), -8);
    EXPECT_EQ(size.GetVariant(1).GetKind(), ConfigKind_Int);
    // Values from a Full parse count as defaults, not as loaded; only a Variants parse marks them
    // loaded, as the next test shows.
    EXPECT_FALSE(size.GetVariant(0).IsLoaded());

    // Written as "Scale" in the text and found in lower case. The number may start with the dot,
    // as in ".5".
    EXPECT_EQ(tree.GetValue("skin:scale").GetVariant(0).GetKind(), ConfigKind_Float);
    EXPECT_FLOAT_EQ(tree.GetValue("skin:scale").GetVariant(0).GetFloat(), 0.5f);
    EXPECT_TRUE(tree.GetValue("skin:flag").GetVariant(0).GetBool());
    const CConfigValue& mode = tree.GetValue("skin:mode");
    EXPECT_EQ(mode.GetKind(), ConfigKind_Ident);
    EXPECT_EQ(mode.GetMaxCount(), 4);
    EXPECT_STREQ(mode.GetVariant(1).GetText(), "fast");
    // The escapes for quote, backslash, tab and line feed are translated. An unknown one vanishes
    // together with its letter, so "e\qf" reads as "ef".
    EXPECT_STREQ(tree.GetValue("skin:title").GetVariant(0).GetText(), "a\"b\\c\td\nef");

    const CConfigValue& fade = tree.GetValue("skin:fade");
    ASSERT_EQ(fade.GetVariantCount(), 2);
    EXPECT_EQ(fade.GetVariant(0).GetKind(), ConfigKind_Rgb);
    EXPECT_EQ(fade.GetVariant(0).GetColorIndex(), 1);
    EXPECT_EQ(fade.GetVariant(0).GetColor(), 0xFFFFFFu);
    // The kind belongs to the variant, not to the value: "#102030:40" carries an alpha part and so
    // becomes Rgba inside a value declared rgb.
    EXPECT_EQ(fade.GetVariant(1).GetKind(), ConfigKind_Rgba);
    EXPECT_EQ(fade.GetVariant(1).GetColorIndex(), 128);
    EXPECT_EQ(fade.GetVariant(1).GetColorAlpha(), 0x40102030u);
    // With alpha, the alpha byte comes first and the three numbers follow from high to low:
    // (1,2,3:4) gives 04 01 02 03.
    EXPECT_EQ(tree.GetValue("skin:pure").GetVariant(0).GetColorAlpha(), 0x04010203u);
    // Without alpha the first number goes into the lowest byte, the other way round from the line
    // above. 300 is limited to 255, so (300,2,3) gives 03 02 FF.
    EXPECT_EQ(tree.GetValue("skin:plain").GetVariant(0).GetColor(), 0x0302FFu);

    // Block names keep their case; value names are lower-cased.
    EXPECT_FALSE(tree.ValueExists("skin/main:inner"));
    // Reached through its parent and an index, since the path in lower case does not find it. The
    // count is asserted first because GetBlockAt(0) needs a block to be there.
    ASSERT_EQ(tree.FindBlock("skin", false)->GetBlockCount(), 1u);
    EXPECT_EQ(tree.FindBlock("skin", false)->GetBlockAt(0).GetName(), CString("Main"));
}

// Covers reading a settings file over registered defaults: unknown names are no error, and known
// ones take the new variants and become loaded.
TEST(ConfigParser, LoadsVariantsIntoRegisteredValuesOnly)
{
    CConfigTree tree;
    tree.GetOrAddValue("quorix_cfg:volume", ConfigKind_Int, 1, 1).SetFirstInt(50);
    tree.GetOrAddValue("quorix_cfg/window:position", ConfigKind_Int, 2, 2).SetFirstInt(1).SetNextInt(2);
    tree.GetOrAddValue("quorix_cfg:name", ConfigKind_String, 1, 1).SetFirstString("old");

    // Values and blocks that are not registered are read and dropped.
    ASSERT_TRUE(tree.Parse("quorix_cfg {\n volume: 75;\n unknown: 1 2 3;\n name: [string:1,1] \"ignored\";\n"
                           " window { position: 10 20 30; }\n other { deep { x: #FFF; } }\n}",
                           ConfigParse_Variants, true))
        << tree.GetErrorReport().str();
    EXPECT_EQ(tree.GetValue("quorix_cfg:volume").GetVariant(0).GetInt(), 75);
    EXPECT_TRUE(tree.GetValue("quorix_cfg:volume").GetVariant(0).IsLoaded());
    // The registered range of 2 to 2 does not cut the list: all three numbers of "10 20 30" are
    // kept.
    EXPECT_EQ(tree.GetValue("quorix_cfg/window:position").GetVariantCount(), 3);
    EXPECT_FALSE(tree.ValueExists("quorix_cfg:unknown"));
    EXPECT_FALSE(tree.BlockExists("quorix_cfg/other"));

    // The value's kind and range left out, its variants stay as they were.
    EXPECT_STREQ(tree.GetValue("quorix_cfg:name").GetVariant(0).GetText(), "old");

    // What was read before an error stays.
    EXPECT_FALSE(tree.Parse("quorix_cfg { volume: 80; window { position: 5 ? } }", ConfigParse_Variants, true));
    EXPECT_EQ(tree.GetValue("quorix_cfg:volume").GetVariant(0).GetInt(), 80);
    // The three earlier variants are dropped when the value is read again, so the 5 before the bad
    // character is the only one left.
    EXPECT_EQ(tree.GetValue("quorix_cfg/window:position").GetVariantCount(), 1);
}

// The looser forms that the writer prints and that must read back: variants
// of mixed kinds, colours without indexes, values without variants, values at
// the root and several top-level blocks.
TEST(ConfigParser, ReadsEveryFormTheWriterPrints)
{
    CConfigTree tree;
    ASSERT_TRUE(tree.Parse("top: [int:1,1] 1;\n"
                           "a { c: [rgb:2,2] #FFF #000; f: [float:2,2] 1.5 2; m: [bool:1,9] true false 3 x \"s\"; "
                           "}\n"
                           "b { }",
                           ConfigParse_Full, true))
        << tree.GetErrorReport().str();
    // A value outside all blocks has an empty block part, so its path starts with the colon.
    EXPECT_EQ(tree.GetValue(":top").GetVariant(0).GetInt(), 1);
    EXPECT_EQ(tree.GetValue("a:c").GetVariantCount(), 2);
    // A whole number inside a float value keeps the kind Int, so callers cannot rely on the
    // variant having the kind of its value.
    EXPECT_EQ(tree.GetValue("a:f").GetVariant(1).GetKind(), ConfigKind_Int);
    // A bool value takes true, false, 3, x and "s" alike; the declared kind does not filter the
    // variants.
    EXPECT_EQ(tree.GetValue("a:m").GetVariantCount(), 5);
    EXPECT_TRUE(tree.BlockExists("b"));
}

TEST(ConfigParser, RefusesBlocksNestedTooDeeply)
{
    std::string text;
    // The loop includes the limit itself and so opens one block more than allowed. The missing
    // closing braces are not the cause of the failure, as open blocks at the end are not reported.
    for (size_t i = 0; i <= CConfigTree::kMaxBlockDepth; ++i)
        text += "a{";
    CConfigTree tree;
    EXPECT_FALSE(tree.Parse(text.c_str(), ConfigParse_Full, false));
    // The depth error has to be the first one recorded, so front is checked and not just the
    // presence of the text.
    EXPECT_EQ(tree.GetErrors().front().first, ConfigError_Unknown);
    EXPECT_NE(tree.GetErrorReport().str().find("blocks nested too deeply"), std::string::npos);
}

}  // namespace
