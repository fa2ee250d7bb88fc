#include "platform/qt/QtDesktop.h"

#include "platform/qt/CursorBlinkRest.h"
#include "platform/qt/DisplayChoice.h"
#include "platform/qt/DisplayLoss.h"
#include "platform/qt/DisplayWindow.h"
#include "platform/qt/KeyboardReturn.h"
#include "platform/win32/gdi/Bitmap.h"
#include "platform/win32/window/Message.h"
#include "platform/win32/window/MessageBox.h"
#include "platform/win32/window/SessionModal.h"
#include "platform/win32/window/WindowObject.h"

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QActionGroup>
#include <QColorDialog>
#include <QDialog>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QFileDialog>
#include <QFontMetrics>
#include <QGridLayout>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QThread>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <map>
#include <memory>

namespace quorix::qt {
namespace {

std::function<void(QWidget*)>& ShownHook()
{
    static std::function<void(QWidget*)> hook;
    return hook;
}

// A tick gives the turn back to Qt's loop after this long, so that a loop
// asked to end meanwhile (a menu chosen from, a box answered) ends although
// due work remains; the next tick follows at once.
constexpr auto kTickTurn = std::chrono::milliseconds(50);

// A text cursor blinks this long after the last input, as GTK's blink does by default.
constexpr auto kBlinkRest = std::chrono::seconds(10);

// The Qt loop level a pump's tick serves now; -1 while none runs. Main thread only.
int g_tickLevel = -1;

// A tick's hold on the Qt loop level it serves, given back as it ends.
class TickAtLevel {
public:
    explicit TickAtLevel(int level) : m_outer(g_tickLevel) { g_tickLevel = level; }
    ~TickAtLevel() { g_tickLevel = m_outer; }

    TickAtLevel(const TickAtLevel&) = delete;
    TickAtLevel& operator=(const TickAtLevel&) = delete;

private:
    int m_outer;
};

class MessagePump;
// The pump of the widget opened last, which alone arms its tick. Main thread only.
MessagePump* g_innermostPump = nullptr;

// While a widget's own loop runs, our posted messages, timers and paints go on; a quit
// request closes the widget and is passed on to the loop outside. An end of
// the loop is seen between any two messages: one of them may have opened a
// loop inside this one (a menu from a queued click), and once that is ended
// too, no further message opens another. Now and then a tick gives the turn
// back to Qt's loop, which ends there once asked. The widget's own boxes (a file
// dialog's question whether to replace a file) end with it, as cancelled:
// their loops run inside its own.
//
// The pump does not poll: each time Qt's loop is about to sleep, the tick is
// armed for when our queue next has work (at once, at its next timer, or not
// at all), and a post from another thread wakes Qt's loop, which looks again.
// A menu, a dialog or a box held open costs no more wake-ups than the player
// at rest.
class MessagePump {
public:
    explicit MessagePump(QWidget* widget) : m_widget(widget), m_outer(g_innermostPump)
    {
        // A box of the start may be the first window the display shows.
        ArmDisplayLoss();
        g_innermostPump = this;
        m_timer.setSingleShot(true);
        // A coarse timer may fire early, and the tick would find nothing due yet.
        m_timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Tick(); });
        QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, &m_timer,
                         [this] { Arm(); });
        if (ShownHook())
            QTimer::singleShot(0, widget, [widget] { ShownHook()(widget); });
    }
    ~MessagePump() { g_innermostPump = m_outer; }

    MessagePump(const MessagePump&) = delete;
    MessagePump& operator=(const MessagePump&) = delete;

