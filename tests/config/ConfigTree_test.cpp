/*
 * Exercises the tree through its paths, written as blocks separated by slashes, then a colon and
 * the value name. Lookups that fail give one shared empty value instead of an error, and
 * registration returns what already exists. Block handles move the point that paths start from
 * until they go out of scope. The remaining tests cover removal, copying, clearing and the search
 * for values that a parsed text left unset or too short.
 */
#include "config/ConfigBlockHandle.h"
#include "config/ConfigTree.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Copies the list in order so that it can be compared with a plain vector. GetNext returns the
// current entry and moves the position on; an empty list starts with a null position and gives an
// empty vector.
std::vector<std::string> Names(const CStringList& list)
{
    std::vector<std::string> names;
    for (POSITION pos = list.GetHeadPosition(); pos;)
        names.push_back(list.GetNext(pos).str());
    return names;
}

TEST(ConfigTree, MissingPathsReadAsTheEmptyDefault)
{
    CConfigTree tree;
    tree.GetOrAddValue("quorix_cfg/playback:shuffle", ConfigKind_Bool, 1, 1).SetFirstBool(true);
    // Besides an unknown block, these paths are malformed: no colon, no name after it, an empty
    // path, a backslash as separator and a leading slash.
    for (const char* path : {"quorix_cfg/nothing:here", "quorix_cfg/playback", "quorix_cfg/playback:", "",
                             "quorix_cfg\\playback:shuffle", "/quorix_cfg/playback:shuffle"}) {
        CConfigValue& value = tree.GetValue(path);
        EXPECT_EQ(value.GetName(), CString("[Dummy]")) << path;
        EXPECT_FALSE(value.GetVariant(0).GetBool());
        EXPECT_STREQ(value.GetVariant(0).GetText(), "");
        EXPECT_FALSE(tree.ValueExists(path));
    }
    EXPECT_TRUE(tree.GetValue("QUORIX_CFG/Playback:Shuffle").GetVariant(0).GetBool());
    // Letter case does not matter in a path, and a slash right before the colon is accepted.
    EXPECT_TRUE(tree.GetValue("quorix_cfg/playback/:shuffle").GetVariant(0).GetBool());
    // Failed lookups are not recorded as errors.
    EXPECT_EQ(tree.GetErrorReport(), CString("None"));
    EXPECT_EQ(tree.GetFileName(), CString("<unknown>"));

    // Registration with a malformed path gives the empty value, which no write changes.
    CConfigValue& bad = tree.GetOrAddValue("quorix_cfg/playback", ConfigKind_Int, 1, 1);
    // The same object answers for every bad path, so a write that took effect would show up in
    // unrelated lookups.
    bad.SetFirstInt(5);
    EXPECT_EQ(bad.GetVariantCount(), 0);
    EXPECT_EQ(&bad, &tree.GetOrAddValue("a//b:c", ConfigKind_Int, 1, 1));
}

TEST(ConfigTree, RegistrationKeepsExistingValues)
{
    CConfigTree tree;
    CConfigValue& created = tree.GetOrAddValue("Quorix_Cfg/Window:Position", ConfigKind_Int, 3, 9);
    EXPECT_EQ(created.GetName(), CString("position"));
    // A new value starts with as many variants as the minimum asks for, three here, all of the
    // given kind and not loaded.
    EXPECT_EQ(created.GetVariantCount(), 3);
    EXPECT_EQ(created.GetMinCount(), 3);
    EXPECT_EQ(created.GetMaxCount(), 3);
    EXPECT_EQ(created.GetVariant(2).GetKind(), ConfigKind_Int);
    EXPECT_FALSE(created.GetVariant(0).IsLoaded());
    created.SetFirstInt(10).SetNextInt(20);

    // Kind and range of a second registration are ignored when the value exists, so settings
    // already read survive a later registration of defaults.
    CConfigValue& again = tree.GetOrAddValue("quorix_cfg/window:position", ConfigKind_String, 1, 1);
    EXPECT_EQ(&again, &created);
    EXPECT_EQ(again.GetKind(), ConfigKind_Int);
    EXPECT_EQ(again.GetVariantCount(), 3);
    EXPECT_EQ(again.GetVariant(1).GetInt(), 20);
    // Only the part before the colon counts here; no value named "anything" exists.
    EXPECT_TRUE(tree.BlockExists("quorix_cfg/window:anything"));
    EXPECT_TRUE(tree.BlockExists("quorix_cfg"));
    EXPECT_FALSE(tree.BlockExists("quorix_cfg/other"));
}

