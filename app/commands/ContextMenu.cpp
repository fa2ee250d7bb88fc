// The entries of every popup menu kind, in menu order, with their command
// ids, short-cut texts, greyed entries and marks. Kinds with sub-menus build
// those first; a sub-menu belongs to its parent once appended.

#include "app/commands/ContextMenu.h"

#include "app/commands/CommandRanges.h"
#include "platform/audiolib/Bass.h"
#include "runtime/language/LanguageMgr.h"

#include <algorithm>

namespace {

// The last listed skin gets id 40430 + 98 = 40528, which stays inside the hundred ids that start
// at kFirstSkinCommand.
constexpr int kMaxListedSkins = 99;
// Twenty plug-ins take the ids 40185 to 40204 and so stay below 40209, the lowest id of the Modes
// entries. A larger limit would soon run into those.
constexpr int kMaxListedPlugins = 20;
// The window carries out one range of formatter ids; more would reach into the skins' ids.
constexpr size_t kMaxListedFormatters = kCommandRangeSize;
constexpr UINT kFirstPluginId = 40185;

// The texts of one menu's language section.
class Texts {
public:
    explicit Texts(const char* section) : m_section(section) {}

    // Looks up "section|key", for example "QuorixLang.ContextMenu.Song|PlaySong:Entry". Without a
    // language manager the text is empty, and the menu is still built with its ids.
    CString Key(const char* key) const
    {
        return GLanguageMgr ? GLanguageMgr->GetText(m_section + "|" + key) : CString();
    }
    CString Entry(const char* name) const { return Key((CString(name) + ":Entry").GetString()); }
    // The text with the entry's short-cut set off to the right.
    CString WithShortcut(const CString& text, const char* name) const
    {
        CString shown;
        // Windows sets the part of a menu text after the tab in a column of its own. The tab is
        // there even when the short-cut text is empty.
        shown.Format("%s\t%s", text.GetString(), Key((CString(name) + ":Hotkey").GetString()).GetString());
        return shown;
    }
    CString EntryWithShortcut(const char* name) const { return WithShortcut(Entry(name), name); }

private:
    CString m_section;
};

// Names of songs, skins and plug-ins as menu text: "&" would mark a mnemonic.
CString Plain(const CString& name)
{
    CString text = name;
    // A doubled ampersand is drawn as one, so "Drum & Bass" is stored as "Drum && Bass" and reads
    // as the plain name.
    text.Replace("&", "&&");
    return text;
}

void AppendSeparator(HMENU menu) { ::AppendMenuA(menu, MF_SEPARATOR, 0, nullptr); }

void AppendItem(HMENU menu, bool enabled, UINT id, const CString& text)
{
    ::AppendMenuA(menu, MF_STRING | (enabled ? MF_ENABLED : MF_GRAYED), id, text);
}

// A greyed entry keeps an empty sub-menu in place of one that was not built.
void AppendPopup(HMENU menu, bool enabled, HMENU submenu, const CString& text)
{
    // Builders pass on the result of Sub without testing it. A null from a refused kind ends up
    // here and greys the entry, whatever the caller asked for.
    if (!submenu) {
        enabled = false;
        submenu = ::CreatePopupMenu();
    }
    ::AppendMenuA(menu, MF_POPUP | (enabled ? MF_ENABLED : MF_GRAYED), reinterpret_cast<UINT_PTR>(submenu), text);
}

// Positions count from 0 and include separators, so a caller's number has to change whenever an
// entry is put in before it.
void SetItemEnabled(HMENU menu, UINT position, bool enabled)
{
    ::EnableMenuItem(menu, position, MF_BYPOSITION | (enabled ? MF_ENABLED : MF_GRAYED));
}

// Only sets a mark and never clears one. That is enough because every menu is built afresh and its
// items start unmarked.
void Check(HMENU menu, UINT id, bool checked)
{
    if (checked)
        ::CheckMenuItem(menu, id, MF_BYCOMMAND | MF_CHECKED);
}

// The radio mark on the item with this id among all items of the menu.
void RadioMarkById(HMENU menu, UINT id)
{
    // Goes from the id to a position because CheckMenuRadioItem is given the whole menu as its
    // group, from 0 to count - 1. Ids need not be consecutive for that. When no item has the id,
    // no mark is set.
    const int count = ::GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i)
        if (::GetMenuItemID(menu, i) == id) {
            ::CheckMenuRadioItem(menu, 0, static_cast<UINT>(count - 1), static_cast<UINT>(i), MF_BYPOSITION);
            return;
        }
}

