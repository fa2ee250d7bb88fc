/*
 * Checks a string list that refuses duplicates, can add at either end and carries a name.
 */
#include "runtime/text/NamedStringList.h"

#include <gtest/gtest.h>

TEST(NamedStringList, KeepsUniqueEntriesInOrder)
{
    CNamedStringList list;
    EXPECT_TRUE(list.AddIfAbsent("a"));
    EXPECT_TRUE(list.AddIfAbsent("b"));
    EXPECT_FALSE(list.AddIfAbsent("a"));
    EXPECT_TRUE(list.AddFirstIfAbsent("c"));
    EXPECT_FALSE(list.AddFirstIfAbsent("b"));
    ASSERT_EQ(list.GetCount(), 3);
    EXPECT_STREQ(list.GetAt(0), "c");
    EXPECT_STREQ(list.GetAt(1), "a");
    EXPECT_STREQ(list.GetAt(2), "b");
    // Positions outside 0..2 give an empty text instead of failing.
    EXPECT_STREQ(list.GetAt(-1), "");
    EXPECT_STREQ(list.GetAt(3), "");
}

TEST(NamedStringList, CaseRuleIsTheOneInForceAtEachAdd)
{
    CNamedStringList list;
    list.AddIfAbsent("rock");
    EXPECT_TRUE(list.AddIfAbsent("Rock"));
    list.m_ignoreCase = true;
    EXPECT_FALSE(list.AddIfAbsent("ROCK"));
    // With case ignored, at most one of the two spellings may go in. The count of 3 then shows
    // that the first did, next to rock and Rock.
    EXPECT_FALSE(list.AddIfAbsent("\xC3\x84RGER") && list.AddIfAbsent("\xC3\xA4rger"));
    EXPECT_EQ(list.GetCount(), 3);
}

TEST(NamedStringList, NameComparisonIsTrueWhenDifferent)
{
    CNamedStringList list;
    EXPECT_STREQ(list.SetName("URL").GetName(), "URL");
    EXPECT_STREQ(list.GetNamePtr(), "URL");
    EXPECT_FALSE(list.CompareName("URL"));
    EXPECT_TRUE(list.CompareName("url"));
}
