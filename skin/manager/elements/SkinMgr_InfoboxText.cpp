/*
 * Composes the texts of a skin's infoboxes and changes them over time. The general box holds a
 * kind, which is turned into text segments from the state of the player, playlist and loader; a
 * redraw is asked for only when the segments differ from those the box already has. A timer steps
 * the kind along, a message sets it directly, and a hold stops the timer. The time box has no such
 * cycle: its numbers are put into the skin's own format string. Kind and texts are written under
 * the lock of the box concerned.
 */
#include "skin/manager/SkinMgr.h"

#include "audio/AudioCore.h"
#include "audio/Song.h"
#include "platform/mfc/windows/Wnd.h"
#include "platform/win32/Window.h"
#include "platform/win32/window/Message.h"
#include "playlist/loading/LoadingMgr.h"
#include "playlist/player/Player.h"
#include "playlist/model/Playlist.h"
#include "runtime/text/Conversions.h"
#include "runtime/language/LanguageMgr.h"
#include "runtime/text/NumberFormat.h"
#include "runtime/locks/ReadLockGuard.h"
#include "runtime/text/StringUtils.h"
#include "skin/manager/elements/InfoTimeFormat.h"
#include "skin/manager/elements/SkinInfobox.h"
#include "skin/manager/SkinManagerServices.h"
#include "skin/manager/elements/SkinPanel.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace {

constexpr UINT kInfoboxInterval = 5000;
constexpr int kSampleRateColor = 49;
constexpr char kColorMark = '\x07';

// A missing audio core counts as stopped, so code that has passed a !IsStopped() test may use
// g_pAudioCore without a null test of its own.
bool IsStopped() { return !g_pAudioCore || g_pAudioCore->IsStopped(); }
bool IsLoading() { return GLoadingMgr && (GLoadingMgr->GetQueueCount() > 0 || GLoadingMgr->IsSearchingFolder()); }
bool IsUpdating() { return GPlaylist && GPlaylist->GetArrangeState() == ARRANGE_STATE_UPDATE; }
const CSong* CurrentSong() { return GPlayer ? GPlayer->GetCurrentSong() : nullptr; }

CString InfoText(const char* key)
{
    return GLanguageMgr ? GLanguageMgr->GetText(CString("QuorixLang.Infobox.General|") + key) : CString();
}

// Whole seconds; a length that is no number counts as none.
int32_t WholeSeconds(double seconds)
{
    if (!std::isfinite(seconds))
        return 0;
    constexpr double kMax = std::numeric_limits<int32_t>::max();
    // Clamped before the cast, because converting a double beyond the int32_t range is undefined.
    // The cast drops the fraction: 61.9 becomes 61.
    return static_cast<int32_t>(std::fmax(-kMax, std::fmin(kMax, seconds)));
}

SkinnedWindowRecord* RecordOf(const CSkinMgr& manager, CWnd* window)
{
    // No window means the main window.
    return window ? CSkinMgr::FindRecord(window) : manager.GetMainRecord();
}

int32_t ChooseGeneralKind()
{
    // The order is the priority: a running playlist update hides even a playing song, and a
    // playing song hides loading.
    if (IsUpdating())
        return InfoKind_UpdateProgress;
    if (!IsStopped())
        return InfoKind_Title;
    return IsLoading() ? InfoKind_Loading : InfoKind_Summary;
}

int32_t NextGeneralKind(int32_t kind)
{
    // A kind outside the general range comes back unchanged, so the timer does not step away from
    // it.
    if (kind < InfoKind_None || kind > InfoKind_UpdateProgress)
        return kind;
    const int32_t idle = IsLoading() ? InfoKind_Loading : InfoKind_Summary;
    if (IsStopped())
        return idle;
    // While a song plays the cycle is title, audio format, idle text, title. A kind that is
    // neither title nor audio format leads to the title.
    return kind == InfoKind_Title ? InfoKind_AudioFormat : kind == InfoKind_AudioFormat ? idle : InfoKind_Title;
}

// "44100" is shown as "44.1", "8000" as "8.0".
CString SampleRateText(int frequency)
{
    const CString grouped = FormatNumberGrouped(frequency);
    // Cuts the last two digits. A frequency of one digit would give a negative count, which
    // std::max turns into an empty text.
    return grouped.Left(std::max(0, grouped.GetLength() - 2));
}