// Builds a menu of any kind from one state snapshot. Build creates the handle and sends it to the
// kind's method, which appends the entries and may refuse by returning false. Methods with
// sub-menus come back to Build through Sub, so a nested menu follows the same rules as one shown
// by itself.
class Builder {
public:
    // Only a reference to the state is kept, so the state must outlive the builder.
    explicit Builder(const ContextMenuState& state) : s(state) {}

    bool Build(int kind, HMENU& menu)
    {
        menu = ::CreatePopupMenu();
        bool built = false;
        switch (kind) {
        case Menu_General: built = General(menu); break;
        case Menu_Playback: built = Playback(menu); break;
        case Menu_Interface: built = Interface(menu); break;
        case Menu_Skins: built = Skins(menu); break;
        case Menu_Components: built = Components(menu); break;
        case Menu_Modes: built = Modes(menu); break;
        case Menu_Playlist: built = Playlist(menu); break;
        case Menu_AddSongsFrom: built = AddSongsFrom(menu); break;
        case Menu_ArrangeSongs: built = ArrangeSongs(menu); break;
        case Menu_Song: built = Song(menu); break;
        case Menu_ExportSelectionTo: built = ExportSelectionTo(menu); break;
        case Menu_XVF: built = XVF(menu); break;
        case Menu_XVFPlugins: built = XVFPlugins(menu); break;
        // The titled kinds return directly: Titled replaces the handle made above, and its own
        // inner call of Build has already cleaned up and nulled the handle if the menu was
        // refused.
        case Menu_AddSongsFromTitled:
            return Titled(Menu_AddSongsFrom, "QuorixLang.ContextMenu.Playlist", "AddSongsFrom", menu);
        case Menu_ArrangeSongsTitled:
            return Titled(Menu_ArrangeSongs, "QuorixLang.ContextMenu.Playlist", "ArrangeSongs", menu);
        case Menu_ExportSelectionToTitled:
            return Titled(Menu_ExportSelectionTo, "QuorixLang.ContextMenu.Song", "ExportSelectionTo", menu);
        default: break;
        }
        // A refused or unknown kind leaves no handle behind, and callers can rely on null whenever
        // the result is false.
        if (!built) {
            ::DestroyMenu(menu);
            menu = nullptr;
        }
        return built;
    }

private:
    // A sub-menu, or null when its kind refused.
    HMENU Sub(int kind)
    {
        // The result of Build is not needed here, since a refusal has already set the handle to
        // null.
        HMENU menu = nullptr;
        Build(kind, menu);
        return menu;
    }

    bool General(HMENU menu)
    {
        const Texts t("QuorixLang.ContextMenu.General");
        // Each sub-menu is a handle of its own until AppendPopup attaches it. From then on
        // destroying the parent destroys it too, so it must not be destroyed separately or
        // attached to a second menu.
        HMENU playback = Sub(Menu_Playback);
        HMENU playlist = Sub(Menu_Playlist);
        HMENU interface = Sub(Menu_Interface);
        HMENU modes = Sub(Menu_Modes);
        AppendPopup(menu, true, playback, t.Entry("Playback"));
        AppendPopup(menu, true, playlist, t.Entry("Playlist"));
        AppendPopup(menu, true, interface, t.Entry("Interface"));
        AppendPopup(menu, true, modes, t.Entry("Modes"));
        AppendSeparator(menu);
        AppendItem(menu, true, 246, t.Entry("About"));
        AppendItem(menu, true, 255, t.EntryWithShortcut("Options"));
        AppendSeparator(menu);
        AppendItem(menu, true, 283, t.EntryWithShortcut("SystemTray"));
        AppendSeparator(menu);
        AppendItem(menu, true, 242, t.EntryWithShortcut("Exit"));
        return true;
    }