private:
    void Arm()
    {
        // A loop of our own waits inside the tick that serves this level (a
        // dialog of ours opened from it), and looks after the queue itself;
        // once that tick ends, Qt's loop is about to sleep again.
        if (g_innermostPump != this || QThread::currentThread()->loopLevel() <= g_tickLevel)
            return;
        // Nobody is left to answer: the tick closes the widget.
        const std::optional<win::Clock::time_point> work =
            win::ModalLoopsEnded() ? win::Clock::now() : win::NextWork();
        if (!work) {
            m_timer.stop();
            return;
        }
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(*work - win::Clock::now()).count();
        m_timer.start(static_cast<int>(std::clamp<long long>(left, 0, 0x7FFFFFFF)));
    }

    void Tick()
    {
        // One tick serves each Qt loop. The display's turn inside a tick
        // fires the pumps' timers too: a tick run there would pump inside
        // the pump, one level deeper at every turn while the queue holds
        // due work, until the stack ran out. Such a timer is left to Qt's
        // loop, which arms it again when the tick below has ended. A loop
        // opened inside the tick (a menu or box of ours, a file dialog's own
        // box) is a level of its own: it arms the tick again as it is about
        // to sleep, and that tick pumps while the one below waits.
        const int level = QThread::currentThread()->loopLevel();
        if (level <= g_tickLevel)
            return;
        const TickAtLevel tick(level);
        const auto turnEnds = std::chrono::steady_clock::now() + kTickTurn;
        MSG msg;
        // Nobody is left to answer: the widget closes as if cancelled.
        while (!win::ModalLoopsEnded()) {
            if (std::chrono::steady_clock::now() >= turnEnds) {
                m_timer.start(0);
                return;
            }
            if (!PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
                return;
            if (msg.message == WM_QUIT) {
                PostQuitMessage(static_cast<int>(msg.wParam));
                m_widget->close();
                return;
            }
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        m_timer.stop();
        for (QDialog* box : m_widget->findChildren<QDialog*>())
            if (box->isVisible())
                box->reject();
        m_widget->close();
    }

    QWidget* m_widget;
    MessagePump* m_outer;
    QTimer m_timer;
};

QString Text(const std::string& text) { return QString::fromStdString(text); }

// The screen's work area, which the window manager publishes; empty while
// it holds nothing (a manager that is starting, or one that publishes an
// empty one).
QRect WorkArea()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

// Where a box may stand: the work area, or the whole screen while that holds nothing.
QRect BoxRoom()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return QRect(0, 0, 1280, 1024);
    return WorkArea().isEmpty() ? screen->geometry() : WorkArea();
}

// Qt sizes a message box within the work area alone, at its show and at
// each new layout: an empty work area makes the box nothing wide, and Qt
// never maps a window of no size, so the box would wait where nobody sees
// it. While the work area holds nothing, the box is sized within the whole
// screen instead.
class BoxSizing : public QObject {
public:
    explicit BoxSizing(QMessageBox& box) : m_box(box)
    {
        box.installEventFilter(this);
        // After the show's own sizing, in the box's loop: exec shows the
        // box, and only a box shown so is modal.
        QTimer::singleShot(0, this, [this] { Fit(); });
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != &m_box || event->type() != QEvent::LayoutRequest || !WorkArea().isEmpty())
            return false;
        Fit();
        return true;
    }

private:
    void Fit()
    {
        QLayout* layout = m_box.layout();
        if (!WorkArea().isEmpty() || !m_box.isVisible() || !layout)
            return;
        const int width = std::min(layout->totalSizeHint().width(), BoxRoom().width() / 2);
        m_box.setFixedSize(width, layout->hasHeightForWidth() ? layout->totalHeightForWidth(width)
                                                              : layout->totalMinimumSize().height());
    }

    QMessageBox& m_box;
};

// Qt wraps a box's text at blanks only, so a long path would widen the box past
// the screen: a word wider than half the screen may break anywhere (at a zero-width space).
QString BreakableText(const QString& text, const QFont& font)
{
    const int room = BoxRoom().width() / 2;
    const QFontMetrics metrics(font);
    QString out, word;
    const auto flush = [&] {
        if (metrics.horizontalAdvance(word) > room) {
            for (qsizetype i = 0; i < word.size(); ++i) {
                if (i > 0 && !word[i].isLowSurrogate() && !word[i].isMark())
                    out += QChar(0x200B);
                out += word[i];
            }
        } else {
            out += word;
        }
        word.clear();
    };
    for (const QChar c : text) {
        if (c.isSpace()) {
            flush();
            out += c;
        } else {
            word += c;
        }
    }
    flush();
    return out;
}

