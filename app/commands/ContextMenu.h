#pragma once
// The program's popup menus, built afresh each time one is shown from the
// language's texts and a snapshot of the player, the playlist, the loading
// queue, the skins and the component windows. A menu is a native popup menu:
// the caller shows it and destroys it (with its sub-menus).

#include "platform/mfc/Afx.h"
#include "platform/win32/window/Menu.h"

#include <cstdint>
#include <optional>
#include <vector>

enum ContextMenuKind : int8_t {
    Menu_General = 0,
    Menu_Playback = 1,
    Menu_Interface = 2,
    Menu_Skins = 3,
    Menu_Components = 4,
    Menu_Modes = 5,
    Menu_Playlist = 6,
    Menu_AddSongsFrom = 7,
    Menu_ArrangeSongs = 8,
    Menu_Song = 9,
    Menu_ExportSelectionTo = 10,
    Menu_XVF = 11,
    Menu_XVFPlugins = 12,
    Menu_AddSongsFromTitled = 13,
    Menu_ArrangeSongsTitled = 14,
    Menu_ExportSelectionToTitled = 15,
};

// The visual-effects window's part of the snapshot: that window fills it when
// it builds its own menu.
struct XVFMenuState {
    struct Plugin {
        CString name;
        CString author;
        DWORD version = 0;  // low half major, high half minor
    };

    bool enabled = true;
    bool fullScreen = false;
    bool levelmeterShown = false;
    int32_t mode = 0;  // 0 spectrum, 1 oscilloscope, 2 VU meter, 3 voice print, 4 plug-in
    // One slot per loaded plug-in; empty where its information is not available.
    std::vector<std::optional<Plugin>> plugins;
    int32_t currentPlugin = -1;
    HBITMAP pluginMark = nullptr;
};

// What the menus show, as it stood when the menu was asked for.
struct ContextMenuState {
    struct Skin {
        CString name;
        CString author;
        bool faulty = false;
    };
    struct SelectedSong {
        int32_t id = -1;
        bool favorite = false;
    };

    int audioState = 0;                   // the audio core's BASS_ACTIVE_* state
    bool buttonEnabled[4] = {};           // main-window buttons play, stop, previous, next
    int32_t songs = 0;                    // songs of the playlist
    int32_t entries = 0;                  // list entries, group heads included
    int32_t selected = 0;
    int32_t activeIndex = -1;
    int32_t lastSelected = -1;            // the most recently selected entry
    std::optional<SelectedSong> lastSelectedSong;
    int32_t favorites = 0;
    bool playlistAccess = true;           // either access flag granted
    int32_t actionState = 0;              // 0 idle, 1 arranging, 2 updating
    int32_t updateKind = 0;               // of a running update: 1 all songs, 2 the selection
    bool loadingQueued = false;
    int32_t playAsNextId = -1;
    int32_t repeatId = -1;
    bool shuffle = false;
    bool favoritesOnly = false;
    bool favoritesAvailable = false;
    bool skinned = false;                 // the main window carries a skin
    bool alwaysOnTop = false;
    bool autoFollow = false;
    bool playlistToggleable = false;
    bool playlistShown = false;
    bool xvfToggleable = false;
    bool xvfShown = false;
    bool toolpoolVisible = false;
    // The skin cache, one slot per index; empty where the entry is missing.
    std::vector<std::optional<Skin>> skins;
    int32_t currentSkin = -1;             // -1: the built-in skin
    // The grouping formatters' names by index; empty where the item is missing.
    std::vector<std::optional<CString>> formatters;
    HBITMAP titleArrow = nullptr;
    HBITMAP failedSkinMark = nullptr;
    XVFMenuState xvf;
};

// The snapshot of the running program.
ContextMenuState ReadContextMenuState();

// Builds the menu of the kind into `menu`; false with `menu` null when the kind
// is unknown or refuses (the arrange menu while loading or while a playlist
// action runs or the playlist is locked; the plug-in menu without plug-ins).
bool BuildContextMenu(int kind, const ContextMenuState& state, HMENU& menu);
// The same from the running program's state.
bool BuildContextMenu(int kind, HMENU& menu);