    bool Playback(HMENU menu)
    {
        const Texts t("QuorixLang.ContextMenu.General.Playback");
        // Playing and paused have their own texts; every other state of the audio library, stopped
        // among them, takes the first option.
        const char* play = s.audioState == BASS_ACTIVE_PLAYING  ? "Play:Option2"
                           : s.audioState == BASS_ACTIVE_PAUSED ? "Play:Option3"
                                                                : "Play:Option1";
        // The button flags are ordered play, stop, previous, next, which is also the order of
        // these four entries.
        AppendItem(menu, s.buttonEnabled[0], 259, t.WithShortcut(t.Key(play), "Play"));
        AppendItem(menu, s.buttonEnabled[1], 261, t.EntryWithShortcut("Stop"));
        AppendItem(menu, s.buttonEnabled[2], 260, t.EntryWithShortcut("Previous"));
        AppendItem(menu, s.buttonEnabled[3], 258, t.EntryWithShortcut("Next"));
        AppendSeparator(menu);
        AppendItem(menu, s.songs > 0, 271, t.EntryWithShortcut("JumpToSong"));
        return true;
    }

    bool Interface(HMENU menu)
    {
        const Texts t("QuorixLang.ContextMenu.General.Interface");
        HMENU skins = Sub(Menu_Skins);
        HMENU components = Sub(Menu_Components);
        AppendPopup(menu, true, skins, t.Entry("Skins"));
        AppendPopup(menu, true, components, t.Entry("Components"));
        return true;
    }

    bool Skins(HMENU menu)
    {
        const Texts t("QuorixLang.ContextMenu.General.Interface.Skins");
        AppendItem(menu, true, 40101, t.Entry("DefaultSkin"));
        AppendSeparator(menu);
        if (s.skins.empty()) {
            // Id 0 serves for a greyed placeholder that cannot be chosen, so the menu does not
            // simply lack its skin part.
            AppendItem(menu, false, 0, t.Entry("ExternalSkin.Unavailable"));
        } else {
            // The language text is a pattern. With "%SKINNAME%TAB%AUTHOR", a skin "A&B" by "C"
            // becomes "A&&B", a tab and "C". The names go through Plain first, so that their
            // ampersands are not taken for mnemonics.
            const CString format = t.Entry("ExternalSkin");
            const int listed = std::min<int>(static_cast<int>(s.skins.size()), kMaxListedSkins);
            for (int i = 0; i < listed; ++i) {
                const auto& skin = s.skins[static_cast<size_t>(i)];
                // An empty slot gets no entry but still uses up its number. With slots 0 and 2
                // filled the ids are 40430 and 40432, so id minus kFirstSkinCommand is the index
                // in the skin list.
                if (!skin)
                    continue;
                CString text = format;
                text.Replace("%SKINNAME", Plain(skin->name));
                text.Replace("%TAB", "\t");
                text.Replace("%AUTHOR", Plain(skin->author));
                const UINT id = kFirstSkinCommand + static_cast<UINT>(i);
                AppendItem(menu, true, id, text);
                // The same bitmap is given for the unmarked and the marked state, so a faulty skin
                // shows it even when it is the current one.
                if (skin->faulty)
                    ::SetMenuItemBitmaps(menu, id, MF_BYCOMMAND, s.failedSkinMark, s.failedSkinMark);
            }
        }
        AppendSeparator(menu);
        AppendItem(menu, true, 40350, t.Entry("RefreshCache"));
        // By id: a skin missing from the list would shift every position after it.
        RadioMarkById(menu, s.currentSkin < 0 ? 40101 : kFirstSkinCommand + static_cast<UINT>(s.currentSkin));
        return true;
    }

    bool Components(HMENU menu)
    {
        const Texts t("QuorixLang.ContextMenu.General.Interface.Components");
        AppendItem(menu, s.playlistToggleable, 253, t.EntryWithShortcut("Playlist"));
        AppendItem(menu, s.xvfToggleable, 40124, t.EntryWithShortcut("XVF"));
        AppendItem(menu, true, 40125, t.EntryWithShortcut("Toolpool"));
        // The marks go by id and are independent of the greying: a component that cannot be
        // toggled just now still shows whether it is visible.
        Check(menu, 253, s.playlistShown);
        Check(menu, 40124, s.xvfShown);
        Check(menu, 40125, s.toolpoolVisible);
        return true;
    }

