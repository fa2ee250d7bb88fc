/*
 * Filters the application's events: input puts back the flash time saved at construction and
 * restarts a single-shot timer, whose timeout sets it to 0.
 */
#include "platform/qt/CursorBlinkRest.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QStyleHints>

namespace quorix::qt {

CursorBlinkRest::CursorBlinkRest(std::chrono::milliseconds rest)
    : m_flashTime(QGuiApplication::styleHints()->cursorFlashTime())
{
    m_rest.setSingleShot(true);
    m_rest.setInterval(rest);
    // Line edits follow a change of the flash time at once: 0 stops the blink with the cursor shown.
    QObject::connect(&m_rest, &QTimer::timeout, [] { QGuiApplication::styleHints()->setCursorFlashTime(0); });
    QCoreApplication::instance()->installEventFilter(this);
    m_rest.start();
}

CursorBlinkRest::~CursorBlinkRest()
{
    QCoreApplication::instance()->removeEventFilter(this);
    // The setting is application-wide and would otherwise stay 0 after a rest.
    QGuiApplication::styleHints()->setCursorFlashTime(m_flashTime);
}

void CursorBlinkRest::Wake()
{
    QGuiApplication::styleHints()->setCursorFlashTime(m_flashTime);
    // Starting a running timer begins its interval anew: with a 5000 ms rest, input at 3000 ms
    // moves the timeout to 8000 ms.
    m_rest.start();
}

bool CursorBlinkRest::eventFilter(QObject*, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::InputMethod:
    case QEvent::MouseButtonPress:
    case QEvent::FocusIn:
        Wake();
        break;
    default:
        break;
    }
    // True would keep the input from its receiver.
    return false;
}

}  // namespace quorix::qt
