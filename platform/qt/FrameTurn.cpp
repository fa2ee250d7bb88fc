#include "platform/qt/FrameTurn.h"

#include <QCoreApplication>

namespace quorix::qt {

FrameTurn::FrameTurn(QAbstractEventDispatcher* dispatcher) : m_dispatcher(dispatcher), m_fds(8)
{
    if (m_dispatcher && m_dispatcher->inherits("QEventDispatcherGlib"))
        m_context = g_main_context_ref_thread_default();
}

FrameTurn::~FrameTurn()
{
    if (m_context)
        g_main_context_unref(m_context);
}

void FrameTurn::Take()
{
    const auto now = std::chrono::steady_clock::now();
    if (!m_context || now - m_lastWholePass >= kWholePassGap || SourceReady()) {
        m_lastWholePass = now;
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        return;
    }
    // What a pass does even with nothing to dispatch: Qt's connection sends
    // the requests it holds (a new title, say).
    if (m_dispatcher)
        emit m_dispatcher->awake();
}

bool FrameTurn::SourceReady()
{
    if (!g_main_context_acquire(m_context))
        return true;
    gint priority = 0;
    const bool ready = g_main_context_prepare(m_context, &priority);
    gint timeout = -1;
    int count = 0;
    while ((count = g_main_context_query(m_context, priority, &timeout, m_fds.data(), static_cast<gint>(m_fds.size()))) >
           static_cast<int>(m_fds.size()))
        m_fds.resize(static_cast<size_t>(count));
    g_main_context_release(m_context);
    // A source may also ask not to wait (events posted but not yet sent).
    return ready || timeout == 0;
}

}  // namespace quorix::qt
