// Loading skins: the built-in skin without any report, user skins damaged in
// one place each (one box, the built-in skin in force), a broken built-in
// skin ending the program, and the order of the calls around a load.

#include "skin/manager/SkinMgr.h"

#include "config/ConfigStores.h"
#include "platform/imagelib/xImage.h"
#include "platform/win32/gdi/GdiResource.h"
#include "skin/controls/images/SkinResourcesAhead.h"
#include "tests/TestHome.h"
#include "tests/runtime/FakeRuntimeServices.h"
#include "tests/skin/manager/BuiltinSkinFolder.h"
#include "tests/skin/manager/RecordingSkinServices.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace quorix::test;

// Lies below skins/ in the program folder, where the manager looks for user skins; the folder's
// name appears in the reports as skins/user.
fs::path SkinFolder()
{
    return Home() / "skins" / "user";
}

// A different name lets the reports show which skin they mean, the user's or the built-in one it
// was copied from.
std::string NamedSkinText()
{
    return ReplaceFirst(BuiltinSkinText(), "\"Default (new)\"", "\"User\"");
}

// Repaints one pixel of an image of the skin folder; y counts from the top.
void PaintPixel(const std::string& image, int x, int y, uint32_t rgb)
{
    const std::string path = (SkinFolder() / (image + ".png")).string();
    CxImage picture;
    ASSERT_TRUE(picture.Load(path.c_str(), CXIMAGE_FORMAT_PNG));
    // CxImage counts rows from the bottom, so in a picture 20 high the top row 0 becomes 19.
    // RGBQUAD starts with blue, the lowest byte of rgb: 0xFF0000 gives 0, 0, 255, which is red.
    picture.SetPixelColor(x, static_cast<long>(picture.GetHeight()) - 1 - y,
                          RGBQUAD{BYTE(rgb), BYTE(rgb >> 8), BYTE(rgb >> 16), 0});
    ASSERT_TRUE(picture.Save(path.c_str(), CXIMAGE_FORMAT_PNG));
}

// Cuts the image's last column off.
void Narrow(const std::string& image)
{
    const std::string path = (SkinFolder() / (image + ".png")).string();
    CxImage picture;
    ASSERT_TRUE(picture.Load(path.c_str(), CXIMAGE_FORMAT_PNG));
    // One file of a pair becomes a column narrower than its partner, which gives the cases of
    // unequal size.
    ASSERT_TRUE(picture.Crop(0, 0, static_cast<long>(picture.GetWidth()) - 1, picture.GetHeight()));
    ASSERT_TRUE(picture.Save(path.c_str(), CXIMAGE_FORMAT_PNG));
}

// The manager started with the user skin cached, not yet loaded.
struct Started {
    // The skin folder must be written before this runs, or there is nothing to cache and the count
    // is not 1. Setting "N/A" picks no user skin, so the built-in one is in force. Calls made
    // while starting are dropped, so a test sees those of its own load.
    Started()
    {
        g_ConfigSettings.GetOrAddValue("quorix_cfg/skin_mgr:skin", ConfigKind_String, 1, 1).SetFirstString("N/A");
        EXPECT_TRUE(manager.LoadDefaultConfig());
        EXPECT_EQ(manager.GetSkinCount(), 1);
        services.calls.clear();
    }

    // Declared before the manager so that the services exist when it is built and are still there
    // when it is destroyed.
    FakeRuntimeServices services;
    CSkinMgr manager;
};

}  // namespace

TEST(SkinLoading, TheBuiltInSkinAndAWholeCopyOfItLoadWithoutAnyReport)
{
    WriteBuiltinSkin(SkinFolder(), NamedSkinText());
    Started started;
    CSkinMgr& manager = started.manager;
    EXPECT_TRUE(manager.IsRebuilt());
    EXPECT_FALSE(manager.IsSuspended());
    // Index -1 stands for the built-in skin; cached user skins count from 0.
    EXPECT_EQ(manager.GetCurrentSkinIndex(), -1);
    PartMetrics builtIn{};
    manager.GetButtonMetrics(builtIn);
    // Makes the comparison below mean something: two sets of metrics left at zero would be equal
    // as well.
    EXPECT_GT(builtIn[PartMetric_Width], 0);

    manager.LoadSkin(0);
    EXPECT_TRUE(started.services.calls.empty());
    EXPECT_EQ(manager.GetCurrentSkinIndex(), 0);
    EXPECT_FALSE(manager.GetSkinInfo(0)->bFaulty);
    PartMetrics user{};
    manager.GetButtonMetrics(user);
    EXPECT_EQ(user, builtIn);
    for (int part = 0; part < CSkinMgr::kDialogPartCount; ++part)
        EXPECT_TRUE(manager.GetDialogPartBitmap(part, 0)->IsValid()) << part;
    EXPECT_TRUE(manager.GetButtonBitmap(2, 3)->IsValid());
}

