// Each panel of the main window that hides and shows, against the window a
// skin builds without that panel: the built-in skin with the panel's rows cut
// out of its main pictures and maps. Whatever lies below the panel (panels,
// buttons, bars, info boxes, the size grip and the embedded components'
// areas) ends where that window has it.

#include "skin/manager/SkinMgr.h"

#include "config/ConfigKind.h"
#include "config/ConfigStores.h"
#include "platform/imagelib/xImage.h"
#include "skin/manager/elements/SkinInfobox.h"
#include "skin/manager/elements/SkinMainButton.h"
#include "skin/manager/elements/SkinPanel.h"
#include "skin/manager/elements/SkinProgbar.h"
#include "tests/TestHome.h"
#include "tests/skin/manager/BuiltinSkinFolder.h"
#include "tests/skin/manager/FrameServices.h"
#include "tests/skin/manager/SkinWindowFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace quorix::test;

constexpr const char* kPlaylistEnabled = "quorix_cfg/skin_mgr/playlist:enabled";
constexpr const char* kPlaylistItems = "quorix_cfg/skin_mgr/playlist:items";
constexpr const char* kXVFEnabled = "quorix_cfg/skin_mgr/xvf:enabled";
constexpr const char* kSkin = "quorix_cfg/skin_mgr:skin";

// The settings a main window is built with: the skin's folder ("N/A" for
// the built-in skin), the components shown and the playlist's rows.
struct Settings {
    Settings(const std::string& skin, bool playlist, int rows, bool xvf)
    {
        g_ConfigSettings.GetOrAddValue(kSkin, ConfigKind_String, 1, 1).SetFirstString(skin.c_str());
        g_ConfigSettings.GetOrAddValue(kPlaylistEnabled, ConfigKind_Bool, 1, 1).SetFirstBool(playlist);
        g_ConfigSettings.GetOrAddValue(kPlaylistItems, ConfigKind_Int, 1, 1).SetFirstInt(rows);
        g_ConfigSettings.GetOrAddValue(kXVFEnabled, ConfigKind_Bool, 1, 1).SetFirstBool(xvf);
    }
    ~Settings() { g_ConfigSettings.RemoveBlock("quorix_cfg/skin_mgr"); }
};

// What a person sees of the main window and what the component windows
// take their places from: every shown element's rectangle by name.
using Layout = std::map<std::string, std::array<int, 4>>;

std::array<int, 4> Box(const RECT& r)
{
    return {static_cast<int>(r.left), static_cast<int>(r.top), static_cast<int>(r.right), static_cast<int>(r.bottom)};
}

Layout LayoutOf(CSkinMgr& manager, const CWnd& window)
{
    const SkinnedWindowRecord& record = *manager.GetMainRecord();
    Layout layout;
    layout["window"] = {0, 0, record.m_nWidth, record.m_nHeight};
    RECT client{};
    GetClientRect(window.GetSafeHwnd(), &client);
    layout["client area"] = Box(client);
    const HRGN shape = CreateRectRgn(0, 0, 0, 0);
    if (GetWindowRgn(window.GetSafeHwnd(), shape) != ERROR) {
        RECT box{};
        GetRgnBox(shape, &box);
        layout["shape"] = Box(box);
    }
    DeleteObject(shape);
    for (const auto& panel : record.m_Panels) {
        if (panel->bPresent && panel->bVisible && panel->region.Get(false, nullptr))
            layout["panel " + std::to_string(panel->nId)] = Box(panel->region.GetBox());
    }
    const auto add = [&](const char* kind, const auto& elements) {
        for (const auto& element : elements) {
            if (element->bPresent && element->bVisible)
                layout[kind + std::to_string(element->nId)] = Box(element->region.GetBox());
        }
    };
    add("button ", record.m_Buttons);
    add("bar ", record.m_Progbars);
    add("info box ", record.m_Infoboxes);
    if (record.m_Sizebox.bPresent && record.m_Sizebox.bVisible)
        layout["size grip"] = Box(record.m_Sizebox.region.GetBox());
    const auto component = [&](const char* name, const SkinComponentPlacement& placement) {
        if (placement.bPlaced && placement.bEnabled && placement.nEmbeddingMode != Embedding_Windowed)
            layout[name] = Box(placement.region.GetBox());
    };
    component("playlist", manager.GetPlaylistPlacement());
    component("visual effects", manager.GetXVFPlacement());
    return layout;
}