    bool Modes(HMENU menu)
    {
        const Texts t("QuorixLang.ContextMenu.General.Modes");
        AppendItem(menu, true, 40209, t.EntryWithShortcut("Shuffle"));
        AppendItem(menu, true, 40211, t.EntryWithShortcut("FavoritesOnly"));
        AppendItem(menu, true, 40210, t.Entry("AlwaysOnTop"));
        AppendItem(menu, true, 40212, t.Entry("AutoFollow"));
        Check(menu, 40209, s.shuffle);
        Check(menu, 40211, s.favoritesOnly);
        // Position 1 is "FavoritesOnly" and position 2 below is "AlwaysOnTop". Both numbers depend
        // on the order of the four entries above.
        if (!s.favoritesAvailable)
            SetItemEnabled(menu, 1, false);
        if (!s.skinned)
            SetItemEnabled(menu, 2, false);
        Check(menu, 40210, s.alwaysOnTop);
        Check(menu, 40212, s.autoFollow);
        return true;
    }

    bool Playlist(HMENU menu)
    {
        const Texts t("QuorixLang.ContextMenu.Playlist");
        HMENU add = Sub(Menu_AddSongsFrom);
        // This kind refuses while songs are loading or an action runs. The null it then gives
        // becomes a greyed "ArrangeSongs" entry further down.
        HMENU arrange = Sub(Menu_ArrangeSongs);
        AppendPopup(menu, true, add, t.EntryWithShortcut("AddSongsFrom"));
        AppendItem(menu, s.songs > 0, 274, t.EntryWithShortcut("RemoveAllSongs"));
        AppendItem(menu, s.loadingQueued, 40156, t.EntryWithShortcut("ClearLoadingQueue"));
        AppendSeparator(menu);
        AppendItem(menu, s.favorites > 0, 40159, t.EntryWithShortcut("ResetAllFavorites"));
        AppendSeparator(menu);
        AppendItem(menu, true, 273, t.EntryWithShortcut("LoadPlaylist"));
        AppendItem(menu, s.songs > 0, 275, t.EntryWithShortcut("SavePlaylist"));
        AppendSeparator(menu);
        AppendPopup(menu, s.songs > 0, arrange, t.EntryWithShortcut("ArrangeSongs"));
        AppendSeparator(menu);

        // The two update entries below share one running update and tell by updateKind whose it
        // is: 1 for the whole playlist, 2 for the selection.
        const bool updating = s.actionState == 2;
        bool stop = false;
        bool enabled = s.entries > 0;
        // While an update runs, the entry is usable only if the update is its own, and then offers
        // to stop it. With 5 entries, kind 1 gives the enabled second text and kind 2 gives the
        // first text greyed. With no update running, the first text is enabled.
        if (enabled && updating) {
            stop = s.updateKind == 1;
            enabled = stop;
        }
        AppendItem(menu, enabled, 40137, t.WithShortcut(t.Key(stop ? "Update:Option2" : "Update:Option1"), "Update"));

        stop = false;
        // The same choice for the selection, with kind 2 as its own. An empty selection greys the
        // entry with the first text, even while a selection update is running.
        enabled = s.selected > 0;
        if (enabled && updating) {
            stop = s.updateKind == 2;
            enabled = stop;
        }
        AppendItem(menu, enabled, 40158,
                   t.WithShortcut(t.Key(stop ? "UpdateSelection:Option2" : "UpdateSelection:Option1"),
                                  "UpdateSelection"));
        return true;
    }

    bool AddSongsFrom(HMENU menu)
    {
        const Texts t("QuorixLang.ContextMenu.Playlist.AddSongsFrom");
        AppendItem(menu, true, 264, t.Entry("File"));
        AppendItem(menu, true, 263, t.Entry("Directory"));
        AppendItem(menu, true, 265, t.Entry("Playlist"));
        AppendItem(menu, true, 40135, t.Entry("AudioCD"));
        AppendItem(menu, true, 40138, t.Entry("URL"));
        return true;
    }