void ComposeAudioFormat(CStringArray& segments, COLORREF highlight)
{
    // Must run only while not stopped, as g_pAudioCore is used unchecked below; ComposeGeneral
    // tests that first.
    const CSong* song = CurrentSong();
    CString text = InfoText("Audio");
    text.Replace("%BITRATE", song ? song->m_strBitrate : CString());
    text.Replace("%SAMPLE_SIZE", IntToString(g_pAudioCore->GetBitsPerSample()));
    text.Replace("%CHANNELMODE", g_pAudioCore->GetChannelCount() >= 2 ? "Stereo" : "Mono");
    const CString rate = SampleRateText(g_pAudioCore->GetCurrentFrequency());
    // A changed pitch shows the rate it changed in the highlight colour.
    CStringArray pieces;
    // At normal speed, or when the text cannot be split at the placeholder, the whole text stays
    // one segment in the normal colour.
    if (g_pAudioCore->GetSpeed() == 1.0f || text.Find("%SAMPLE_RATE") < 0
        || !SplitString(pieces, text, "%SAMPLE_RATE", false) || pieces.GetSize() < 2) {
        text.Replace("%SAMPLE_RATE", rate);
        segments.Add(text);
        return;
    }
    // Pieces and rates alternate: "A %SAMPLE_RATE B" gives "A ", the rate led by kColorMark and
    // its colour, and " B". Each placeholder gets a coloured segment of its own.
    segments.Add(pieces[0]);
    for (INT_PTR i = 1; i < pieces.GetSize(); ++i) {
        segments.Add(CString(kColorMark) + ColorToHtml(highlight) + rate);
        segments.Add(pieces[i]);
    }
}

CString SummaryText()
{
    const int32_t songs = GPlaylist ? GPlaylist->GetSongIDCount() : 0;
    // This return also covers a missing playlist, so GPlaylist may be used unchecked from here on.
    if (songs == 0)
        return InfoText("Playlist.Empty");
    const int32_t selected = GPlaylist->GetSelectionCount();
    CString text;
    float length = GPlaylist->GetTotalLength();
    // A single selected song does not count as a selection: with 1 of 10 selected the text still
    // tells of all 10, with 3 selected it gives 3 and their length alone.
    if (selected >= 2) {
        text = InfoText("Selection.Multi");
        text.Replace("%COUNT", IntToString(selected));
        length = GPlaylist->GetSelectedLength();
    } else if (songs == 1) {
        text = InfoText("Playlist.Single");
    } else {
        text = InfoText("Playlist.Multi");
        text.Replace("%COUNT", IntToString(songs));
    }
    text.Replace("%LENGTH", FormatDuration(WholeSeconds(length), true));
    return text;
}

CString UpdateProgressText()
{
    const int32_t done = GPlaylist ? GPlaylist->GetUpdateProgress() : 0;
    // The wording follows the number done, not the total: 1 of 20 takes the singular.
    CString text = InfoText(done == 1 ? "Updating.Single" : "Updating.Multi");
    text.Replace("%DONE", IntToString(done));
    text.Replace("%TOTAL", IntToString(GPlaylist ? GPlaylist->GetAuxTableCount() : 0));
    return text;
}

void ComposeGeneral(int32_t kind, CStringArray& segments, COLORREF highlight)
{
    // A kind with nothing to say adds no segment, and Infobox_Format then empties the box. The
    // player is asked again here because the song may have stopped since the kind was chosen.
    switch (kind) {
    case InfoKind_Title:
        if (!IsStopped() && CurrentSong())
            segments.Add(GPlayer->GetCurrentListTitle());
        break;
    case InfoKind_AudioFormat:
        if (!IsStopped())
            ComposeAudioFormat(segments, highlight);
        break;
    case InfoKind_Loading:
        if (GLoadingMgr && GLoadingMgr->IsSearchingFolder()) {
            segments.Add(InfoText("Loading.Searching"));
        } else {
            CString text = InfoText("Loading.Queue");
            text.Replace("%VALUE", IntToString(GLoadingMgr ? GLoadingMgr->GetQueueCount() : 0));
            segments.Add(text);
        }
        break;
    case InfoKind_Summary: segments.Add(SummaryText()); break;
    case InfoKind_UpdateProgress: segments.Add(UpdateProgressText()); break;
    default: break;
    }
}