// The desktop keeps a dialog above the shown window of its owner, as a
// transient window stands above the one it belongs to: a song change that
// brings the owner forward never covers the dialog.
void StandAboveOwner(QWidget& dialog, HWND owner)
{
    win::Window* found = win::Lookup(owner);
    const HWND top = found ? win::TopLevelOf(found)->Handle() : nullptr;
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
        const auto* shown = dynamic_cast<const DisplayWindow*>(window);
        if (top && shown && shown->Handle() == top && shown->isVisible()) {
            dialog.winId();
            dialog.windowHandle()->setTransientParent(window);
            return;
        }
    }
}

// A menu item's mark as an icon; a null icon for no mark or a bitmap that cannot be read.
QIcon MarkIcon(HBITMAP mark)
{
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    if (!mark || !GetDIBits(nullptr, mark, 0, 0, nullptr, &info, DIB_RGB_COLORS))
        return QIcon();
    const int width = info.bmiHeader.biWidth;
    const int height = std::abs(info.bmiHeader.biHeight);
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biBitCount = 32;
    QImage image(width, height, QImage::Format_RGB32);
    if (GetDIBits(nullptr, mark, 0, static_cast<UINT>(height), image.bits(), &info, DIB_RGB_COLORS) != height)
        return QIcon();
    return QIcon(QPixmap::fromImage(image));
}

void Fill(QMenu* menu, const std::vector<win::MenuEntry>& entries)
{
    QActionGroup* radios = nullptr;
    for (const win::MenuEntry& entry : entries) {
        if (entry.separator) {
            menu->addSeparator();
            continue;
        }
        if (entry.popup) {
            QMenu* sub = menu->addMenu(Text(entry.text));
            sub->setEnabled(!entry.grayed);
            sub->menuAction()->setIcon(MarkIcon(entry.mark));
            Fill(sub, entry.sub);
            continue;
        }
        QAction* action = menu->addAction(Text(entry.text));
        action->setData(entry.id);
        action->setEnabled(!entry.grayed);
        // A mark of the program's own stands in for the desktop's check.
        const QIcon mark = MarkIcon(entry.mark);
        action->setIcon(mark);
        action->setCheckable(mark.isNull() && (entry.checked || entry.radio));
        action->setChecked(mark.isNull() && entry.checked);
        if (entry.radio) {
            // Shown with the desktop's round mark.
            if (!radios)
                radios = new QActionGroup(menu);
            radios->addAction(action);
        }
        if (entry.isDefault) {
            QFont font = action->font();
            font.setBold(true);
            action->setFont(font);
        }
    }
}

// "Name (*.A;*.B)" with the patterns in both cases, as file names here are case-sensitive.
QString NameFilter(const win::FileFilter& filter)
{
    QStringList patterns;
    for (const QString& pattern : Text(filter.patterns).split(';', Qt::SkipEmptyParts)) {
        patterns << pattern.trimmed().toLower();
        if (pattern.trimmed().toUpper() != pattern.trimmed().toLower())
            patterns << pattern.trimmed().toUpper();
    }
    return Text(filter.name) + " (" + patterns.join(' ') + ")";
}

std::vector<QCheckBox*> AddCheckBoxes(QFileDialog& dialog, const std::vector<win::CheckBoxRequest>& boxes)
{
    std::vector<QCheckBox*> made;
    auto* grid = qobject_cast<QGridLayout*>(dialog.layout());
    for (const win::CheckBoxRequest& box : boxes) {
        auto* check = new QCheckBox(Text(box.text), &dialog);
        check->setChecked(box.checked);
        check->setEnabled(box.enabled);
        if (grid)
            grid->addWidget(check, grid->rowCount(), 0, 1, grid->columnCount());
        made.push_back(check);
    }
    return made;
}

// A file dialog whose confirmation the program's hook may refuse.
class HookedFileDialog : public KeyboardReturning<QFileDialog> {
public:
    HookedFileDialog(const QString& caption, const QString& folder, std::function<bool()> confirming)
        : KeyboardReturning(nullptr, caption, folder), m_confirming(std::move(confirming))
    {
    }

    void accept() override
    {
        if (!m_confirming || m_confirming())
            QFileDialog::accept();
    }

private:
    std::function<bool()> m_confirming;
};

}  // namespace

QtDesktop::QtDesktop(int& argc, char** argv)
{
    if (!QCoreApplication::instance())
        MakeApplicationOnDisplay([&] { new QApplication(argc, argv); });
    m_blinkRest = std::make_unique<CursorBlinkRest>(kBlinkRest);
    win::InstallDesktopUi(this);
}

