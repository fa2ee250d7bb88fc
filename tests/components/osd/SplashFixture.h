#pragma once
// The on-screen display offscreen: the registered settings, a font cache, a
// playlist with songs, and the manager with its windows (the display window
// made on first use, or at once by StartWithDisplay). Time is the test's:
// timers are fired by hand (Tick), and posted messages are pumped on demand.

#include "app/SettingsRegistry.h"
#include "components/osd/AlphaSplashMgr.h"
#include "components/osd/AlphaSplashWnd_Pro7.h"
#include "config/ConfigStores.h"
#include "config/PublishedSettings.h"
#include "platform/win32/Window.h"
#include "platform/win32/gdi/GdiApplication.h"
#include "platform/win32/window/WindowDisplay.h"
#include "playlist/model/Playlist.h"
#include "runtime/drawing/OptionalEntryPoints.h"
#include "tests/playlist/PlaylistTestServices.h"
#include "tests/skin/controls/FakeSkin.h"

#include <gtest/gtest.h>

#include <memory>

namespace quorix::test {

// A display that says a compositing manager runs, so the window is layered.
class CompositedDisplay : public win::WindowDisplay {
public:
    CompositedDisplay() { win::InstallDisplay(this); }
    ~CompositedDisplay() override { win::InstallDisplay(nullptr); }
    void WindowChanged(HWND) override {}
    void WindowDestroyed(HWND) override {}
    void Present(HWND, const QRegion&) override {}
    void Wait(DWORD) override {}
    void Wake() override {}
    void CursorChanged(HCURSOR) override {}
    void MoveCursor(POINT) override {}
    bool IsComposited() override { return true; }
};

class SplashFixture : public testing::Test {
protected:
    void SetUp() override
    {
        // As in the program, the screen is known before the first window: the
        // display window, made on first use, must not be the first to ask.
        gdi::EnsureApplication();
        LoadOptionalEntryPoints();
        RegisterSettings(g_ConfigSettings);
        PublishedSettings::Publish();
    }
    void TearDown() override
    {
        manager.reset();
        playlist.RemoveAllSongs();
        FreeOptionalEntryPoints();
    }

    void Start(std::function<bool()> visualsFullScreen = {})
    {
        manager = std::make_unique<AlphaSplashMgr>(std::move(visualsFullScreen));
        ASSERT_TRUE(manager->InitSystem());
    }
    void StartWithDisplay()
    {
        Start();
        ASSERT_TRUE(manager->CreateDisplay());
    }
    CAlphaSplashWnd_Pro7& Window() { return static_cast<CAlphaSplashWnd_Pro7&>(*manager->GetWindow()); }
    void ManagerTick(UINT_PTR timer) { manager->SendMessage(WM_TIMER, timer); }
    void WindowTick(UINT_PTR timer, int count = 1)
    {
        for (int i = 0; i < count; ++i)
            Window().SendMessage(WM_TIMER, timer);
    }
    // Fades until the display is fully shown or the limit passes.
    void FadeIn()
    {
        for (int i = 0; i < 100 && Window().GetFade().GetState() == AlphaSplashFade::kFadingIn; ++i)
            WindowTick(2);
    }
    static void PumpPosted()
    {
        MSG message;
        while (::PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
            ::DispatchMessageA(&message);
    }
    CSong* AddSong(DWORD id, const char* title)
    {
        CSong* song = MakeSong({.id = id, .title = title});
        song->m_strSplashTitle = title;
        playlist.AppendSong(song, false, false, true, ACCESS_ID_NONE);
        return song;
    }
    static void Set(const char* path, int value)
    {
        g_ConfigSettings.GetValue(path).GetVariant(0).SetInt(value);
    }

    FakeSkin skin;
    CPlaylist playlist;
    FakePlaylistServices services{playlist};
    std::unique_ptr<AlphaSplashMgr> manager;
};

}  // namespace quorix::test
