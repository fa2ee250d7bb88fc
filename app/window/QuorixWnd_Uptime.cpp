// The uptime statistics: the "Uptime" database section (version 108, first
// launch, longest run, total of all runs; four little-endian 32-bit words)
// and the wall-clock sampling that keeps clock changes out of the figures.

#include "app/window/QuorixWnd.h"

#include "platform/mfc/files/Archive.h"
#include "platform/mfc/files/ArchiveException.h"
#include "platform/mfc/files/MemFile.h"
#include "platform/win32/kernel/Time.h"
#include "runtime/files/DatabaseMgr.h"
#include "runtime/log/DumpContext.h"
#include "runtime/text/NumberFormat.h"

#include <algorithm>
#include <ctime>

namespace {

constexpr const char* kUptimeSection = "Uptime";

}  // namespace

void CQuorixWnd::ReadUptimeRecord()
{
    m_nFirstLaunch = -1;
    m_nStoredLongest = 0;
    m_nStoredTotal = 0;
    if (GDatabaseMgr) {
        GDatabaseMgr->Lock();
        if (CMemFile* section = GDatabaseMgr->GetSection(kUptimeSection, false)) {
            try {
                CArchive archive(section, CArchive::load);
                DWORD version = 0;
                archive >> version;
                if (version == kUptimeVersion) {
                    DWORD first = 0, longest = 0, total = 0;
                    archive >> first >> longest >> total;
                    m_nFirstLaunch = static_cast<LONG>(first);
                    m_nStoredLongest = static_cast<LONG>(longest);
                    m_nStoredTotal = static_cast<LONG>(total);
                }
            } catch (CException* error) {
                error->Delete();
                m_nFirstLaunch = -1;
                m_nStoredLongest = 0;
                m_nStoredTotal = 0;
            }
        }
        GDatabaseMgr->Unlock();
    }
    const time_t now = std::time(nullptr);
    if (m_nFirstLaunch == -1)
        m_nFirstLaunch = now;
    m_nLaunchTime = now;
    UpdateUptime();
}

CQuorixWnd::ClockReading CQuorixWnd::ClockReading::Now()
{
    return ClockReading{std::time(nullptr), GetTickCount64()};
}

void CQuorixWnd::UpdateUptime(const ClockReading& now)
{
    DumpContext::Log(GDumpContext, "UpdateUptime()");
    m_UptimeLock.Lock();
    TakeClockSample(now);
    m_nClockNow = m_nClockSample + m_nClockCorrection;
    m_nCurrentRun = static_cast<LONG>(m_nClockNow - m_nLaunchTime);
    m_nLongest = std::max(m_nStoredLongest, m_nCurrentRun);
    m_nTotal = m_nStoredTotal + m_nCurrentRun;
    const DWORD words[4] = {kUptimeVersion, static_cast<DWORD>(m_nFirstLaunch), static_cast<DWORD>(m_nLongest),
                            static_cast<DWORD>(m_nTotal)};
    m_UptimeLock.Unlock();
    if (!GDatabaseMgr)
        return;
    // Held over the whole rewrite: the autosave on the main thread and the
    // time-sync and export threads must never see the section half written.
    GDatabaseMgr->Lock();
    GDatabaseMgr->ClearSection(kUptimeSection);
    if (CMemFile* section = GDatabaseMgr->GetSection(kUptimeSection, true)) {
        CArchive archive(section, CArchive::store, 4096);
        for (DWORD word : words)
            archive << word;
        archive.Close();
    }
    GDatabaseMgr->Unlock();
}

bool CQuorixWnd::TakeClockSample(const ClockReading& now)
{
    const time_t last = m_nClockSample;
    const ULONGLONG lastSteady = m_nClockSampleSteady;
    m_nClockSample = now.wall;
    m_nClockSampleSteady = now.steadyMs;
    if (last == -1)
        return false;
    // Samples are taken only when the clock is set or the uptime is wanted,
    // so the time between two of them counts: only what the steady clock did
    // not see is a setting.
    const time_t expected = last + static_cast<time_t>((now.steadyMs - lastSteady) / 1000);
    if (now.wall - expected < 2 && expected - now.wall < 2)
        return false;
    m_nClockCorrection += static_cast<LONG>(expected - now.wall);
    DumpContext::Log(GDumpContext, "WindowsTime changed! Delta... %s",
                     FormatDuration(m_nClockCorrection, true).GetString());
    return true;
}

void CQuorixWnd::SampleClock(const ClockReading& now)
{
    m_UptimeLock.Lock();
    const bool changed = TakeClockSample(now);
    m_UptimeLock.Unlock();
    // Only after the lock is left: UpdateUptime takes it itself.
    if (changed)
        UpdateUptime(now);
}

CQuorixWnd::Uptime CQuorixWnd::GetUptime()
{
    m_UptimeLock.Lock();
    const Uptime uptime{static_cast<LONG>(m_nFirstLaunch), m_nCurrentRun, m_nLongest, m_nTotal};
    m_UptimeLock.Unlock();
    return uptime;
}

LONG CQuorixWnd::GetClockCorrection()
{
    m_UptimeLock.Lock();
    const LONG correction = m_nClockCorrection;
    m_UptimeLock.Unlock();
    return correction;
}

void CQuorixWnd::SetLaunchTime(time_t launch)
{
    m_UptimeLock.Lock();
    m_nLaunchTime = launch;
    m_nClockSample = -1;
    m_nClockSampleSteady = 0;
    m_nClockCorrection = 0;
    m_UptimeLock.Unlock();
}