// The rows from top to bottom cut out of each of the main window's pictures
// and maps of the skin in the folder.
void CutRows(const fs::path& folder, int top, int bottom, int windowHeight)
{
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("main_", 0) != 0)
            continue;
        CxImage image;
        ASSERT_TRUE(image.Load(entry.path().string().c_str(), CXIMAGE_FORMAT_PNG)) << name;
        if (static_cast<int>(image.GetHeight()) != windowHeight)
            continue;
        const int width = static_cast<int>(image.GetWidth());
        const int height = windowHeight - (bottom - top);
        CxImage cut;
        cut.Create(static_cast<DWORD>(width), static_cast<DWORD>(height), image.GetBpp());
        if (image.AlphaIsValid())
            cut.AlphaCreate();
        // The rows are kept bottom-up.
        for (int y = 0; y < height; ++y) {
            const int from = y < top ? y : y + bottom - top;
            const DWORD to = static_cast<DWORD>(height - 1 - y);
            const DWORD source = static_cast<DWORD>(windowHeight - 1 - from);
            std::memcpy(cut.GetBits(to), image.GetBits(source), image.GetEffWidth());
            if (image.AlphaIsValid())
                std::memcpy(cut.AlphaGetPointer(0, static_cast<long>(to)),
                            image.AlphaGetPointer(0, static_cast<long>(source)), static_cast<size_t>(width));
        }
        ASSERT_TRUE(cut.Save(entry.path().string().c_str(), CXIMAGE_FORMAT_PNG)) << name;
    }
}

struct Band {
    int top, bottom;
};

// The built-in skin's layout as it builds, and the bands of its panels that hide.
struct SkinLayout {
    SkinLayout()
    {
        MainWindow main;
        const SkinnedWindowRecord& record = *main.record;
        height = record.m_nHeight;
        rows = main.manager.GetPlaylistPlacement().nCurRows;
        const auto box = [&](int id) { return record.m_Panels[static_cast<size_t>(id)]->region.GetBox(); };
        xvf = {static_cast<int>(box(Panel_XVF).top), static_cast<int>(box(Panel_XVF).bottom)};
        playlist = {static_cast<int>(box(Panel_PlaylistTop).top), static_cast<int>(box(Panel_PlaylistBottom).bottom)};
    }
    int height = 0;
    int rows = 0;
    Band xvf{}, playlist{};
};

struct Start {
    bool playlist = true;
    bool xvf = true;
};

// The built-in skin's window built with the settings, after the steps.
Layout Built(Start start, int rows, const std::function<void(CSkinMgr&)>& steps)
{
    FrameServices frames;
    Settings settings("N/A", start.playlist, rows, start.xvf);
    MainWindow main;
    if (steps)
        steps(main.manager);
    RunMessages();
    return LayoutOf(main.manager, main.window);
}

// The window of the skin without the bands, after the steps.
Layout BuiltWithout(const std::vector<Band>& bands, int height, int rows,
                    const std::function<void(CSkinMgr&)>& steps)
{
    const fs::path folder = Home() / "skins" / "cut";
    fs::remove_all(folder);
    WriteBuiltinSkin(folder);
    // From the lowest band up, so that the bands above keep their rows.
    std::vector<Band> sorted = bands;
    std::sort(sorted.begin(), sorted.end(), [](const Band& a, const Band& b) { return a.top > b.top; });
    for (const Band& band : sorted) {
        CutRows(folder, band.top, band.bottom, height);
        height -= band.bottom - band.top;
    }
    FrameServices frames;
    Settings settings("cut", true, rows, true);
    MainWindow main;
    EXPECT_EQ(main.manager.GetCurrentSkinIndex(), 0) << "the skin without the bands did not load";
    if (steps)
        steps(main.manager);
    RunMessages();
    return LayoutOf(main.manager, main.window);
}

