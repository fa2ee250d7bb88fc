#include "config/PublishedSettings.h"

#include "config/ConfigKind.h"
#include "config/ConfigStores.h"
#include "tests/config/KeptSettings.h"

#include <gtest/gtest.h>

namespace {

constexpr const char* kListing = "quorix_cfg/playlist/title_format:listing";
constexpr const char* kParse = "quorix_cfg/playlist:try_to_parse_filename";
constexpr const char* kTimeout = "quorix_cfg/loading:load_timeout";

}  // namespace

TEST(PublishedSettings, AReaderKeepsTheCopyOfOnePublishWhileTheStoreChanges)
{
    quorix::test::KeptSettings kept;
    g_ConfigSettings.GetOrAddValue(kListing, ConfigKind_String, 1, 1).SetFirstString("%title");
    g_ConfigSettings.GetOrAddValue(kParse, ConfigKind_Bool, 1, 1).SetFirstBool(true);
    g_ConfigSettings.GetOrAddValue(kTimeout, ConfigKind_Int, 1, 1).SetFirstInt(7);
    PublishedSettings::Publish();
    const PublishedSettings held = PublishedSettings::Current();

    // The options dialog writes the store in place: nothing reaches a reader before the publish.
    g_ConfigSettings.GetValue(kListing).SetFirstString("%artist - %album - %title, a format longer than before");
    g_ConfigSettings.GetValue(kParse).SetFirstBool(false);
    g_ConfigSettings.GetValue(kTimeout).SetFirstInt(0);
    EXPECT_STREQ(PublishedSettings::Current().GetText(kListing), "%title");

    PublishedSettings::Publish();
    const PublishedSettings now = PublishedSettings::Current();
    EXPECT_STREQ(now.GetText(kListing), "%artist - %album - %title, a format longer than before");
    EXPECT_FALSE(now.GetBool(kParse, true));
    EXPECT_EQ(now.GetInt(kTimeout, 5), 0);
    // What a reader took before stays whole and as it was.
    EXPECT_STREQ(held.GetText(kListing), "%title");
    EXPECT_TRUE(held.GetBool(kParse));
    EXPECT_EQ(held.GetInt(kTimeout), 7);

    // A setting the copy lacks reads as the reader's fallback.
    EXPECT_TRUE(now.GetBool("quorix_cfg/nowhere:at_all", true));
    EXPECT_EQ(now.GetInt("quorix_cfg/nowhere:at_all", 5), 5);
    EXPECT_STREQ(now.GetText("quorix_cfg/nowhere:at_all"), "");
}