// Elapsed, remaining and total time in the order of the placeholder table,
// from the same state the seek bar shows.
std::array<int32_t, kInfoPlaceholderCount> TimeValues()
{
    // One snapshot feeds all nine numbers, so they belong to the same moment. Stopped gives nine
    // zeros.
    const SkinPlayerState state = GetSkinManagerServices().GetPlayerState();
    if (state.play == SkinPlayerState::Stopped)
        return {};
    const double length = state.lengthSeconds;
    const int32_t e = WholeSeconds(state.positionSeconds);
    const int32_t t = WholeSeconds(length);
    // Counted from the whole elapsed second, so that elapsed and remaining add up to the total. At
    // 61.7 of 200 seconds this gives 61 and 139; from the exact position it would be 138, one
    // short.
    const int32_t r = WholeSeconds(length - e);
    return {e, e % 60, e / 60, r, r % 60, r / 60, t, t % 60, t / 60};
}

}  // namespace

void CSkinMgr::Infobox_UpdateGeneral(CWnd* window, bool keepKind, bool invalidate)
{
    // Keeps writers of the box list out until the walk below is done.
    CReadLockGuard guard(m_InfoboxesLock);
    SkinnedWindowRecord* record = RecordOf(*this, window);
    if (!record)
        return;
    for (const auto& box : record->m_Infoboxes) {
        if (box->nId != Infobox_General)
            continue;
        // The loading text outlives no loading: the request that chose it may be done.
        if (!keepKind || (box->nKind == InfoKind_Loading && !IsLoading())) {
            // Held for the change of kind only: Infobox_Format takes the same lock itself.
            box->lock.Lock();
            box->nKind = ChooseGeneralKind();
            box->lock.Unlock();
        }
        Infobox_Format(*box, invalidate);
    }
}

// Sets the kind of each box with this id and formats it at once on the calling thread. Starting
// the timer is the one step that depends on the thread: done directly on the main thread,
// otherwise handed over to it.
void CSkinMgr::Infobox_ShowMessage(CWnd* window, int id, int kind, bool invalidate)
{
    CReadLockGuard guard(m_InfoboxesLock);
    SkinnedWindowRecord* record = RecordOf(*this, window);
    if (!record)
        return;
    bool shown = false;
    for (const auto& box : record->m_Infoboxes) {
        if (box->nId != id)
            continue;
        box->lock.Lock();
        box->nKind = kind;
        box->lock.Unlock();
        Infobox_Format(*box, invalidate);
        if (IsMainThread())
            Infobox_StartTimer(*box);
        shown = true;
    }
    if (!shown || IsMainThread())
        return;
    // Timers belong to the window's thread: the boxes are looked up again
    // there, as the skin may have changed meanwhile.
    const HWND handle = record->m_pWnd->GetSafeHwnd();
    // Takes the handle and the id by value, not the record or a box, since those may be gone when
    // this runs. If the record or the manager no longer exists, nothing happens.
    GetSkinManagerServices().RunOnMainThread([handle, id] {
        SkinnedWindowRecord* owner = FindRecord(handle);
        if (!owner || !s_pInstance)
            return;
        for (const auto& box : owner->m_Infoboxes) {
            if (box->nId == id)
                s_pInstance->Infobox_StartTimer(*box);
        }
    });
}

void CSkinMgr::Infobox_HoldMessage(CWnd* window, int id, bool hold)
{
    SkinnedWindowRecord* record = RecordOf(*this, window);
    if (!record)
        return;
    for (const auto& box : record->m_Infoboxes) {
        if (box->nId != id)
            continue;
        // A release without a hold (a key let go that was pressed elsewhere) changes nothing.
        if (hold)
            ++box->nHold;
        else if (box->nHold > 0)
            --box->nHold;
        // Holds are counted, so they may overlap: with two holds the first release leaves nHold at
        // 1 and the timer off, and the second starts it again.
        if (box->nHold != 0) {
            if (box->nTimer)
                KillTimer(box->hTimerWnd, box->nTimer);
            // Zero marks the timer as gone; without it the last release would take the timer for
            // running and not start a new one.
            box->nTimer = 0;
        } else if (!box->nTimer) {
            Infobox_StartTimer(*box);
        }
    }
}

void CSkinMgr::Infobox_NextGeneral(SkinInfobox& box, bool invalidate)
{
    // A tick during a hold or a playlist update changes nothing, so the message or the progress
    // text stays.
    if (box.nId != Infobox_General || box.nHold != 0 || IsUpdating())
        return;
    box.lock.Lock();
    box.nKind = NextGeneralKind(box.nKind);
    box.lock.Unlock();
    Infobox_Format(box, invalidate);
}

