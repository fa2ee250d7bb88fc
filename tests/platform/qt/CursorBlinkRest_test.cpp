/*
 * Measures the cursor blink of a focused line edit by counting its paint events, to check that
 * blinking stops after a rest period, resumes on a key press and gets its old flash time back when
 * the rest object is destroyed. Spin keeps the event loop running for a set time, and PaintsWithin
 * counts only what is painted after an initial wait.
 */
#include "platform/qt/CursorBlinkRest.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStyleHints>
#include <QTimer>

#include <chrono>

namespace {

using namespace std::chrono_literals;

// Counts the paints of one widget.
class Paints : public QObject {
public:
    explicit Paints(QWidget& widget) { widget.installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        count += event->type() == QEvent::Paint;
        // Returning false lets the event go on to the widget, so counting does not disturb the
        // painting.
        return false;
    }
};

void Spin(std::chrono::milliseconds span)
{
    QEventLoop loop;
    QTimer::singleShot(span, &loop, &QEventLoop::quit);
    loop.exec();
}

// Paints of the widget while the loop runs from `after` for `span`.
int PaintsWithin(QWidget& widget, std::chrono::milliseconds after, std::chrono::milliseconds span)
{
    Spin(after);
    Paints paints(widget);
    Spin(span);
    return paints.count;
}

TEST(CursorBlinkRest, AFocusedFieldBlinksUntilTheRestAndAgainAfterInput)
{
    ASSERT_NE(qobject_cast<QApplication*>(QCoreApplication::instance()), nullptr);
    QLineEdit edit;
    edit.show();
    edit.activateWindow();
    edit.setFocus();
    Spin(100ms);
    ASSERT_TRUE(edit.hasFocus());
    // Read once the focus has woken the desktop's own rest, if a test made one.
    const int flashTime = QGuiApplication::styleHints()->cursorFlashTime();
    ASSERT_GE(flashTime, 200) << "the desktop's blink is the one measured";
    {
        // The rest is one and a half flash times. With a flash time of 1000 ms it falls at 1500
        // ms: the first count covers 0 to 1000, and the second waits until 2000 and counts to
        // 3000, well clear of the change.
        const quorix::qt::CursorBlinkRest rest(3 * std::chrono::milliseconds(flashTime) / 2);
        EXPECT_GT(PaintsWithin(edit, 0ms, std::chrono::milliseconds(flashTime)), 0) << "blinks before the rest";
        EXPECT_EQ(PaintsWithin(edit, std::chrono::milliseconds(flashTime), std::chrono::milliseconds(flashTime)), 0)
            << "rests lit";
        EXPECT_EQ(QGuiApplication::styleHints()->cursorFlashTime(), 0);

        QKeyEvent key(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
        QCoreApplication::sendEvent(&edit, &key);
        EXPECT_EQ(QGuiApplication::styleHints()->cursorFlashTime(), flashTime);
        EXPECT_GT(PaintsWithin(edit, 0ms, std::chrono::milliseconds(flashTime)), 0) << "blinks again after input";
        EXPECT_EQ(PaintsWithin(edit, std::chrono::milliseconds(flashTime), std::chrono::milliseconds(flashTime)), 0)
            << "rests lit again";
    }
    EXPECT_EQ(QGuiApplication::styleHints()->cursorFlashTime(), flashTime) << "the desktop's blink is given back";
}

}  // namespace