QtDesktop::~QtDesktop() { win::InstallDesktopUi(nullptr); }

void QtDesktop::SetShownHook(std::function<void(QWidget*)> hook) { ShownHook() = std::move(hook); }

UINT QtDesktop::TrackMenu(const std::vector<win::MenuEntry>& entries, POINT screen, HWND)
{
    QMenu menu;
    Fill(&menu, entries);
    MessagePump pump(&menu);
    const QAction* chosen = menu.exec(QPoint(screen.x, screen.y));
    return chosen ? chosen->data().toUInt() : 0;
}

int QtDesktop::ShowMessageBox(const win::MessageBoxRequest& request)
{
    static const std::map<int, QMessageBox::StandardButton> kButtons = {
        {IDOK, QMessageBox::Ok},         {IDCANCEL, QMessageBox::Cancel}, {IDYES, QMessageBox::Yes},
        {IDNO, QMessageBox::No},         {IDABORT, QMessageBox::Abort},   {IDRETRY, QMessageBox::Retry},
        {IDIGNORE, QMessageBox::Ignore},
    };
    KeyboardReturning<QMessageBox> box;
    box.setWindowTitle(Text(request.caption));
    box.setText(BreakableText(Text(request.text), box.font()));
    switch (request.type & MB_ICONMASK) {
    case MB_ICONHAND: box.setIcon(QMessageBox::Critical); break;
    case MB_ICONQUESTION: box.setIcon(QMessageBox::Question); break;
    case MB_ICONEXCLAMATION: box.setIcon(QMessageBox::Warning); break;
    case MB_ICONASTERISK: box.setIcon(QMessageBox::Information); break;
    default: break;
    }
    std::map<QAbstractButton*, int> answers;
    for (const int id : request.buttons) {
        QPushButton* button = box.addButton(kButtons.at(id));
        answers[button] = id;
        if (id == request.defaultButton)
            box.setDefaultButton(button);
    }
    if (request.type & (MB_TOPMOST | MB_SYSTEMMODAL))
        box.setWindowFlag(Qt::WindowStaysOnTopHint);
    StandAboveOwner(box, request.owner);
    MessagePump pump(&box);
    const BoxSizing sizing(box);
    box.exec();
    const auto it = answers.find(box.clickedButton());
    return it == answers.end() ? 0 : it->second;
}

bool QtDesktop::ChooseFile(const win::FileDialogRequest& request, const win::FileDialogHooks& hooks,
                           win::FileDialogResult& result)
{
    std::vector<QCheckBox*> checks;
    QStringList filters;
    HookedFileDialog* shown = nullptr;
    const auto choice = [&] {
        win::FileDialogResult chosen;
        for (const QString& file : shown->selectedFiles())
            chosen.paths.push_back(file.toStdString());
        chosen.filterIndex = std::max<int>(0, static_cast<int>(filters.indexOf(shown->selectedNameFilter())));
        for (const QCheckBox* check : checks)
            chosen.checkBoxes.push_back(check->isChecked());
        return chosen;
    };
    std::function<bool()> confirming;
    if (hooks.confirming)
        confirming = [&] { return hooks.confirming(choice()); };
    HookedFileDialog dialog(Text(request.title), Text(request.folder), confirming);
    shown = &dialog;
    dialog.setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(request.save           ? QFileDialog::AnyFile
                       : request.multiSelect ? QFileDialog::ExistingFiles
                       : request.fileMustExist ? QFileDialog::ExistingFile
                                               : QFileDialog::AnyFile);
    // The common dialog asks about the file a save writes, which may not be the name typed.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    // Our own check boxes need Qt's dialog rather than the desktop's.
    dialog.setOption(QFileDialog::DontUseNativeDialog, !request.checkBoxes.empty());
    for (const win::FileFilter& filter : request.filters)
        filters << NameFilter(filter);
    dialog.setNameFilters(filters);
    if (request.filterIndex >= 0 && request.filterIndex < filters.size())
        dialog.selectNameFilter(filters[request.filterIndex]);
    if (!request.fileName.empty())
        dialog.selectFile(Text(request.fileName));
    checks = AddCheckBoxes(dialog, request.checkBoxes);
    if (hooks.typeChanged)
        QObject::connect(&dialog, &QFileDialog::filterSelected, [&](const QString& filter) {
            const std::vector<win::CheckBoxRequest> boxes = hooks.typeChanged(static_cast<int>(filters.indexOf(filter)));
            for (size_t i = 0; i < boxes.size() && i < checks.size(); ++i) {
                checks[i]->setChecked(boxes[i].checked);
                checks[i]->setEnabled(boxes[i].enabled);
            }
        });
    StandAboveOwner(dialog, request.owner);
    MessagePump pump(&dialog);
    const bool accepted = dialog.exec() == QDialog::Accepted;
    result = choice();
    return accepted && !result.paths.empty();
}

