/*
 * Checks that a session object catches Qt's quit event and calls its handler instead, for as long
 * as it lives.
 */
#include "platform/qt/QtSession.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>

#include <gtest/gtest.h>

namespace {

QGuiApplication& Application()
{
    static int argc = 1;
    static char name[] = "test";
    static char* argv[] = {name, nullptr};
    // Qt allows one application object per process, so one that already exists is reused.
    static QGuiApplication* application =
        qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ?: new QGuiApplication(argc, argv);
    return *application;
}

TEST(QtSession, TheSessionsQuitRequestReachesTheHandlerInsteadOfQt)
{
    QGuiApplication& application = Application();
    int ends = 0;
    {
        quorix::qt::QtSession session([&] { ++ends; });
        EXPECT_FALSE(QGuiApplication::quitOnLastWindowClosed());
        QEvent quit(QEvent::Quit);
        EXPECT_TRUE(QCoreApplication::sendEvent(&application, &quit));
        EXPECT_EQ(ends, 1);
        // An event of another kind must leave the count alone.
        QEvent other(QEvent::LanguageChange);
        QCoreApplication::sendEvent(&application, &other);
        EXPECT_EQ(ends, 1);
    }
    // The session ended with the block above, so this quit must no longer reach the handler and
    // the count stays at 1.
    QEvent after(QEvent::Quit);
    QCoreApplication::sendEvent(&application, &after);
    EXPECT_EQ(ends, 1) << "gone with its owner";
}

}  // namespace
