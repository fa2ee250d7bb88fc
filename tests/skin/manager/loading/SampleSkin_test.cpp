// The sample skin that the build writes for skin authors, installed as a user
// installs a skin (its folder copied into the program folder's skins/), is
// cached under its own name and loads whole, the main window included,
// without a single report: it can never drift from what the loader reads.

#include "skin/manager/SkinMgr.h"

#include "config/ConfigStores.h"
#include "tests/TestHome.h"
#include "tests/skin/manager/SkinWindowFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace quorix::test;

TEST(SampleSkin, InstalledInSkinsItIsCachedAndLoadsWithoutAnyReport)
{
    fs::create_directories(Home() / "skins");
    fs::copy(QUORIX_SAMPLE_SKIN, Home() / "skins" / "sample", fs::copy_options::recursive);
    g_ConfigSettings.GetOrAddValue("quorix_cfg/skin_mgr:skin", ConfigKind_String, 1, 1).SetFirstString("N/A");
    MainWindow main;
    ASSERT_EQ(main.manager.GetSkinCount(), 1);
    EXPECT_STREQ(main.manager.GetSkinInfo(0)->strName.GetString(), "Sample");
    EXPECT_STREQ(main.manager.GetSkinInfo(0)->strConfigFormat.GetString(), "0.1.1.2");

    main.manager.LoadSkin(0);
    EXPECT_EQ(main.services.calls, std::vector<std::string>{});
    EXPECT_EQ(main.manager.GetCurrentSkinIndex(), 0);
    EXPECT_FALSE(main.manager.GetSkinInfo(0)->bFaulty);
    ASSERT_EQ(main.manager.GetMainRecord(), main.record);
    EXPECT_EQ(main.record->m_Panels.size(), 7u);
    EXPECT_EQ(main.record->m_Buttons.size(), 18u);
    EXPECT_EQ(main.record->m_Progbars.size(), 2u);
}