// Each element placed otherwise than expected, or only in one of them; the
// names given are left out of the comparison.
std::vector<std::string> Misplaced(const Layout& layout, const Layout& expected, const std::set<std::string>& unmatched)
{
    const auto text = [](const Layout& in, const std::string& name) {
        const auto at = in.find(name);
        if (at == in.end())
            return std::string("none");
        const auto& [left, top, right, bottom] = at->second;
        return std::to_string(left) + "," + std::to_string(top) + "-" + std::to_string(right) + "," +
               std::to_string(bottom);
    };
    std::set<std::string> names;
    for (const Layout* each : {&layout, &expected}) {
        for (const auto& [name, box] : *each)
            names.insert(name);
    }
    std::vector<std::string> misplaced;
    for (const std::string& name : names) {
        if (!unmatched.count(name) && text(layout, name) != text(expected, name))
            misplaced.push_back(name + " at " + text(layout, name) + ", not " + text(expected, name));
    }
    return misplaced;
}

}  // namespace

TEST(PanelToggles, EachPanelHiddenLaysTheWindowOutAsASkinWithoutIt)
{
    const SkinLayout skin;
    ASSERT_GT(skin.rows, 3);
    const auto hideXVF = [](CSkinMgr& manager) { manager.ToggleXVF(); };
    const auto hidePlaylist = [](CSkinMgr& manager) { manager.TogglePlaylist(); };
    const auto threeRowsLess = [](CSkinMgr& manager) { manager.ResizePlaylistRows(-3, false); };
    const auto then = [](auto first, auto second) {
        return [=](CSkinMgr& manager) {
            first(manager);
            second(manager);
        };
    };
    // The skins without the panels, each built once.
    const Layout whole = BuiltWithout({}, skin.height, skin.rows, nullptr);
    const Layout wholeAfterGrip = BuiltWithout({}, skin.height, skin.rows, threeRowsLess);
    const Layout noXVF = BuiltWithout({skin.xvf}, skin.height, skin.rows, nullptr);
    const Layout noXVFAfterGrip = BuiltWithout({skin.xvf}, skin.height, skin.rows, threeRowsLess);
    const Layout noPlaylist = BuiltWithout({skin.playlist}, skin.height, skin.rows, nullptr);
    const Layout neither = BuiltWithout({skin.xvf, skin.playlist}, skin.height, skin.rows, nullptr);
    ASSERT_NE(noXVF, whole);
    ASSERT_NE(noPlaylist, whole);
    const struct {
        const char* name;
        Start start;
        std::function<void(CSkinMgr&)> steps;
        const Layout& expected;
        // What a skin without the playlist's panels cannot have: its size
        // grip is for an embedded playlist only.
        std::set<std::string> unmatched;
    } cases[] = {
        {"the visual effects hidden", {}, hideXVF, noXVF, {}},
        {"the visual effects hidden from the start", {true, false}, nullptr, noXVF, {}},
        {"the visual effects hidden, then the grip", {}, then(hideXVF, threeRowsLess), noXVFAfterGrip, {}},
        {"the visual effects hidden from the start, then the grip", {true, false}, threeRowsLess, noXVFAfterGrip, {}},
        {"the visual effects hidden and shown", {}, then(hideXVF, hideXVF), whole, {}},
        {"the visual effects shown after a start without them", {true, false}, hideXVF, whole, {}},
        {"the visual effects hidden, the grip, and shown", {}, then(then(hideXVF, threeRowsLess), hideXVF),
         wholeAfterGrip, {}},
        {"the playlist hidden", {}, hidePlaylist, noPlaylist, {"size grip"}},
        {"the playlist hidden from the start", {false, true}, nullptr, noPlaylist, {"size grip"}},
        {"the playlist hidden and shown", {}, then(hidePlaylist, hidePlaylist), whole, {}},
        {"both hidden", {}, then(hideXVF, hidePlaylist), neither, {"size grip"}},
        {"both hidden from the start", {false, false}, nullptr, neither, {"size grip"}},
        {"the playlist hidden, the visual effects shown after a start without them", {true, false},
         then(hidePlaylist, hideXVF), noPlaylist, {"size grip"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Misplaced(Built(c.start, skin.rows, c.steps), c.expected, c.unmatched), std::vector<std::string>{});
    }
}