    bool ArrangeSongs(HMENU menu)
    {
        // Arranging is offered only when no loading is queued, the playlist is accessible and no
        // action is under way. On refusal Build destroys the empty menu, so as a sub-menu the kind
        // is greyed and by itself it is not shown.
        if (s.loadingQueued || !s.playlistAccess || s.actionState != 0)
            return false;
        const Texts t("QuorixLang.ContextMenu.Playlist.ArrangeSongs");
        // The placeholder stands only for an empty list. The sort entries after the separator do
        // not depend on formatters and are always added.
        if (s.formatters.empty())
            AppendItem(menu, false, 0, t.Entry("GroupingFormaterUnavailable"));
        // The id carries the index of the formatter, so an empty slot is passed over without
        // moving the ids after it: index 3 is 40233 whether or not index 2 is there.
        for (size_t i = 0; i < std::min(s.formatters.size(), kMaxListedFormatters); ++i)
            if (s.formatters[i])
                AppendItem(menu, true, kFirstFormatterCommand + static_cast<UINT>(i), Plain(*s.formatters[i]));
        AppendSeparator(menu);
        AppendItem(menu, true, 40180, t.Entry("ListEntry"));
        AppendItem(menu, true, 40181, t.Entry("Time"));
        AppendItem(menu, true, 40182, t.Entry("Filename"));
        AppendItem(menu, true, 40183, t.Entry("Filepath"));
        AppendItem(menu, true, 40184, t.Entry("Random"));
        return true;
    }

    bool Song(HMENU menu)
    {
        const Texts t("QuorixLang.ContextMenu.Song");
        // Builds a playlist menu of its own, since a handle already attached to another parent
        // cannot be used again here.
        HMENU playlist = Sub(Menu_Playlist);
        HMENU exportTo = Sub(Menu_ExportSelectionTo);
        const bool one = s.selected == 1;
        const bool stopped = s.audioState == BASS_ACTIVE_STOPPED;
        AppendItem(menu, one, 268, t.EntryWithShortcut("PlaySong"));
        AppendItem(menu, s.selected > 0, 269,
                   t.WithShortcut(t.Key(s.selected > 1 ? "RemoveSong:Option2" : "RemoveSong:Option1"), "RemoveSong"));
        AppendItem(menu, s.selected > 0, 267, t.EntryWithShortcut("ShowMetadata"));
        AppendSeparator(menu);
        AppendItem(menu, one, 40129, t.EntryWithShortcut("PlayAsNext"));
        // Repeat is offered only for the song that is active: exactly one song is selected and it
        // has the active index.
        AppendItem(menu, one && s.activeIndex == s.lastSelected, 40130, t.EntryWithShortcut("Repeat"));
        AppendItem(menu, s.selected > 0, 266,
                   t.WithShortcut(t.Key(s.selected > 1 ? "Favorite:Option2" : "Favorite:Option1"), "Favorite"));
        AppendSeparator(menu);
        AppendPopup(menu, true, playlist, t.EntryWithShortcut("Playlist"));
        AppendSeparator(menu);
        AppendItem(menu, !stopped, 40131, t.EntryWithShortcut("GotoPlayingSong"));
        // A playAsNextId of -1 means that no song is set to play next, so there is nothing to go
        // to.
        AppendItem(menu, !stopped && s.playAsNextId != -1, 40132, t.EntryWithShortcut("GotoNextSong"));
        AppendSeparator(menu);
        AppendPopup(menu, s.selected > 0, exportTo, t.Entry("ExportSelectionTo"));
        // The three marks describe a single song. With several selected, or without a song behind
        // the selection, they stay off and the entries show no state.
        if (one && s.lastSelectedSong) {
            const int32_t id = s.lastSelectedSong->id;
            Check(menu, 266, s.lastSelectedSong->favorite);
            Check(menu, 40129, id == s.playAsNextId);
            Check(menu, 40130, id == s.repeatId);
        }
        return true;
    }

    bool ExportSelectionTo(HMENU menu)
    {
        const Texts t("QuorixLang.ContextMenu.Song.ExportSelectionTo");
        AppendItem(menu, true, 40174, t.Entry("Playlist"));
        AppendItem(menu, true, 40175, t.Entry("Directory"));
        return true;
    }

