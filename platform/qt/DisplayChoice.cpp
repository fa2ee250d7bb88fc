#include "platform/qt/DisplayChoice.h"

#include "platform/win32/gdi/GdiApplication.h"

#include <QGuiApplication>

#include <xcb/xcb.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unistd.h>

namespace quorix::qt {
namespace {

// A server held still for a while (a loaded machine, a busy compositor)
// answers late, and is waited for as long as a person would wait for a
// start; one that has not answered by then is taken for one that never will.
constexpr auto kAnswerLimit = std::chrono::seconds(60);

struct Disconnect {
    void operator()(xcb_connection_t* connection) const { xcb_disconnect(connection); }
};
using Connection = std::unique_ptr<xcb_connection_t, Disconnect>;

// A connection being made on a thread of its own: xcb waits for the
// server's answer without a limit.
struct Attempt {
    std::mutex mutex;
    std::condition_variable answered;
    bool done = false;
    bool abandoned = false;
    Connection connection;
    int screen = 0;
};

// The connection to the display, reached and let in (its authority) as Qt
// will be; null when it did not answer within the limit. The thread of one
// that never answers is left waiting, and closes what comes late itself.
std::optional<Connection> Connect(const std::string& display, int& screen)
{
    const auto attempt = std::make_shared<Attempt>();
    std::thread([attempt, display] {
        int number = 0;
        Connection connection(xcb_connect(display.c_str(), &number));
        std::lock_guard lock(attempt->mutex);
        if (attempt->abandoned)
            return;
        attempt->connection = std::move(connection);
        attempt->screen = number;
        attempt->done = true;
        attempt->answered.notify_one();
    }).detach();
    std::unique_lock lock(attempt->mutex);
    if (!attempt->answered.wait_for(lock, kAnswerLimit, [&] { return attempt->done; })) {
        attempt->abandoned = true;
        return std::nullopt;
    }
    screen = attempt->screen;
    return std::move(attempt->connection);
}

// Sets an environment variable for a while: back as it was at the end.
class EnvironmentFor {
public:
    EnvironmentFor(const char* name, const char* value) : m_name(name)
    {
        if (const char* before = std::getenv(name))
            m_before = before;
        setenv(name, value, 1);
    }
    ~EnvironmentFor()
    {
        if (m_before)
            setenv(m_name, m_before->c_str(), 1);
        else
            unsetenv(m_name);
    }
    EnvironmentFor(const EnvironmentFor&) = delete;
    EnvironmentFor& operator=(const EnvironmentFor&) = delete;

private:
    const char* m_name;
    std::optional<std::string> m_before;
};

// Qt makes a connection of its own after the check, and waits in
// XOpenDisplay for the server's answer without a limit: a server that
// answered the check and then stops answering would hold the start, and the
// player's role, for ever. The start fails once the check's limit has passed
// since the check began, as for a server that never answered.
class QtConnectionDeadline {
public:
    QtConnectionDeadline(std::string display, std::chrono::steady_clock::time_point deadline)
        : m_thread([this, display = std::move(display), deadline] {
              std::unique_lock lock(m_mutex);
              if (m_made.wait_until(lock, deadline, [this] { return m_done; }))
                  return;
              std::fprintf(stderr, "Quorix: the display '%s' does not answer.\n", display.c_str());
              std::fflush(stderr);
              _exit(1);
          })
    {
    }

    ~QtConnectionDeadline()
    {
        {
            std::lock_guard lock(m_mutex);
            m_done = true;
        }
        m_made.notify_one();
        m_thread.join();
    }

    QtConnectionDeadline(const QtConnectionDeadline&) = delete;
    QtConnectionDeadline& operator=(const QtConnectionDeadline&) = delete;

private:
    std::mutex m_mutex;
    std::condition_variable m_made;
    bool m_done = false;
    std::thread m_thread;
};

void WithoutDisplay(const std::string& why)
{
    gdi::SelectOffscreen();
    std::fprintf(stderr, "Quorix: no display found (%s).\n", why.c_str());
}

}  // namespace

void MakeApplicationOnDisplay(const std::function<void()>& make)
{
    switch (gdi::DisplayAsked()) {
    case gdi::AskedDisplay::Other: make(); return;
    case gdi::AskedDisplay::None:
        WithoutDisplay("DISPLAY is not set");
        make();
        return;
    case gdi::AskedDisplay::X11: break;
    }
    const char* named = std::getenv("DISPLAY");
    if (!named || !*named) {
        WithoutDisplay("DISPLAY is not set");
        make();
        return;
    }
    const std::string display = named;
    const auto deadline = std::chrono::steady_clock::now() + kAnswerLimit;
    int screen = 0;
    const std::optional<Connection> check = Connect(display, screen);
    if (!check)
        WithoutDisplay("the display '" + display + "' does not answer");
    else if (xcb_connection_has_error(check->get()))
        WithoutDisplay("the display '" + display + "' cannot be opened");
    else if (screen < 0 || screen >= xcb_setup_roots_length(xcb_get_setup(check->get())))
        WithoutDisplay("the display '" + display + "' has no screen " + std::to_string(screen));
    if (gdi::RunsWithoutDisplay()) {
        make();
        return;
    }
    {
        // Should Qt not reach the display after all (the server went away
        // meanwhile), it goes on without one instead of ending the process.
        const EnvironmentFor fallBack("QT_QPA_PLATFORM", "xcb;offscreen");
        const QtConnectionDeadline bound(display, deadline);
        make();
    }
    if (QGuiApplication::platformName() == QLatin1String("offscreen"))
        WithoutDisplay("the display '" + display + "' cannot be opened");
}

}  // namespace quorix::qt
