/*
 * Runs each URL connect on a thread of its own and hands the outcome to a callback there. The list
 * of threads is shared under m_lock, and a flag per thread tells Start which ones it can join
 * without a long wait.
 */
#include "audio/UrlConnects.h"

#include "runtime/crash/CrashContext.h"

ConnectedStream::~ConnectedStream()
{
    if (m_handle)
        BASS_StreamFree(m_handle);
}

DWORD ConnectedStream::Take()
{
    const DWORD handle = m_handle;
    m_handle = 0;
    return handle;
}

void UrlConnects::Start(std::string url, DOWNLOADPROC* downloadProc, void* downloadUser, Done done)
{
    std::lock_guard<std::mutex> guard(m_lock);
    // Connects that ended are joined here, so the list stays short.
    for (auto it = m_connects.begin(); it != m_connects.end();) {
        if (!*it->done) {
            ++it;
            continue;
        }
        it->thread.join();
        it = m_connects.erase(it);
    }
    Connect& connect = m_connects.emplace_back();
    // The thread holds its own reference to the flag, so it never touches the list.
    connect.thread = std::thread([url = std::move(url), downloadProc, downloadUser, done = std::move(done),
                                  ended = connect.done] {
        CrashContext_RegisterThread("UrlConnect");
        const DWORD handle = BASS_StreamCreateURL(url.c_str(), 0, BASS_STREAM_META, downloadProc, downloadUser);
        // BASS keeps its error code per thread, so it is read here, right after the connect.
        done(std::make_shared<ConnectedStream>(handle, handle ? BASS_OK : BASS_ErrorGetCode()));
        CrashContext_UnregisterThread();
        *ended = true;
    });
}

void UrlConnects::JoinAll()
{
    // Joining happens outside the lock, so a done call that itself reaches Start cannot deadlock.
    std::list<Connect> connects;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        connects.swap(m_connects);
    }
    for (Connect& connect : connects)
        connect.thread.join();
}