void CSkinMgr::Infobox_TimerProc(HWND window, UINT, UINT_PTR id, DWORD)
{
    SkinnedWindowRecord* record = FindRecord(window);
    if (!record || !s_pInstance)
        return;
    for (const auto& box : record->m_Infoboxes) {
        // The id is only compared, never cast back to a box, so a late tick for a box that has
        // left the list does not reach freed memory.
        if (box->nTimer == id)
            s_pInstance->Infobox_NextGeneral(*box, true);
    }
}

void CSkinMgr::Infobox_StartTimer(SkinInfobox& box)
{
    // A box without a panel or owner has no window to carry a timer and goes without one.
    const HWND window = box.pPanel && box.pPanel->pOwner ? box.pPanel->pOwner->m_pWnd->GetSafeHwnd() : nullptr;
    if (!IsWindow(window))
        return;
    // The address of the box serves as timer id, which tells apart the boxes of one window.
    // Setting it again while it runs replaces the timer and starts the full interval anew.
    box.nTimer = SetTimer(window, reinterpret_cast<UINT_PTR>(&box), kInfoboxInterval, &CSkinMgr::Infobox_TimerProc);
    // Kept because KillTimer needs the window the timer was set on.
    box.hTimerWnd = window;
}

void CSkinMgr::Infobox_UpdateTime(CWnd* window)
{
    CReadLockGuard guard(m_InfoboxesLock);
    SkinnedWindowRecord* record = RecordOf(*this, window);
    if (!record)
        return;
    // Read once before the loop, so that several time boxes show the same moment.
    const auto values = TimeValues();
    bool changed = false;
    for (const auto& box : record->m_Infoboxes) {
        if (box->nId != Infobox_Time)
            continue;
        // The n-th conversion of the format shows the n-th placeholder found in it.
        std::array<int32_t, kInfoPlaceholderCount> ordered{};
        for (size_t i = 0; i < values.size(); ++i) {
            // A slot points into the box's placeholders, so its distance from the start is its
            // place in the format. If the total minutes come first there, 200 seconds put
            // values[8], which is 3, into ordered[0]. An empty slot means the format does not use
            // that value.
            if (const InfoPlaceholder* entry = box->slot[i])
                ordered[static_cast<size_t>(entry - box->placeholders.data())] = values[i];
        }
        const CString text = FormatTimeText(box->strFormat, ordered);
        box->lock.Lock();
        // The same text again shows nothing new: no redraw for it.
        if (box->texts.GetSize() != 1 || box->texts[0] != text) {
            box->texts.RemoveAll();
            box->texts.Add(text);
            box->bTextChanged = true;
            changed = true;
        }
        box->lock.Unlock();
    }
    // One update after the walk serves all changed boxes.
    if (changed)
        PostSkinUpdate(*record, true);
}

void CSkinMgr::Infobox_Format(SkinInfobox& box, bool invalidate)
{
    if (box.nId != Infobox_General)
        return;
    CStringArray texts;
    // Composing, comparing and storing happen under one lock, so the kind cannot change in
    // between. The update is requested after the unlock.
    box.lock.Lock();
    ComposeGeneral(box.nKind, texts, GetColor(kSampleRateColor));
    // The same text again (the idle box turning to itself) shows nothing new: no redraw for it.
    bool same = texts.GetSize() == box.texts.GetSize();
    // Equal sizes were checked first, so the index is valid in both arrays; the loop ends at the
    // first difference.
    for (INT_PTR i = 0; same && i < texts.GetSize(); ++i)
        same = texts[i] == box.texts[i];
    if (!same) {
        box.texts.Copy(texts);
        box.bTextChanged = true;
    }
    box.lock.Unlock();
    if (!same)
        Infobox_RequestUpdate(box, invalidate);
}

// A posted update goes out even for a box that is not visible; the deferred one is asked for only
// when the box is visible.
void CSkinMgr::Infobox_RequestUpdate(SkinInfobox& box, bool invalidate)
{
    if (!box.pPanel || !box.pPanel->pOwner)
        return;
    SkinnedWindowRecord& record = *box.pPanel->pOwner;
    // A new text always reaches the screen: drawn only into the buffer it
    // would wait for an unrelated repaint of its spot. Without invalidate it
    // joins the next deferred update. The record's update flags belong to
    // the main thread; any other thread asks by message.
    if (invalidate || !IsMainThread())
        PostSkinUpdate(record, true);
    else if (box.bVisible)
        RequestDeferredUpdate(record, true);
}
