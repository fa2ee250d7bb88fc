#pragma once
// Connects to URL streams on threads of their own: the library's connect
// may take the network's whole time-out, and nobody waits for it. Each
// thread owns a copy of the URL; what it ends with (a ConnectedStream) goes
// to its done call, on that thread. The download procedure gets the user
// value its connect was started with, which tells its stream from the others. The threads are waited for only when
// the library is freed, which makes the connects still running give up.

#include "audio/AudioLibrary.h"

#include <atomic>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

// The library's stream a connect made, or the library's error when it
// failed. A stream nobody takes is freed with this object.
class ConnectedStream {
public:
    ConnectedStream(DWORD handle, int error) : m_handle(handle), m_error(error) {}
    ~ConnectedStream();

    ConnectedStream(const ConnectedStream&) = delete;
    ConnectedStream& operator=(const ConnectedStream&) = delete;

    // The stream, now the caller's; 0 after a failed connect or once taken.
    DWORD Take();
    int Error() const { return m_error; }

private:
    DWORD m_handle;
    int m_error;
};

class UrlConnects {
public:
    using Done = std::function<void(std::shared_ptr<ConnectedStream>)>;

    UrlConnects() = default;
    ~UrlConnects() { JoinAll(); }
    UrlConnects(const UrlConnects&) = delete;
    UrlConnects& operator=(const UrlConnects&) = delete;

    void Start(std::string url, DOWNLOADPROC* downloadProc, void* downloadUser, Done done);
    // Waits for every connect started so far; the library is freed first.
    void JoinAll();

private:
    struct Connect {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> done = std::make_shared<std::atomic<bool>>(false);
    };

    std::mutex m_lock;
    std::list<Connect> m_connects;
};
