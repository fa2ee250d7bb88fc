#pragma once
// The end of the desktop session. The session manager (XSMP, which Qt speaks
// for us) asks the program to quit when the user logs out or the machine
// shuts down; that request reaches the handler instead of ending Qt, so the
// program ends on its own path. A logout that the user or another program
// cancels never asks, so nothing happens then. Qt is also kept from quitting
// by itself when its last window closes: only the session ends it.

#include <QObject>

#include <functional>

namespace quorix::qt {

class QtSession : public QObject {
public:
    // Make it after the application object, on its thread.
    explicit QtSession(std::function<void()> onEnd);
    ~QtSession() override;
    QtSession(const QtSession&) = delete;
    QtSession& operator=(const QtSession&) = delete;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void()> m_onEnd;
};

}  // namespace quorix::qt
