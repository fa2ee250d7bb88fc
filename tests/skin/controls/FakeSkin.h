/*
 * Answers the controls' questions about the skin from tables that the constructor fills, so a test
 * can predict each pixel and size. The static colour functions both paint the part images and
 * supply the expected values, which ties the two together. Bitmaps stay owned by the arrays here,
 * while each region is created anew for its caller. Tests steer a control by changing keys,
 * minButtonHeight or songs, and read back what it did from the registration sets and counters.
 */
#pragma once
// A skin for the controls' tests: every colour distinct, solid-colour part images
// whose regions lie where a map would put them (not at the origin), metrics and
// skin keys the test can change. Installs itself and a font cache for its life.

#include "platform/imagelib/xImage.h"
#include "skin/controls/images/Bitmap_Skin_Plain.h"
#include "skin/controls/images/FontMgr.h"
#include "tests/skin/controls/FakeSkinControlsServices.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

// Build it before the windows and controls that use it and let it outlive them: they reach it
// through global pointers and receive raw pointers to its bitmaps.
class FakeSkin : public FakeSkinControlsServices {
public:
    // Part images: button left 4, middle 6, right 5 wide (20 high); check box 9 x 9;
    // scroll bar track 10 wide (ends 4, middle 3 high), peak 8 wide (ends 3, middle 2 high);
    // slide bar ends 3 and tile 4 wide, 12 high, peak 10 x 8.
    static constexpr int kButtonLeft = 4, kButtonMiddle = 6, kButtonRight = 5, kButtonHeight = 20;
    static constexpr int kBox = 9;

    FakeSkin()
    {
        // The members are already constructed at this point, so the global can refer to fonts.
        // There is a single global, so two of these objects must not live at the same time.
        GFontMgr = &fonts;
        for (int state = 0; state < 4; ++state) {
            button[0][state] = Solid(kButtonLeft, kButtonHeight, ButtonColor(0, state));
            button[1][state] = Solid(kButtonMiddle, kButtonHeight, ButtonColor(1, state));
            button[2][state] = Solid(kButtonRight, kButtonHeight, ButtonColor(2, state));
            for (int checked = 0; checked < 2; ++checked)
                box[state][checked] = Solid(kBox, kBox, BoxColor(state, checked != 0));
        }
        // Width and height by bitmap index: 0 to 2 are the track's end, middle and end, 3 to 5 the
        // same for the peak.
        const int scrollSizes[6][2] = {{10, 4}, {10, 3}, {10, 4}, {8, 3}, {8, 2}, {8, 3}};
        for (int i = 0; i < 6; ++i)
            scroll[i] = Solid(scrollSizes[i][0], scrollSizes[i][1], ScrollColor(i));
        // Rows 0 to 2 are an end, the tile and the other end; row 3 is the peak. Both states of a
        // part share one size and differ in colour alone.
        const int slideSizes[4][2] = {{3, 12}, {4, 12}, {3, 12}, {10, 8}};
        for (int part = 0; part < 4; ++part)
            for (int state = 0; state < 2; ++state)
                slide[part][state] = Solid(slideSizes[part][0], slideSizes[part][1], SlideColor(part, state));
        // Each key maps to a list that is read by index, so a one-value key answers 0 for index 1.
        keys["quorix_skin/slidebar/peak:range_borders"] = {2, 2};
        keys["quorix_skin/slidebar/peak:move_granularity"] = {1};
        keys["quorix_skin/button/bitmap_style:size_granularity"] = {8};
        keys["quorix_skin/scrollbar/peak:range_borders"] = {2, 2};
        keys["quorix_skin/scrollbar/peak:size_granularity"] = {1};
        keys["quorix_skin/scrollbar/peak:move_granularity"] = {1};
        keys["quorix_skin/checkbox/box:offset"] = {1, 2};
    }
    // Runs before the fonts member is destroyed, so the global does not point at a dead manager.
    // The base destructor clears the services pointer after that.
    ~FakeSkin() override { GFontMgr = nullptr; }

    // Distinct for indexes 0 to 255, because red is the index itself. Index 50 gives RGB(50, 205,
    // 94), as 350 & 0xFF is 94; index 256 would repeat index 0.
    static COLORREF Color(int index) { return RGB(index, 255 - index, (index * 7) & 0xFF); }
    static COLORREF ButtonColor(int part, int state) { return RGB(200 + part, 10 * state, 50); }
    static COLORREF BoxColor(int state, bool checked) { return RGB(30, 60 + 10 * state, checked ? 200 : 100); }
    static COLORREF ScrollColor(int index) { return RGB(100 + index, 20, 220); }
    static COLORREF SlideColor(int part, int state) { return RGB(150 + part, 40 + state, 90); }

