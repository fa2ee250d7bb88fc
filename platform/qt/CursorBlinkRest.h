#pragma once
// A text cursor (a file dialog's name field) blinks for a while after the
// last input and then stays lit, as GTK desktops have it. Each blink costs
// the main thread a timer and a round trip to the X server, so a dialog left
// open would wake the player several times a second; at rest it costs what
// idle does. Input restores the desktop's own blink at once.

#include <QObject>
#include <QTimer>

#include <chrono>

namespace quorix::qt {

class CursorBlinkRest : public QObject {
public:
    // Needs the widget application; watches its input until destroyed.
    explicit CursorBlinkRest(std::chrono::milliseconds rest);
    ~CursorBlinkRest() override;
    CursorBlinkRest(const CursorBlinkRest&) = delete;
    CursorBlinkRest& operator=(const CursorBlinkRest&) = delete;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Wake();

    // The desktop's flash time; 0 when it asks for no blink.
    int m_flashTime;
    QTimer m_rest;
};

}  // namespace quorix::qt
