/*
 * Filters the application object's events and turns a quit event into a call of the given handler,
 * keeping that event from Qt.
 */
#include "platform/qt/QtSession.h"

#include <QEvent>
#include <QGuiApplication>

namespace quorix::qt {

QtSession::QtSession(std::function<void()> onEnd) : m_onEnd(std::move(onEnd))
{
    QGuiApplication::setQuitOnLastWindowClosed(false);
    if (QCoreApplication* application = QCoreApplication::instance())
        application->installEventFilter(this);
}

QtSession::~QtSession()
{
    if (QCoreApplication* application = QCoreApplication::instance())
        application->removeEventFilter(this);
}

bool QtSession::eventFilter(QObject* watched, QEvent* event)
{
    // A filter on the application object sees the events of its other objects too, hence the check
    // of the receiver.
    if (watched != QCoreApplication::instance() || event->type() != QEvent::Quit)
        return false;
    if (m_onEnd)
        m_onEnd();
    // The program ends itself; Qt must not close its windows under it.
    return true;
}

}  // namespace quorix::qt
