#pragma once
// The display's turn at the end of a frame's wait. Qt's loop runs only when
// one of its sources has work: an event the X connection queued, an event
// posted to Qt, a timer due. GLib's main context, which Qt's loop runs on,
// answers that from memory without a poll. So a frame with nothing for the
// display costs neither a poll nor a pass through Qt's loop. A whole pass
// still comes at least every kWholePassGap, for a source that is ready only
// by its descriptor.

#include <QAbstractEventDispatcher>

#include <glib.h>

#include <chrono>
#include <vector>

namespace quorix::qt {

class FrameTurn {
public:
    explicit FrameTurn(QAbstractEventDispatcher* dispatcher);
    ~FrameTurn();
    FrameTurn(const FrameTurn&) = delete;
    FrameTurn& operator=(const FrameTurn&) = delete;

    // Does what a pass of Qt's loop that does not wait would do.
    void Take();

private:
    static constexpr std::chrono::milliseconds kWholePassGap{250};

    bool SourceReady();

    QAbstractEventDispatcher* m_dispatcher;
    // Null when Qt's loop does not run on GLib's: every turn is then a whole pass.
    GMainContext* m_context = nullptr;
    std::vector<GPollFD> m_fds;
    std::chrono::steady_clock::time_point m_lastWholePass;
};

}  // namespace quorix::qt