// The built-in pictures are decoded ahead from the skin manager's start only
// for the built-in skin: a user skin set in the settings drops them.
TEST(SkinLoading, OnlyTheBuiltInSkinHasItsMainWindowPicturesDecodedAhead)
{
    WriteBuiltinSkin(SkinFolder(), NamedSkinText());
    const UINT picture = BuiltInMainWindowResources().back();
    // Each pass starts a new manager, because the setting is read while the default configuration
    // loads. "user" is the skin's folder name.
    for (const char* set : {"N/A", "user"}) {
        g_ConfigSettings.GetOrAddValue("quorix_cfg/skin_mgr:skin", ConfigKind_String, 1, 1).SetFirstString(set);
        FakeRuntimeServices services;
        CSkinMgr manager;
        ASSERT_TRUE(manager.LoadDefaultConfig());
        const bool builtIn = manager.GetCurrentSkinIndex() == -1;
        EXPECT_EQ(builtIn, std::string(set) == "N/A");
        CxImage taken;
        // Take succeeds only if the picture was decoded ahead and is still held, so its result has
        // to agree with which skin is in force.
        EXPECT_EQ(SkinResourcesAhead::Take(picture, 0, taken), builtIn) << set;
        EXPECT_TRUE(services.calls.empty()) << set;
        manager.ExitSystem();
    }
}