bool QtDesktop::ChooseFolder(const win::FolderDialogRequest& request, win::FolderDialogResult& result)
{
    KeyboardReturning<QFileDialog> dialog(nullptr, Text(request.caption), Text(request.folder));
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    if (!request.folder.empty())
        dialog.setDirectory(Text(request.folder));
    auto* grid = qobject_cast<QGridLayout*>(dialog.layout());
    auto* status = new QLabel(Text(request.instruction.empty() ? request.status
                                                               : request.instruction + "\n" + request.status),
                              &dialog);
    if (grid)
        grid->addWidget(status, grid->rowCount(), 0, 1, grid->columnCount());
    if (request.selectionChanged)
        QObject::connect(&dialog, &QFileDialog::currentChanged, [&](const QString& path) {
            const std::string text = request.selectionChanged(path.toStdString());
            status->setText(Text(request.instruction.empty() ? text : request.instruction + "\n" + text));
        });
    const std::vector<QCheckBox*> checks = AddCheckBoxes(dialog, request.checkBoxes);
    StandAboveOwner(dialog, request.owner);
    MessagePump pump(&dialog);
    const bool accepted = dialog.exec() == QDialog::Accepted;
    result.checkBoxes.clear();
    for (const QCheckBox* check : checks)
        result.checkBoxes.push_back(check->isChecked());
    if (!accepted || dialog.selectedFiles().isEmpty())
        return false;
    result.folder = dialog.selectedFiles().first().toStdString();
    return true;
}

bool QtDesktop::PickColor(HWND owner, COLORREF initial, COLORREF& chosen)
{
    KeyboardReturning<QColorDialog> dialog(QColor(GetRValue(initial), GetGValue(initial), GetBValue(initial)));
    StandAboveOwner(dialog, owner);
    MessagePump pump(&dialog);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    const QColor color = dialog.selectedColor();
    chosen = RGB(color.red(), color.green(), color.blue());
    return true;
}

bool QtDesktop::ShowInFileManager(const std::string& path)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    QDBusMessage call = QDBusMessage::createMethodCall("org.freedesktop.FileManager1", "/org/freedesktop/FileManager1",
                                                       "org.freedesktop.FileManager1", "ShowItems");
    call << QStringList{QUrl::fromLocalFile(Text(path)).toString()} << QString();
    return bus.call(call, QDBus::Block, 3000).type() == QDBusMessage::ReplyMessage;
}

void QtDesktop::SetClipboardText(const std::string& text) { QGuiApplication::clipboard()->setText(Text(text)); }

bool QtDesktop::ClipboardText(std::string& text)
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (!data || !data->hasText())
        return false;
    text = data->text().toStdString();
    return true;
}

void QtDesktop::SetClipboardFiles(const std::vector<std::string>& paths)
{
    auto data = std::make_unique<QMimeData>();
    QList<QUrl> urls;
    for (const std::string& path : paths)
        urls << QUrl::fromLocalFile(Text(path));
    data->setUrls(urls);
    QGuiApplication::clipboard()->setMimeData(data.release());
}

bool QtDesktop::ClipboardFiles(std::vector<std::string>& paths)
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    paths.clear();
    if (!data || !data->hasUrls())
        return false;
    for (const QUrl& url : data->urls())
        if (url.isLocalFile())
            paths.push_back(url.toLocalFile().toStdString());
    return !paths.empty();
}

}  // namespace quorix::qt
