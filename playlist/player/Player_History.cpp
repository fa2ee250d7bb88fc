/*
 * Lets the player step back and forward through played songs. The current song's id waits in
 * m_nPendingHistoryID, outside both lists; the front of m_History is the song before it and the
 * back of m_ForwardHistory the one after it. A normal start goes through PushHistory, while the
 * stepping methods move ids across the pending slot and call PlayID without a push.
 */
#include "audio/AudioCore.h"
#include "audio/Song.h"
#include "playlist/player/Player.h"
#include "playlist/PlaylistServices.h"

#include <algorithm>

bool CPlayer::IsHistoryActive() const
{
    return m_bHistoryEnabled && (m_bShuffle || !m_bHistoryOnlyForShuffle);
}

void CPlayer::UpdatePrevButton()
{
    GetPlaylistServices().SkinMgr_SetButtonState(SKINBUTTON_PREV, !m_History.empty());
}

// The song that just started becomes pending, and the one pending before it enters the history:
// with 7 pending, PushHistory(9) puts 7 at the front and leaves 9 pending. A fresh start also
// drops the forward list.
void CPlayer::PushHistory(int32_t id)
{
    if (!IsHistoryActive())
        return;
    if (m_nPendingHistoryID >= 0) {
        // A song repeated in a row is listed once: 7 pending with 7 already at the front adds
        // nothing.
        if (m_History.empty() || m_History.front() != m_nPendingHistoryID)
            m_History.push_front(m_nPendingHistoryID);
        while (static_cast<int32_t>(m_History.size()) > m_nHistorySize)
            m_History.pop_back();
    }
    m_ForwardHistory.clear();
    m_nPendingHistoryID = id;
    UpdatePrevButton();
}

void CPlayer::HistoryBack()
{
    if (m_History.empty())
        return;
    if (m_nPendingHistoryID >= 0)
        m_ForwardHistory.push_back(m_nPendingHistoryID);
    m_nPendingHistoryID = m_History.front();
    m_History.pop_front();
    // The push is off because PushHistory would clear the forward list just filled.
    PlayID(m_nPendingHistoryID, false);
    UpdatePrevButton();
}

bool CPlayer::HistoryForward()
{
    if (m_ForwardHistory.empty())
        return false;
    if (m_nPendingHistoryID >= 0)
        m_History.push_front(m_nPendingHistoryID);
    m_nPendingHistoryID = m_ForwardHistory.back();
    m_ForwardHistory.pop_back();
    PlayID(m_nPendingHistoryID, false);
    UpdatePrevButton();
    return true;
}

void CPlayer::PlayFromHistory(int32_t id)
{
    if (!IsHistoryActive() || std::find(m_History.begin(), m_History.end(), id) == m_History.end())
        return;
    if (m_nPendingHistoryID >= 0)
        m_ForwardHistory.push_back(m_nPendingHistoryID);
    // The find above guarantees that this loop ends. With 6 pending and history 5, 4, 3, picking 3
    // appends 6, 5, 4 to the forward list, so a step forward plays 4.
    while (m_History.front() != id) {
        m_nPendingHistoryID = m_History.front();
        m_ForwardHistory.push_back(m_nPendingHistoryID);
        m_History.pop_front();
    }
    m_History.pop_front();
    m_nPendingHistoryID = id;
    PlayID(id, false);
    UpdatePrevButton();
}

void CPlayer::PlayFromForwardHistory(int32_t id)
{
    if (!IsHistoryActive()
        || std::find(m_ForwardHistory.begin(), m_ForwardHistory.end(), id) == m_ForwardHistory.end())
        return;
    if (m_nPendingHistoryID >= 0)
        m_History.push_front(m_nPendingHistoryID);
    while (m_ForwardHistory.back() != id) {
        m_History.push_front(m_ForwardHistory.back());
        m_ForwardHistory.pop_back();
    }
    m_ForwardHistory.pop_back();
    m_nPendingHistoryID = id;
    PlayID(id, false);
    UpdatePrevButton();
}

void CPlayer::RemoveFromHistory(int32_t id)
{
    if (m_nPendingHistoryID == id)
        m_nPendingHistoryID = -1;
    std::erase(m_History, id);
    std::erase(m_ForwardHistory, id);
    if (IsHistoryActive())
        UpdatePrevButton();
}

void CPlayer::ResetHistories()
{
    m_History.clear();
    m_ForwardHistory.clear();
    m_nPendingHistoryID = -1;
    // While the history is inactive the button stays enabled, as UpdateHistoryState sets it, so it
    // is left alone here.
    if (IsHistoryActive())
        GetPlaylistServices().SkinMgr_SetButtonState(SKINBUTTON_PREV, false);
}

void CPlayer::ClearHistory()
{
    m_History.clear();
    if (IsHistoryActive())
        GetPlaylistServices().SkinMgr_SetButtonState(SKINBUTTON_PREV, false);
}

void CPlayer::ClearForwardHistory()
{
    m_ForwardHistory.clear();
}

void CPlayer::UpdateHistoryState()
{
    PlaylistServices& services = GetPlaylistServices();
    if (!IsHistoryActive()) {
        services.SkinMgr_SetButtonState(SKINBUTTON_PREV, true);
        return;
    }
    // A song already playing when the history becomes active is adopted as pending; otherwise the
    // next push would not record it.
    if (g_pAudioCore && !g_pAudioCore->IsStopped() && m_nPendingHistoryID < 0 && m_pCurrentSong)
        m_nPendingHistoryID = static_cast<int32_t>(m_pCurrentSong->m_nSongID);
    if (m_History.empty())
        services.SkinMgr_SetButtonState(SKINBUTTON_PREV, false);
}

int32_t CPlayer::GetHistoryEntry(int32_t i) const
{
    return i >= 0 && i < GetHistoryCount() ? m_History[static_cast<size_t>(i)] : -1;
}

int32_t CPlayer::GetForwardHistoryEntry(int32_t i) const
{
    // Index 0 is the entry farthest ahead; the next one forward sits at the last index.
    return i >= 0 && i < GetForwardHistoryCount() ? m_ForwardHistory[static_cast<size_t>(i)] : -1;
}