TEST(SkinLoading, EachFaultOfAUserSkinGivesOneBoxAndTheBuiltInSkin)
{
    struct Case {
        const char* fault;
        std::function<void()> inject;
        std::string box;
    };
    // The head and the tail shared by many of the boxes. Cases that end without the tail compare
    // just the beginning of the box.
    const std::string report = "error-topmost: The following error occured while loading skin: 'User':\n\n";
    const std::string tail = "\nDefaultskin will be loaded now!";
    // Each case damages one thing in an otherwise whole copy of the built-in skin. Text edits
    // change the first match, so the searched text must be one whose first occurrence belongs to
    // the value named in the box.
    const Case cases[] = {
        {"a missing value",
         [] { WriteFile(SkinFolder() / "quorix_skin.cfg", ReplaceFirst(NamedSkinText(), "color: #FFFFF8;", "")); },
         "error-topmost: 1 value is missing in 'skins/user/quorix_skin.cfg' for skin: 'User':\n\n"
         "quorix_skin/playlist/background:color\n" + tail},
        {"a syntax error", [] { WriteFile(SkinFolder() / "quorix_skin.cfg", NamedSkinText() + "}"); },
         "error-topmost: The following errors occured while loading 'skins/user/quorix_skin.cfg' for skin: 'User':"},
        {"a missing image", [] { fs::remove(SkinFolder() / "slidebar_map.png"); },
         report + "General - Failed to load File: [slidebar_map.*]\n" + tail},
        {"a stray map colour", [] { PaintPixel("button_map_part", 0, 0, 0xFF0000); },
         report + "Button.Part - Map contains invalid color: (#FF0000)"},
        {"a stray colour in the check box's map", [] { PaintPixel("checkbox_map", 13, 0, 0xFF0000); },
         report + "Checkbox - Map contains invalid color: (#FF0000)"},
        {"a check box state larger than the one before",
         [] { PaintPixel("checkbox_map", 41, 0, 0x0069FF); },
         "error-topmost: The following errors occured while loading skin: 'User':\n\n"
         "Checkbox - Unequal size or region: Normal (#00B4FF) != Hover (#0069FF)\n"},
        {"maps of unequal size", [] { Narrow("scrollbar_map"); },
         report + "Scrollbar - Skin and map have unequal size: ["},
        {"dialog frame and map of unequal size", [] { Narrow("dialog_base_nofocus"); },
         report + "Dialog - Skin and map have unequal size: ["},
        {"a granularity that divides by zero",
         [] {
             WriteFile(SkinFolder() / "quorix_skin.cfg",
                       ReplaceFirst(NamedSkinText(), "size_granularity: 2 1;", "size_granularity: 0 1;"));
         },
         report + "Dialog - Config contains invalid value: quorix_skin/dialog:size_granularity\n" + tail},
        {"a check-box offset beyond any screen",
         [] {
             // The largest 32-bit integer: adding any positive coordinate to it would overflow.
             WriteFile(SkinFolder() / "quorix_skin.cfg",
                       ReplaceFirst(NamedSkinText(), "offset: 0 1;", "offset: 2147483647 1;"));
         },
         report + "Checkbox - Config contains invalid value: quorix_skin/checkbox/box:offset\n" + tail},
        {"scroll-bar borders beyond any screen",
         [] {
             // The first border stays valid, so the second must be checked too; their sum, 6 +
             // 2147483647, no longer fits an int.
             WriteFile(SkinFolder() / "quorix_skin.cfg",
                       ReplaceFirst(NamedSkinText(), "range_borders: 6 6;", "range_borders: 6 2147483647;"));
         },
         report + "Scrollbar - Config contains invalid value: quorix_skin/scrollbar/peak:range_borders\n" + tail},
        {"a slide-bar step beyond any screen",
         [] {
             // move_granularity alone could match elsewhere, so the line before it is part of the
             // search. Line breaks and tabs must therefore match the built-in text exactly.
             WriteFile(SkinFolder() / "quorix_skin.cfg",
                       ReplaceFirst(NamedSkinText(), "range_borders: 2 2;\n\t\t\tmove_granularity: 1;",
                                    "range_borders: 2 2;\n\t\t\tmove_granularity: 40000;"));
         },
         report + "Slidebar - Config contains invalid value: quorix_skin/slidebar/peak:move_granularity\n" + tail},
        {"a button granularity beyond any screen",
         [] {
             // The opening of the block is included to reach the button's granularity and not the
             // dialog's, which has the same name.
             WriteFile(SkinFolder() / "quorix_skin.cfg",
                       ReplaceFirst(NamedSkinText(), "bitmap_style {\n\t\t\tsize_granularity: 1;",
                                    "bitmap_style {\n\t\t\tsize_granularity: -99999;"));
         },
         report + "Button - Config contains invalid value: quorix_skin/button/bitmap_style:size_granularity\n" + tail},
        {"a progress offset beyond any screen",
         [] {
             // The smallest 32-bit integer has no positive counterpart, so even taking its
             // absolute value would overflow.
             WriteFile(SkinFolder() / "quorix_skin.cfg",
                       ReplaceFirst(NamedSkinText(), "offset: 0 -40;", "offset: 0 -2147483648;"));
         },
         report + "Playlist.Progress.Layer - Config contains invalid value: quorix_skin/playlist/progress:offset\n" + tail},
        {"a layer offset beyond any screen",
         [] {
             WriteFile(SkinFolder() / "quorix_skin.cfg",
                       ReplaceFirst(NamedSkinText(), "offset: 2 1;", "offset: 99999 1;"));
         },
         report + "Layer - Config contains invalid value: "},
        {"a layer status no one knows",
         [] {
             // The first enabled layer in the text is the playlist's underlay decal, as the box
             // says.
             WriteFile(SkinFolder() / "quorix_skin.cfg", ReplaceFirst(NamedSkinText(), "status: enabled;", "status: on;"));
         },
         report + "Layer - Config contains invalid value: quorix_skin/playlist/background/underlay/decal:status\n" +
             tail},
    };
    for (const Case& c : cases) {
        // Starts from a whole skin each time, so one case's damage cannot show up in the next.
        fs::remove_all(Home() / "skins");
        WriteBuiltinSkin(SkinFolder(), NamedSkinText());
        Started started;
        // Runs after the start on purpose: the skin is cached while it is still whole, so the
        // fault is met by LoadSkin and not while the skins are being listed.
        c.inject();
        started.manager.LoadSkin(0);
        // One fault must lead to one box, with no second one from the return to the built-in skin.
        // Fatal, because the next line reads the first call.
        ASSERT_EQ(started.services.calls.size(), 1u) << c.fault;
        EXPECT_EQ(started.services.calls[0].substr(0, c.box.size()), c.box) << c.fault;
        EXPECT_EQ(started.manager.GetCurrentSkinIndex(), -1) << c.fault;
        EXPECT_TRUE(started.manager.GetSkinInfo(0)->bFaulty) << c.fault;
        EXPECT_FALSE(started.manager.IsSuspended()) << c.fault;
        // #FFFFF8 is the built-in playlist background, the value the first case deletes from the
        // user's file. Reading it back shows that the built-in colours are in force.
        EXPECT_EQ(started.manager.GetColor(1), RGB(0xFF, 0xFF, 0xF8)) << c.fault;
    }
}