    COLORREF GetColor(int index) override { return Color(index); }
    CBitmap_Skin* GetButtonBitmap(int part, int state) override { return button[part][state].get(); }
    // The rectangle is filled whenever rect is given, the region made only when copy is set, and
    // the caller then owns it. Part 1 gives left 4, top 30, right 10, bottom 50, so a control has
    // to move it to its own origin.
    HRGN GetButtonPart(int part, RECT* rect, bool copy) override
    {
        // Where a map 30 pixels down would hold the parts side by side.
        const int lefts[3] = {0, kButtonLeft, kButtonLeft + kButtonMiddle};
        const int widths[3] = {kButtonLeft, kButtonMiddle, kButtonRight};
        const RECT r{lefts[part], 30, lefts[part] + widths[part], 30 + kButtonHeight};
        if (rect)
            *rect = r;
        return copy ? CreateRectRgnIndirect(&r) : nullptr;
    }
    void GetButtonMetrics(int metrics[10]) override
    {
        std::fill_n(metrics, 10, 0);
        // The total width of the part map, as the skin's metric block has it.
        metrics[8] = kButtonLeft + kButtonMiddle + kButtonRight + 1;
        // Read at call time, so a test can raise the minimum after the skin has been built.
        metrics[9] = minButtonHeight;
    }
    void GetButtonMetrics2(int metrics[10]) override
    {
        std::fill_n(metrics, 10, 0);
        metrics[0] = metrics[1] = 3;
        metrics[2] = metrics[3] = 2;
    }
    CBitmap_Skin* GetCheckboxBitmap(int state, bool checked) override { return box[state][checked ? 1 : 0].get(); }
    HRGN GetCheckboxRegion(int, bool copy) override { return copy ? CreateRectRgn(50, 50, 50 + kBox, 50 + kBox) : nullptr; }
    CBitmap_Skin* GetScrollbarBitmap(int index) override { return scroll[index].get(); }
    HRGN GetScrollbarRegion(int index, bool copy) override
    {
        // Index 2 gives a region from (40, 20) to (48, 23), so the indexes do not overlap and none
        // starts at the origin.
        return copy ? CreateRectRgn(40, 10 * index, 48, 10 * index + 3) : nullptr;
    }
    CBitmap_Skin* GetSlidebarBitmap(int part, int state) override { return slide[part][state ? 1 : 0].get(); }
    HRGN GetSlidebarRegion(int, bool copy) override { return copy ? CreateRectRgn(60, 60, 70, 68) : nullptr; }
    // A missing key and an index past the end of the list both give 0, which a control cannot tell
    // from a stored 0.
    int GetSkinCfgNodeInt(const CString& path, int index) override
    {
        const auto it = keys.find(path.GetString());
        return it == keys.end() || index >= static_cast<int>(it->second.size()) ? 0 : it->second[static_cast<size_t>(index)];
    }
    // Swaps the top of the clip stack kept by the base class, or starts the stack if it is empty,
    // so the next PopClipRgn returns this region. The replaced region is not deleted here, and the
    // call is not recorded in calls.
    void ReplaceClipRgn(HDC dc, HRGN region) override
    {
        std::vector<HRGN>& stack = stacks[dc];
        if (stack.empty())
            stack.push_back(region);
        else
            stack.back() = region;
        SelectClipRgn(dc, region);
    }
    // An unknown id leaves title untouched and returns false.
    bool GetSongTitle(DWORD id, CString& title) override
    {
        const auto it = songs.find(id);
        if (it == songs.end())
            return false;
        title = it->second.c_str();
        return true;
    }
    void ActivateMainWindow() override { ++mainWindowActivations; }
    void RegisterTooltip(CPPTooltip* tooltip) override { tooltips.insert(tooltip); }
    void UnregisterTooltip(CPPTooltip* tooltip) override { tooltips.erase(tooltip); }
    void RegisterControl(CSkinCtrl* control) override { controls.insert(control); }
    void UnregisterControl(CSkinCtrl* control) override { controls.erase(control); }

    SIZE SnapDialogClientSize(int width, int height) override
    {
        // Window sizes in steps of 10.
        return SIZE{(width + 7 + 9) / 10 * 10 - 7, (height + 11 + 9) / 10 * 10 - 11};
    }
    void GetDialogMetrics(int metrics[10]) override
    {
        std::fill_n(metrics, 10, 0);
        // Slots 4 and 5 repeat the 7 and 11 used in SnapDialogClientSize, and equal 3 + 4 and 5 +
        // 6 from the first four; change them together.
        metrics[0] = 3, metrics[1] = 4, metrics[2] = 5, metrics[3] = 6, metrics[4] = 7, metrics[5] = 11;
    }
    bool AttachSkin(CWnd* window, bool, BYTE, const CString& name) override
    {
        attached[window] = name.GetString();
        return true;
    }
    void DetachSkin(CWnd* window) override { attached.erase(window); }

    static std::unique_ptr<CBitmap_Skin_Plain> Solid(int width, int height, COLORREF color)
    {
        CxImage image;
        image.Create(static_cast<DWORD>(width), static_cast<DWORD>(height), 24);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                image.SetPixelColor(x, y, RGBQUAD{GetBValue(color), GetGValue(color), GetRValue(color), 0});
        auto bitmap = std::make_unique<CBitmap_Skin_Plain>();
        bitmap->CreateFromCxImage(image, "fake");
        return bitmap;
    }

    CFontMgr fonts;
    std::unique_ptr<CBitmap_Skin_Plain> button[3][4];
    std::unique_ptr<CBitmap_Skin_Plain> box[4][2];
    std::unique_ptr<CBitmap_Skin_Plain> scroll[6];
    std::unique_ptr<CBitmap_Skin_Plain> slide[4][2];
    std::map<std::string, std::vector<int>> keys;
    int minButtonHeight = kButtonHeight;
    // The pointers serve as identities only and are not owned. As a set, it counts a control
    // registered twice once.
    std::set<CSkinCtrl*> controls;
    std::set<CPPTooltip*> tooltips;
    std::map<DWORD, std::string> songs;
    int mainWindowActivations = 0;
    std::map<CWnd*, std::string> attached;
};
