#pragma once
// The playlist window as the program runs it: the program's component
// windows and skin-manager services installed, the real playlist, and the
// built-in skin on a main window, which makes and places the window. Rows
// are added as songs of the playlist; the picture is painted into a buffer
// of the window's size and read pixel by pixel.

#include "app/AppComponentWindows.h"
#include "app/SettingsRegistry.h"
#include "app/SkinManagerServicesImpl.h"
#include "components/playlist/PlaylistWindowServices.h"
#include "components/playlist/SkinMgr_Playlist.h"
#include "config/ConfigStores.h"
#include "config/PublishedSettings.h"
#include "playlist/MainThreadCalls.h"
#include "playlist/model/Playlist.h"
#include "runtime/drawing/OptionalEntryPoints.h"
#include "skin/controls/images/SkinBitmapBuffer.h"
#include "tests/skin/manager/SkinWindowFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>

namespace quorix::test {

// The program's skin-manager services with the main window's Space key and
// input lock in the test's hands, and calls for the main thread posted to it
// as the program does.
struct PlaylistSkinServices : SkinManagerServicesImpl {
    bool IsSpaceHeld() override { return space; }
    bool MainWnd_IsLocked() override { return locked; }
    void RunOnMainThread(std::function<void()> call) override { MainThreadCalls::Run(std::move(call)); }

    bool space = false;
    bool locked = false;
};

// What the playlist window asks of the shell, recorded: the menus it builds
// and the keys its frames hand on.
struct RecordingPlaylistServices : PlaylistWindowServices {
    bool BuildContextMenu(int kind, HMENU& menu) override
    {
        if (onMenu)
            onMenu();
        menus.push_back(kind);
        menu = nullptr;
        return false;
    }
    bool MainWnd_PreTranslateKey(MSG* msg) override
    {
        keys.push_back(msg->wParam);
        return true;
    }

    std::vector<int> menus;
    std::vector<WPARAM> keys;
    std::function<void()> onMenu;
};

class PlaylistWindowFixture : public testing::Test {
protected:
    void SetUp() override
    {
        // As the program starts: the settings with their defaults, the blend of translucent bands.
        RegisterSettings(g_ConfigSettings);
        PublishedSettings::Publish();
        LoadOptionalEntryPoints();
        SetComponentWindows(&windows);
        SetSkinManagerServices(&services);
        GPlaylist = &playlist;
        main.emplace();
        // In place of the main window the program's windows would answer for.
        SetPlaylistWindowServices(&shell);
        window = main->manager.m_pPlaylistWnd;
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(window->m_bCreated);
    }
    void TearDown() override
    {
        main.reset();
        playlist.RemoveAllSongs();
        GPlaylist = nullptr;
        SetPlaylistWindowServices(nullptr);
        SetSkinManagerServices(nullptr);
        SetComponentWindows(nullptr);
        FreeOptionalEntryPoints();
    }

    CSong* AddSong(const char* title, float seconds = 61.0f)
    {
        auto* song = new CSong;
        song->m_strPath = CString("/music/") + title + ".mp3";
        song->m_strListTitle = title;
        song->m_strGroupedTitle = title;
        song->m_fLength = seconds;
        song->m_strLength.Format("%d:%02d", static_cast<int>(seconds) / 60, static_cast<int>(seconds) % 60);
        song->m_nFlags = SONGFLAG_LOADED;
        song->m_nSongID = ++m_nextId;
        playlist.AppendSong(song, false, false, false, ACCESS_ID_NONE);
        return song;
    }
    CSong* AddGroupHead(const char* title)
    {
        auto* head = new CSong;
        head->SetGroupHead(title);
        head->m_strGroupedTitle = title;
        playlist.AppendSong(head, false, false, false, ACCESS_ID_NONE);
        return head;
    }
    void AddSongs(int count)
    {
        for (int i = 0; i < count; ++i)
            AddSong("Song");
    }

    // The window's picture, painted now.
    CSkinBitmapBuffer& Paint()
    {
        const int width = window->m_Rect.right - window->m_Rect.left;
        const int height = window->m_Rect.bottom - window->m_Rect.top;
        picture.CreateBlank(width, height, "test picture");
        const HDC dc = picture.GetDC("test");
        EXPECT_TRUE(window->PaintTo(dc));
        picture.ReleaseDC(dc);
        return picture;
    }
    Rgb Pixel(int x, int y) { return BufferPixel(picture, x, y); }
    COLORREF SkinColor(int index) { return main->manager.GetColor(index); }
    int SkinAlpha(int index) { return GetRValue(main->manager.GetGreyColor(index)); }
    // Whether some pixel of the rectangle has exactly the colour.
    bool Shows(const RECT& rect, COLORREF color)
    {
        for (int y = rect.top; y < rect.bottom; ++y)
            for (int x = rect.left; x < rect.right; ++x)
                if (Pixel(x, y) == ToRgb(color))
                    return true;
        return false;
    }
    int RowTop(int row) const { return row * window->GetRowHeight(); }

    MainThreadCalls mainThread;
    AppComponentWindows windows;
    PlaylistSkinServices services;
    RecordingPlaylistServices shell;
    CPlaylist playlist;
    std::optional<MainWindow> main;
    CSkinMgr_Playlist* window = nullptr;
    CSkinBitmapBuffer picture;

private:
    DWORD m_nextId = 0;
};

}  // namespace quorix::test
