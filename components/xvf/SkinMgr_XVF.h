#pragma once
// The visual-effects window: a child of the main window's skin (or of its
// own frame, or full screen on its own) in which one of the four built-in
// effects or a plug-in draws a frame whenever the task "XVF_DoFrame" asks,
// while a song plays, optionally with a two-bar level meter. Where it sits
// comes from the skin (its embedding record); the tasks run only while a
// frame can be seen. Main thread only; the window's lock orders the frames
// and the effects' feeds.

#include "components/SkinEmbedding.h"
#include "components/xvf/SkinMgr_XVF_Mode.h"
#include "components/xvf/XVFFrameBuffer.h"
#include "platform/mfc/Afx.h"
#include "platform/mfc/windows/Wnd.h"
#include "runtime/locks/CriticalSectionLock.h"
#include "skin/controls/images/SkinBitmapBuffer.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class GAudioCore_FFTAccessor;
class GAudioCore_LVLAccessor;
class PluginMgr;
struct SkinComponentPlacement;
namespace xvf {
class PixelRows;
}

inline constexpr const char* kXVFWndClass = "Quorix_SkinXVF_WndClass";

class CSkinMgr_XVF : public CWnd, public CCriticalSectionLock, public CSkinEmbedding {
public:
    enum Mode : int32_t { Mode_SpecAnalyzer, Mode_Oscilloscope, Mode_VUMeter, Mode_VoicePrint, Mode_Plugin };
    static constexpr int kModeCount = 4;
    using Modes = std::array<std::unique_ptr<CSkinMgr_XVF_Mode>, kModeCount>;
    // Makes the built-in effects, in mode order, for their window.
    using ModeFactory = std::function<Modes(CSkinMgr_XVF&)>;

    // plugins may be null (no plug-ins).
    CSkinMgr_XVF(PluginMgr* plugins, const ModeFactory& makeModes);
    ~CSkinMgr_XVF() override;

    // 0 when it was created already.
    BOOL Create(CWnd* parent);
    // The skin's place for the effects; while full screen, the place to return to.
    void ApplyPlacement(const SkinComponentPlacement& placement);
    void ReloadSkin();
    void LoadConfig();
    void SetParentWnd(CWnd* parent);
    bool IsVisible() const;
    void SetFullscreen(bool fullScreen);
    bool IsFullscreen() const { return m_bFullscreen; }
    // "XVF", or "XVF[F]" while full screen.
    const CString& GetName() const { return m_strName; }
    void UpdateDoFrameTask();
    void UpdateActiveState();
    void HandleModeWheel(UINT flags, short delta, CPoint point);
    BOOL HandleMouse_Wheel(UINT flags, short delta, CPoint point);
    bool SelectPlugin(int index);
    bool IsEffectEnabled() const { return m_bEffectEnabled; }
    int32_t GetMode() const { return m_nXVFMode; }
    bool IsRunning() const { return m_bRunning; }
    bool IsLevelMeterShown() const { return m_bLevelMeter; }
    int GetMeterHeight() const { return m_nMeterHeight; }
    int GetFrameRate() const { return m_nFrameRate; }
    const CXVFFrameBuffer& GetFrameBuffer() const { return m_FrameBuffer; }
    CSkinMgr_XVF_Mode* GetModeObject(int mode) const;
    void ShowHide(bool show);
    // The level meter over a mode's picture: segments of that width from
    // the left offset, gaps and the rest in the background colour. Written
    // straight into the context's own pixels when given (as
    // xvf::PixelRows::OfContext found them over the window's area).
    void DrawLevelMeter(HDC dc, int segmentWidth, int leftOffset, COLORREF background,
                        const xvf::PixelRows* pixels = nullptr);
    // The same for levels already read: 0 to 32768 a channel.
    void DrawLevelMeterOf(DWORD leftLevel, DWORD rightLevel, HDC dc, int segmentWidth, int leftOffset,
                          COLORREF background, const xvf::PixelRows* pixels);