TEST(SkinLoading, ABrokenBuiltInSkinIsReportedAndFatalNeverLoadedAgain)
{
    // The registered resource is shared by the whole process, so its bytes are saved before they
    // are overwritten and put back at the end for later tests.
    const std::string original = ResourceBytes(811, "Skin");
    static const char kGarbage[] = "not a picture";
    // Resource 811 is the slide bar's map, the picture named in the first box below.
    quorix::gdi::RegisterResource("Skin", MAKEINTRESOURCEA(811), kGarbage, sizeof kGarbage);
    {
        FakeRuntimeServices services;
        CSkinMgr manager;
        EXPECT_FALSE(manager.LoadDefaultConfig());
        EXPECT_TRUE(manager.IsFatal());
        // The skin is already fatal here, so this load must add nothing: the two boxes expected
        // below both come from LoadDefaultConfig, the ordinary report first and the fatal one
        // after it.
        manager.LoadSkin(-1);
        EXPECT_EQ(services.calls,
                  (std::vector<std::string>{
                      "error-topmost: The following error occured while loading skin: 'Default [Internal]':\n\n"
                      "General - Failed to load File: [IDG_SLIDEBAR_MAP]\n\nDefaultskin will be loaded now!",
                      "error-topmost: FATAL: The default-skin in the resources could not be loaded.\n\n'quorix.exe' "
                      "seems to be demaged. It will close now! Reinstall Quorix to fix this problem."}));
    }
    // Static, so that the bytes stay valid after this test for as long as the resource may be
    // read. The manager above is gone by now and does not see the change.
    static const std::string kept = original;
    quorix::gdi::RegisterResource("Skin", MAKEINTRESOURCEA(811), kept.data(), static_cast<DWORD>(kept.size()));
}

TEST(SkinLoading, TheComponentsAndThePlayerAreHeldAroundALoad)
{
    WriteBuiltinSkin(SkinFolder(), NamedSkinText());
    // Built before Started, so it is in place for the manager's start as well; the calls recorded
    // during that start are cleared before the load being tested.
    RecordingSkinServices components;
    components.toolpoolOpen = true;
    Started started;
    components.calls.clear();
    started.manager.LoadSkin(0);
    // The player's state is saved before the components are torn down and restored last, once the
    // new skin has been applied. The tool pool is reopened because it was open before.
    EXPECT_EQ(components.calls, (std::vector<std::string>{"save-player", "tear-down", "reopen-toolpool", "apply",
                                                          "restore-player"}));

    // A failing skin hands over to the built-in one, whose load restores the player.
    components.calls.clear();
    components.toolpoolOpen = false;
    fs::remove(SkinFolder() / "button_base.png");
    started.manager.LoadSkin(0);
    // Two loads run one inside the other: the user skin's ends after its tear-down, and the
    // built-in one starts over with its own save and tear-down. Apply and restore happen once, and
    // nothing is reopened, as the tool pool was closed.
    EXPECT_EQ(components.calls, (std::vector<std::string>{"save-player", "tear-down", "save-player", "tear-down",
                                                          "apply", "restore-player"}));
}