    bool XVF(HMENU menu)
    {
        const Texts t("QuorixLang.ContextMenu.XVF");
        const XVFMenuState& x = s.xvf;
        // The order of these entries is used below: positions 0 to 3 are the four built-in
        // displays, 4 is the plug-in popup, 5 a separator and 6 the level meter.
        AppendItem(menu, x.enabled, 40121, t.Entry("SpectrumAnalyzer"));
        AppendItem(menu, x.enabled, 40120, t.Entry("Oscilloscope"));
        AppendItem(menu, x.enabled, 40153, t.Entry("VUMeter"));
        AppendItem(menu, x.enabled, 40170, t.Entry("VoicePrint"));
        HMENU plugins = Sub(Menu_XVFPlugins);
        AppendPopup(menu, x.enabled, plugins, t.Entry("Plugins"));
        AppendSeparator(menu);
        AppendItem(menu, x.enabled, 40152, t.Entry("ShowLevelmeter"));
        AppendItem(menu, x.enabled, 40171, t.Entry("Fullscreen"));
        AppendSeparator(menu);
        AppendItem(menu, !x.fullScreen, 40123, t.Entry("Options"));
        // The mode number is also the position of its entry, so mode 1 marks "Oscilloscope". A
        // mode outside 0 to 4 leaves the whole group unmarked.
        if (x.mode >= 0 && x.mode <= 4) {
            // The plug-in entry is a popup and gets its own bitmap for the marked state; the
            // unmarked state keeps none. The radio call that follows puts the entry into the
            // marked state.
            if (x.mode == 4)
                ::SetMenuItemBitmaps(menu, 4, MF_BYPOSITION, nullptr, x.pluginMark);
            ::CheckMenuRadioItem(menu, 0, 4, static_cast<UINT>(x.mode), MF_BYPOSITION);
        }
        // Position 6 is "ShowLevelmeter". It is greyed in modes 2 to 4, even when the display
        // itself is enabled, and keeps its mark if it has one.
        if (x.mode >= 2 && x.mode <= 4)
            SetItemEnabled(menu, 6, false);
        Check(menu, 40152, x.levelmeterShown);
        Check(menu, 40171, x.fullScreen);
        return true;
    }

    bool XVFPlugins(HMENU menu)
    {
        const XVFMenuState& x = s.xvf;
        // With no plug-ins the kind refuses, and the parent shows a greyed "Plugins" entry.
        if (x.plugins.empty())
            return false;
        const int listed = std::min<int>(static_cast<int>(x.plugins.size()), kMaxListedPlugins);
        for (int i = 0; i < listed; ++i) {
            const auto& plugin = x.plugins[static_cast<size_t>(i)];
            if (!plugin)
                continue;
            CString text;
            // The low 16 bits of the version hold the major number and the high bits the minor
            // one: 0x00020001 is shown as "v1.2".
            text.Format("%s v%d.%d - by %s", Plain(plugin->name).GetString(), static_cast<int>(plugin->version & 0xFFFF),
                        static_cast<int>(plugin->version >> 16), Plain(plugin->author).GetString());
            AppendItem(menu, true, kFirstPluginId + static_cast<UINT>(i), text);
        }
        // The current plug-in is marked only while the plug-in mode is active. The search goes by
        // id, so skipped slots do not shift the mark, and a plug-in beyond the listed twenty gets
        // none.
        if (x.currentPlugin > -1 && x.mode == 4)
            RadioMarkById(menu, kFirstPluginId + static_cast<UINT>(x.currentPlugin));
        return true;
    }

    // The menu of the kind with its own name as a title over it.
    bool Titled(int kind, const char* section, const char* name, HMENU& menu)
    {
        ::DestroyMenu(menu);
        // The handle that the outer Build created has just been destroyed, because this inner call
        // overwrites the variable with a new menu. On refusal it is null again.
        if (!Build(kind, menu))
            return false;
        CString title = Texts(section).Entry(name);
        // Adds dots until the title ends in three: a text without any gets three, one that ends in
        // ".." gets one more. An empty text becomes "...".
        while (title.Right(3) != "...")
            title += '.';
        ::InsertMenuA(menu, 0, MF_BYPOSITION | MF_STRING, 0, title);
        ::SetMenuItemBitmaps(menu, 0, MF_BYPOSITION, s.titleArrow, s.titleArrow);
        ::InsertMenuA(menu, 1, MF_BYPOSITION | MF_SEPARATOR, 0, nullptr);
        // The title and its separator went in last and moved every entry down by two, so a
        // position used while the entries were built no longer holds after this.
        return true;
    }

    const ContextMenuState& s;
};

}  // namespace

bool BuildContextMenu(int kind, const ContextMenuState& state, HMENU& menu)
{
    menu = nullptr;
    // On true the caller owns the finished menu together with its sub-menus and has to destroy it;
    // on false the handle is null.
    return Builder(state).Build(kind, menu);
}

bool BuildContextMenu(int kind, HMENU& menu)
{
    // The state just read is a temporary that lives until this call returns, which covers the
    // builder's reference to it.
    return BuildContextMenu(kind, ReadContextMenuState(), menu);
}