    // The feeds of the task "XVF_FFTFlush", under the window's lock: the
    // VU meter's levels and the voice print's columns.
    void SampleLevels();
    void AddColumn();

    // Commands of the window's menu.
    static constexpr UINT kCmdSpecAnalyzer = 40121;
    static constexpr UINT kCmdOscilloscope = 40120;
    static constexpr UINT kCmdVUMeter = 40153;
    static constexpr UINT kCmdVoicePrint = 40170;
    static constexpr UINT kCmdLevelMeter = 40152;
    static constexpr UINT kCmdFullscreen = 40171;
    static constexpr UINT kCmdOptions = 40123;
    static constexpr UINT kCmdFirstPlugin = 40185;
    static constexpr UINT kCmdLastPlugin = 40204;
    // Carries out a command of the menu; false for one it does not know.
    bool RunCommand(UINT command);
    // The click on the effect, as when the left button comes up at the point.
    void Click(CPoint point);

protected:
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC*) { return TRUE; }
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnLButtonUp(UINT flags, CPoint point);
    afx_msg void OnMouseMove(UINT flags, CPoint point);
    afx_msg BOOL OnMouseWheel(UINT flags, short delta, CPoint point);
    afx_msg void OnContextMenu(CWnd* window, CPoint point);
    afx_msg void OnActivate(UINT state, CWnd* other, BOOL minimized);
    afx_msg void OnTimer(UINT_PTR id);
    afx_msg void OnKeyDown(UINT key, UINT repeat, UINT flags);
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    DECLARE_MESSAGE_MAP()

private:
    static constexpr UINT_PTR kCursorTimer = 603;
    static constexpr UINT kCursorTimeout = 2000;

    // Whether the frames can be seen and something plays, but for the active flag.
    bool ShouldRun() const;
    bool CanAct() const;
    // Whether the effect is on, which mode shows and the level meter.
    void ReadEffectSettings();
    void SelectMode(int32_t mode);
    void StoreMode();
    void ToggleLevelMeter();
    void Repaint();
    void RebuildGradient();
    // The gradient cut into segments of that width from the left offset,
    // gaps and margin in the background colour; kept while they stay. Null
    // without a gradient.
    const CSkinBitmapBuffer* CutGradient(int segmentWidth, int leftOffset, COLORREF background);
    void DrawFrame(HDC dc, int width, int height);
    void DrawPlugin(HDC dc, int width, int height);
    void EnterFullscreen();
    void LeaveFullscreen();
    static void ShowMouse();
    static void HideMouse();

    PluginMgr* m_pPlugins;
    Modes m_Modes;
    int32_t m_nXVFMode = Mode_SpecAnalyzer;
    bool m_bEffectEnabled = true;
    int m_nFrameRate = 40;
    bool m_bRunning = false;
    bool m_bActive = true;
    bool m_bFullscreen = false;
    CString m_strName = "XVF";
    CPoint m_LastMouse{-1, -1};
    bool m_bLevelMeter = true;
    int m_nMeterHeight = 7;
    bool m_bGradientDirty = true;
    CSkinBitmapBuffer m_Gradient;
    CSkinBitmapBuffer m_CutGradient;
    // The same in the frame's own 32-bit pixels, row after row.
    std::vector<uint32_t> m_CutPixels;
    int m_nCutSegmentWidth = 0;
    int m_nCutLeftOffset = 0;
    COLORREF m_CutBackground = 0;
    // The frame's off-screen picture, kept while the window's size stays.
    CXVFFrameBuffer m_FrameBuffer;
    std::unique_ptr<GAudioCore_LVLAccessor> m_pLevels;
    std::unique_ptr<GAudioCore_FFTAccessor> m_pPluginFFT;
    // The picture a plug-in draws into, kept between its frames.
    std::vector<uint32_t> m_PluginPixels;
    RECT m_SavedRect{};
};