TEST(ConfigTree, BlockPathsAndHandles)
{
    CConfigTree tree;
    CConfigBlock* a = tree.FindBlock("a", true);
    EXPECT_EQ(tree.FindBlock("a/", false), a);
    EXPECT_EQ(tree.FindBlock("", false), &tree.GetRoot());
    // An empty block name is refused even when missing blocks may be created, and so is a leading
    // slash, while the trailing slash above is accepted.
    EXPECT_EQ(tree.FindBlock("a//b", true), nullptr);
    EXPECT_EQ(tree.FindBlock("/a", true), nullptr);
    EXPECT_EQ(tree.FindBlock("a/b", false), nullptr);

    tree.GetOrAddValue(":name", ConfigKind_Ident, 1, 1).SetFirstString("root");
    {
        // From here to the end of the scope, paths start at item_01, so ":name" means the item's
        // own name and not the one in the root.
        CConfigBlockHandle item(tree, "quorix_grouping/formater/item_01");
        tree.GetOrAddValue(":name", ConfigKind_Ident, 1, 1).SetFirstString("first");
        EXPECT_STREQ(tree.GetValue(":name").GetVariant(0).GetText(), "first");
        {
            // Handles nest: "sub" is created below item_01, not below the root. When this one
            // ends, paths start at item_01 again, which is why "sub/x:y" is found afterwards.
            CConfigBlockHandle nested(tree, "sub");
            tree.GetOrAddValue("x:y", ConfigKind_Int, 1, 1);
        }
        EXPECT_TRUE(tree.ValueExists("sub/x:y"));
        // With false the block is not created. While this handle lives, lookups find nothing and
        // registration gives the shared empty value, so nothing lands in the wrong block.
        CConfigBlockHandle missing(tree, "nowhere", false);
        EXPECT_FALSE(tree.ValueExists(":name"));
        EXPECT_EQ(&tree.GetOrAddValue("c:d", ConfigKind_Int, 1, 1), &tree.GetValue("[nothing]:x"));
    }
    EXPECT_STREQ(tree.GetValue(":name").GetVariant(0).GetText(), "root");
    EXPECT_STREQ(tree.GetValue("quorix_grouping/formater/item_01:name").GetVariant(0).GetText(), "first");
    // The full name counts from the root although the value was registered with a relative path.
    EXPECT_EQ(tree.GetValue("quorix_grouping/formater/item_01/sub/x:y").GetFullName(),
              CString("quorix_grouping/formater/item_01/sub/x:y"));
}

TEST(ConfigTree, RemoveBlockKeepsTheOthersInOrder)
{
    CConfigTree tree;
    for (const char* path : {"g/a:v", "g/b:v", "g/c:v", "g/d:v"})
        tree.GetOrAddValue(path, ConfigKind_Int, 1, 1);
    // The case of the path and the part after the colon are ignored. The two removals that follow
    // name blocks that do not exist and change nothing.
    tree.RemoveBlock("G/B:ignored");
    tree.RemoveBlock("g/missing");
    tree.RemoveBlock("nothing/a");
    const CConfigBlock* g = tree.FindBlock("g", false);
    ASSERT_EQ(g->GetBlockCount(), 3u);
    EXPECT_EQ(g->GetBlockAt(1).GetName(), CString("c"));
    // The blocks behind the removed one move up by an index, and lookups by path must still find
    // them.
    EXPECT_TRUE(tree.ValueExists("g/c:v"));
    EXPECT_TRUE(tree.ValueExists("g/d:v"));
    tree.RemoveBlock("g");
    EXPECT_FALSE(tree.BlockExists("g"));
}

