// The history menus of the previous and next buttons (and of the tray): the
// songs of the player's backward or forward history, the chosen one played
// from there, and an item that clears the history.

#include "skin/manager/SkinMgr.h"

#include "platform/mfc/windows/Menu.h"
#include "platform/win32/Window.h"
#include "playlist/player/Player.h"
#include "playlist/model/Playlist.h"
#include "runtime/language/LanguageMgr.h"
#include "runtime/crash/CrashScopeRecord.h"
#include "skin/manager/window/MenuPlacement.h"

#include <map>
#include <optional>

namespace {

constexpr UINT kHeadlineId = 0;
constexpr UINT kEmptyId = 2;
constexpr UINT kClearId = 1000;

// What differs between the two histories.
struct HistoryKind {
    const char* section;
    int32_t (CPlayer::*count)() const;
    int32_t (CPlayer::*entry)(int32_t) const;
    void (CPlayer::*clear)();
    void (CPlayer::*play)(int32_t);
    // The lowest top edge is the screen height less this and 17 pixels a song.
    int bottomMargin;
    const char* listScope;
    const char* emptyScope;
};

const HistoryKind kBackward{"QuorixLang.ContextMenu.History.Backward|",
                            &CPlayer::GetHistoryCount,
                            &CPlayer::GetHistoryEntry,
                            &CPlayer::ClearHistory,
                            &CPlayer::PlayFromHistory,
                            32,
                            "CSkinMgr::DisplayMenu(...) - 1",
                            "CSkinMgr::DisplayMenu(...) - 2"};
const HistoryKind kForward{"QuorixLang.ContextMenu.History.Forward|",
                           &CPlayer::GetForwardHistoryCount,
                           &CPlayer::GetForwardHistoryEntry,
                           &CPlayer::ClearForwardHistory,
                           &CPlayer::PlayFromForwardHistory,
                           58,
                           "CSkinMgr::DisplayMenu(...) - 3",
                           "CSkinMgr::DisplayMenu(...) - 4"};

constexpr int kEmptyBottomMargin = 49;
constexpr int kItemHeight = 17;
constexpr int kRaise = 24;

CString Text(const HistoryKind& kind, const char* key)
{
    return GLanguageMgr ? GLanguageMgr->GetText(CString(kind.section) + key) : CString();
}

// A song title as menu text: "&" would mark a mnemonic and vanish.
CString MenuText(const CString& title)
{
    CString text = title;
    text.Replace("&", "&&");
    return text;
}

}  // namespace

void CSkinMgr::DisplayMenu(int mode, HWND owner, int x, int y)
{
    if (!GPlayer || mode < 0 || mode > 3)
        return;
    const HistoryKind& kind = mode % 2 == 0 ? kBackward : kForward;
    const int32_t count = (GPlayer->*kind.count)();

    CMenu menu;
    menu.CreatePopupMenu();
    CString headline;
    if (count == 0)
        headline = Text(kind, "Headline:Option1");
    else if (count == 1)
        headline = Text(kind, "Headline:Option2");
    else {
        headline = Text(kind, "Headline:Option3");
        CString value;
        value.Format("%d", count);
        headline.Replace("%VALUE", value);
    }
    menu.AppendMenu(MF_STRING, kHeadlineId, headline);
    const HBITMAP headlineGlyph = GetMenuGlyph(Glyph_HistoryHeadline);
    ::SetMenuItemBitmaps(menu, 0, MF_BYPOSITION, headlineGlyph, headlineGlyph);
    menu.AppendMenu(MF_SEPARATOR);

    // Item ids are history positions + 1, also for a song no longer in the playlist.
    std::map<UINT, int32_t> songs;
    const auto append = [&](int32_t i) {
        const int32_t id = (GPlayer->*kind.entry)(i - 1);
        if (const CSong* song = GPlaylist ? GPlaylist->GetSongByID(static_cast<DWORD>(id)) : nullptr) {
            menu.AppendMenu(MF_STRING, static_cast<UINT>(i), MenuText(song->m_strListTitle));
            songs[static_cast<UINT>(i)] = id;
        }
    };
    if (count > 0) {
        // The titles are read under the playlist's lock, as the loading
        // thread appends meanwhile; the menu runs without it.
        std::optional<CPlaylist::Access> access;
        if (GPlaylist)
            access.emplace(*GPlaylist, "CSkinMgr::DisplayMenu()", ACCESS_ID_NONE);
        // The forward history lists the farthest song first.
        if (&kind == &kBackward)
            for (int32_t i = 1; i <= count; ++i)
                append(i);
        else
            for (int32_t i = count; i >= 1; --i)
                append(i);
        menu.AppendMenu(MF_SEPARATOR);
        menu.AppendMenu(MF_STRING, kClearId, Text(kind, "Clear:Entry"));
        const HBITMAP clearGlyph = GetMenuGlyph(Glyph_ClearHistory);
        ::SetMenuItemBitmaps(menu, kClearId, MF_BYCOMMAND, clearGlyph, clearGlyph);
    } else {
        menu.AppendMenu(MF_STRING | MF_GRAYED, kEmptyId, Text(kind, "HistoryIsEmpty:Entry"));
    }

    if (mode < 2 && IsNewMenuBehavior()) {
        const int screen = ::GetSystemMetrics(SM_CYSCREEN);
        const int lowest = count > 0 ? screen - kind.bottomMargin - kItemHeight * count : screen - kEmptyBottomMargin;
        y = RaisedMenuTop(y, kRaise, lowest);
    }

    CrashScopeRecord scope(count > 0 ? kind.listScope : kind.emptyScope);
    const UINT chosen = static_cast<UINT>(::TrackPopupMenuEx(menu, TPM_RETURNCMD, x, y, owner, nullptr));
    if (count == 0)
        return;
    if (chosen == kClearId)
        (GPlayer->*kind.clear)();
    else if (const auto song = songs.find(chosen); song != songs.end())
        (GPlayer->*kind.play)(song->second);
}
