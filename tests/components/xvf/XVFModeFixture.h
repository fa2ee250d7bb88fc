#pragma once
// The built-in effects in their window, with the built-in skin's colours and
// values, drawn into a picture of their own from scripted data, or by the
// window from a song the real audio core plays.

#include "components/xvf/SkinMgr_XVF_Modes.h"
#include "skin/controls/images/SkinBitmapBuffer.h"
#include "skin/manager/SkinMgr.h"
#include "tests/components/xvf/XVFWindowFixture.h"
#include "tests/skin/manager/BuiltinSkinFolder.h"

#include <gtest/gtest.h>

namespace xvftest {

// The built-in skin's colours.
inline const COLORREF kPaper = RGB(0xFF, 0xFF, 0xF8);
inline const COLORREF kOrange = RGB(0xDE, 0x4A, 0x00);
inline const COLORREF kSand = RGB(0xDA, 0xD5, 0xCB);

// An off-screen picture the size of the area plus a margin, filled with a
// colour no effect uses, so that a stray pixel outside the area shows.
struct Picture {
    static constexpr COLORREF kUntouched = RGB(1, 2, 3);

    Picture(int width, int height)
    {
        bitmap.CreateBlank(width, height, "test");
        bitmap.EditPixel_Fill(kUntouched);
        dc = bitmap.GetDC("test");
    }
    ~Picture() { bitmap.ReleaseDC(dc); }
    COLORREF At(int x, int y) const
    {
        BYTE bgr[3]{};
        bitmap.GetPixel(x, y, bgr);
        return RGB(bgr[2], bgr[1], bgr[0]);
    }
    // Whether every pixel outside width x height kept its colour.
    bool UntouchedBeyond(int width, int height) const
    {
        for (int y = 0; y < bitmap.GetHeight(); ++y)
            for (int x = 0; x < bitmap.GetWidth(); ++x)
                if ((x >= width || y >= height) && At(x, y) != kUntouched)
                    return false;
        return true;
    }

    CSkinBitmapBuffer bitmap;
    HDC dc = nullptr;
};

class XVFModeTest : public XVFWindowTest {
protected:
    void SetUp() override
    {
        XVFWindowTest::SetUp();
        Register("quorix_cfg/xvf:level_meter", ConfigKind_Bool, "false");
        Register("quorix_cfg/xvf/spectrum_analyzer:segment_width", ConfigKind_Int, "3");
        Register("quorix_cfg/xvf/spectrum_analyzer:halt_frames", ConfigKind_Int, "10");
        Register("quorix_cfg/xvf/spectrum_analyzer:dynamic_line", ConfigKind_Bool, "true");
        Register("quorix_cfg/xvf/spectrum_analyzer:show_stereo", ConfigKind_Bool, "true");
        Register("quorix_cfg/xvf/oscilloscope:resolution", ConfigKind_Int, "2");
        Register("quorix_cfg/xvf/vu_meter:segment_width", ConfigKind_Int, "2");
        Register("quorix_cfg/xvf/vu_meter:color_mode", ConfigKind_Int, "1");
        Register("quorix_cfg/xvf/voice_print:froading", ConfigKind_Bool, "false");
        g_ConfigSettings.GetOrAddValue("quorix_cfg/xvf/voice_print:scale", ConfigKind_Float, 1, 1).SetFirstFloat(25.0f);
        const std::string config = quorix::test::ResourceBytes(802, "Config");
        ASSERT_TRUE(skinMgr.GetSkinConfig().Parse(config.c_str(), ConfigParse_Full, false));
        skinMgr.LoadColorTable();
        GSkinMgr = &skinMgr;
    }

    void TearDown() override
    {
        window.reset();
        GSkinMgr = nullptr;
        XVFWindowTest::TearDown();
    }

    // The window with the built-in effects over an area of that size.
    template <class Mode>
    Mode& MakeEffects(int mode, int width, int height)
    {
        window = std::make_unique<CSkinMgr_XVF>(nullptr, MakeBuiltinXVFModes);
        window->m_Rect = RECT{10, 10, 10 + width, 10 + height};
        window->m_bAvailable = true;
        window->m_nMode = CSkinEmbedding::Mode_Dynamic;
        EXPECT_TRUE(window->Create(&owner));
        window->LoadConfig();
        window->RunCommand(mode == 0   ? CSkinMgr_XVF::kCmdSpecAnalyzer
                           : mode == 1 ? CSkinMgr_XVF::kCmdOscilloscope
                           : mode == 2 ? CSkinMgr_XVF::kCmdVUMeter
                                       : CSkinMgr_XVF::kCmdVoicePrint);
        return *dynamic_cast<Mode*>(window->GetModeObject(mode));
    }

    CSkinMgr skinMgr;
};

}  // namespace xvftest