TEST(ConfigTree, CopyFromIsDeepAndClearEmptiesEverything)
{
    CConfigTree source;
    source.GetOrAddValue("a/b:c", ConfigKind_Rgb, 2, 2).SetFirstColor(0x123456);
    source.GetValue("a/b:c").GetVariant(1).SetColorIndex(7);
    source.GetOrAddValue(":top", ConfigKind_Int, 1, 1).SetFirstInt(3);
    source.SetFileName("/some/folder/quorix.cfg");

    CConfigTree copy;
    copy.GetOrAddValue("old:value", ConfigKind_Int, 1, 1);
    copy.CopyFrom(source);
    EXPECT_FALSE(copy.ValueExists("old:value"));
    // The source was given a whole path, but GetFileName returns only its last part.
    EXPECT_EQ(copy.GetFileName(), CString("quorix.cfg"));
    EXPECT_EQ(copy.GetValue("a/b:c").GetFullName(), source.GetValue("a/b:c").GetFullName());
    EXPECT_EQ(copy.GetValue(":top").GetFullName(), CString("[Initial]:top"));
    EXPECT_EQ(copy.GetValue("a/b:c").GetVariant(1).GetColorIndex(), 7);
    copy.GetValue("a/b:c").SetFirstColor(0);
    // The copy has its own variants: setting its first colour to 0 leaves the source at 0x123456.
    EXPECT_EQ(source.GetValue("a/b:c").GetVariant(0).GetColor(), 0x123456u);
    // Values come before the blocks and each block indents by a tab. A colour index is padded to
    // three digits, so index 7 prints as "007!"; a variant without an index prints the colour
    // alone.
    EXPECT_EQ(copy.GetText(), CString("top: 3;\r\n\r\na\r\n{\r\n\tb\r\n\t{\r\n\t\tc: #000000 007!#000000;\r\n\t}\r\n}\r\n"));

    copy.Clear();
    EXPECT_EQ(copy.GetRoot().GetBlockCount(), 0u);
    EXPECT_EQ(copy.GetFileName(), CString(""));
    EXPECT_EQ(copy.GetErrorReport(), CString("None"));
    // Clearing has emptied the file name as well, and saving without one fails.
    EXPECT_FALSE(copy.Save());
}

TEST(ConfigTree, FindIncompleteValues)
{
    CConfigTree tree;
    tree.GetOrAddValue("a:x", ConfigKind_Int, 1, 1);
    tree.GetOrAddValue("a/b:y", ConfigKind_Int, 2, 2);
    // With a minimum of zero this value is never incomplete, so it appears in neither list.
    tree.GetOrAddValue("a:z", ConfigKind_Int, 0, 0);
    tree.GetOrAddValue("c:w", ConfigKind_Int, 1, 1);
    CStringList missing, shortOnes;
    EXPECT_TRUE(tree.FindIncompleteValues(missing, shortOnes));
    // Registered values hold variants but none are loaded yet, so they count as missing, not as
    // short.
    EXPECT_EQ(Names(missing), (std::vector<std::string>{"a:x", "a/b:y", "c:w"}));
    EXPECT_TRUE(shortOnes.IsEmpty());

    // Loads one of the two variants that a/b:y needs, which moves it from the missing list to the
    // short one, while c:w stays missing.
    ASSERT_TRUE(tree.Parse("a { x: 1; z: ; b { y: 2; } } ", ConfigParse_Variants, true)) << tree.GetErrorReport().str();
    // The search appends to the lists it is given, so the names from the first search have to go.
    // The other list is still empty.
    missing.RemoveAll();
    EXPECT_TRUE(tree.FindIncompleteValues(missing, shortOnes));
    EXPECT_EQ(Names(missing), (std::vector<std::string>{"c:w"}));
    EXPECT_EQ(Names(shortOnes), (std::vector<std::string>{"a/b:y"}));

    // Each parse adds to what is already loaded: a:x keeps its value from the earlier text, and
    // these two fill the remaining gaps.
    ASSERT_TRUE(tree.Parse("a { b { y: 2 3; } }", ConfigParse_Variants, true));
    ASSERT_TRUE(tree.Parse("c { w: 4; }", ConfigParse_Variants, true));
    CStringList none, noneShort;
    EXPECT_FALSE(tree.FindIncompleteValues(none, noneShort));
}

}  // namespace
