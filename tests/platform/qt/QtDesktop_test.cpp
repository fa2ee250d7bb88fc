#include "platform/qt/QtDesktop.h"

#include "platform/win32/gdi/Bitmap.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/window/Clipboard.h"
#include "platform/win32/window/CommonDialog.h"
#include "platform/win32/window/Menu.h"
#include "platform/win32/window/Message.h"
#include "platform/win32/window/MessageBox.h"
#include "platform/win32/Window.h"
#include "platform/win32/shell/Shell.h"
#include "tests/RecordingPrograms.h"
#include "tests/TestHome.h"
#include "tests/platform/qt/FakeFileManager.h"
#include "tests/platform/qt/InstalledDisplay.h"

#include <gtest/gtest.h>

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QEventLoop>
#include <QApplication>
#include <QFileDialog>
#include <QKeyEvent>
#include <QMenu>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>
#include <QUrl>

#include <QClipboard>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

using quorix::qt::QtDesktop;

namespace {

// Widgets need the widget application, made before any test makes the display.
class WidgetApplication : public testing::Environment {
public:
    void SetUp() override
    {
        static int argc = 1;
        static char name[] = "test";
        static char* argv[] = {name, nullptr};
        if (!QCoreApplication::instance())
            new QApplication(argc, argv);
    }
};

const auto* const g_environment = testing::AddGlobalTestEnvironment(new WidgetApplication);

QtDesktop& Desktop()
{
    static int argc = 1;
    static char name[] = "test";
    static char* argv[] = {name, nullptr};
    static QtDesktop desktop(argc, argv);
    return desktop;
}

void Press(QWidget* widget, int key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &release);
}

int g_ticks = 0;
void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) { ++g_ticks; }

// A bare window of our own whose messages the desktop's loops hand on.
HWND MakeWindow(const char* className, WNDPROC procedure)
{
    WNDCLASSA wc{};
    wc.lpfnWndProc = procedure;
    wc.lpszClassName = className;
    RegisterClassA(&wc);
    return CreateWindowExA(0, className, "", WS_POPUP, 0, 0, 20, 20, nullptr, nullptr, nullptr, nullptr);
}

class QtDesktopTest : public testing::Test {
protected:
    void SetUp() override { Desktop(); }
    void TearDown() override { QtDesktop::SetShownHook(nullptr); }
};

TEST_F(QtDesktopTest, MenuChosenByKeysWhileTimersKeepFiring)
{
    const HMENU menu = CreatePopupMenu();
    AppendMenuA(menu, MF_STRING | MF_GRAYED, 1, "Grayed");
    AppendMenuA(menu, MF_STRING, 2, "Play\tX");
    AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuA(menu, MF_STRING, 3, "Stop");
    const HWND owner = MakeWindow("QtDesktopTestOwner", DefWindowProcA);
    ASSERT_TRUE(owner);
    g_ticks = 0;
    SetTimer(owner, 7, 5, Tick);
    QtDesktop::SetShownHook([](QWidget* widget) {
        auto* shown = qobject_cast<QMenu*>(widget);
        ASSERT_TRUE(shown);
        // Wait a little so the owner's timer has to run inside the menu's loop.
        QTimer::singleShot(150, shown, [shown] {
            Press(shown, Qt::Key_Down);  // the grayed item is skipped
            Press(shown, Qt::Key_Down);  // and so is the separator
            Press(shown, Qt::Key_Return);
        });
    });
    EXPECT_EQ(TrackPopupMenuEx(menu, TPM_RETURNCMD, 10, 10, owner, nullptr), 3);
    EXPECT_GT(g_ticks, 0);
    KillTimer(owner, 7);
    DestroyWindow(owner);
    DestroyMenu(menu);
}

// A menu opened while the queue always holds due work (a long load's timers
// and the messages they post): the menu's loop takes them from one pump at
// one depth of the stack, however long the storm lasts, and the menu ends
// when it is closed, not when the storm does.
constexpr UINT WM_STORM = WM_USER + 2;
constexpr UINT_PTR kStormTimers = 100;
constexpr uintptr_t kStackWithoutEnd = 4 << 20;

struct Storm {
    QWidget* menu = nullptr;
    std::chrono::steady_clock::time_point closing;
    // The storm blows on after the menu closed until the menu's loop has ended, or up to this.
    std::chrono::steady_clock::time_point over;
    uintptr_t top = 0;
    uintptr_t bottom = UINTPTR_MAX;
};
Storm g_storm;

void EndStorm(HWND hwnd)
{
    for (UINT_PTR id = 1; id <= kStormTimers; ++id)
        KillTimer(hwnd, id);
}

LRESULT CALLBACK Stormy(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != WM_TIMER && message != WM_STORM)
        return DefWindowProcA(hwnd, message, wParam, lParam);
    const auto now = std::chrono::steady_clock::now();
    if (message == WM_TIMER) {
        PostMessageA(hwnd, WM_STORM, 0, 0);
        // The work each timer does keeps the thread busy: some timer is always due.
        while (std::chrono::steady_clock::now() - now < std::chrono::microseconds(200)) {
        }
    }
    if (!g_storm.menu) {
        if (now >= g_storm.over)
            EndStorm(hwnd);
        return 0;
    }
    const auto here = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
    g_storm.top = std::max(g_storm.top, here);
    g_storm.bottom = std::min(g_storm.bottom, here);
    if (now >= g_storm.closing || g_storm.top - g_storm.bottom > kStackWithoutEnd) {
        g_storm.menu->close();
        g_storm.menu = nullptr;
        g_storm.over = now + std::chrono::seconds(5);
    }
    return 0;
}

TEST_F(QtDesktopTest, AMenuOpenedInAStormOfDueWorkKeepsTheStackAndEndsWhenClosed)
{
    quorix::test::TestDisplay();
    const HWND owner = MakeWindow("QtDesktopStormOwner", Stormy);
    ASSERT_TRUE(owner);
    g_storm = Storm{};
    g_storm.over = std::chrono::steady_clock::time_point::max();
    for (UINT_PTR id = 1; id <= kStormTimers; ++id)
        SetTimer(owner, id, 1, nullptr);
    QtDesktop::SetShownHook([](QWidget* widget) {
        g_storm.menu = widget;
        g_storm.closing = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    });
    const HMENU menu = CreatePopupMenu();
    AppendMenuA(menu, MF_STRING, 1, "Sort by Title");
    EXPECT_EQ(TrackPopupMenuEx(menu, TPM_RETURNCMD, 10, 10, owner, nullptr), 0);
    EXPECT_TRUE(std::chrono::steady_clock::now() < g_storm.over) << "the menu's loop waited for the storm to end";
    EndStorm(owner);
    ASSERT_NE(g_storm.top, 0u) << "the storm never reached the menu's loop";
    EXPECT_LT(g_storm.top - g_storm.bottom, 64u * 1024) << "the pump ran inside itself";
    DestroyWindow(owner);
    DestroyMenu(menu);
}

TEST_F(QtDesktopTest, AnItemsMarkIsShownAsItsIconInPlaceOfTheCheck)
{
    const DWORD red[4] = {0x00FF0000, 0x00FF0000, 0x00FF0000, 0x00FF0000};
    const HBITMAP mark = CreateBitmap(2, 2, 1, 32, red);
    const HMENU menu = CreatePopupMenu();
    AppendMenuA(menu, MF_STRING | MF_CHECKED, 1, "Plain");
    AppendMenuA(menu, MF_STRING, 2, "Clear History");
    SetMenuItemBitmaps(menu, 2, MF_BYCOMMAND, mark, mark);
    const HWND owner = MakeWindow("QtDesktopMarkOwner", DefWindowProcA);
    QtDesktop::SetShownHook([](QWidget* widget) {
        auto* shown = qobject_cast<QMenu*>(widget);
        ASSERT_TRUE(shown);
        const QList<QAction*> actions = shown->actions();
        ASSERT_EQ(actions.size(), 2);
        EXPECT_TRUE(actions[0]->icon().isNull());
        EXPECT_TRUE(actions[0]->isChecked());
        ASSERT_FALSE(actions[1]->icon().isNull());
        EXPECT_FALSE(actions[1]->isCheckable());
        EXPECT_EQ(actions[1]->icon().pixmap(2, 2).toImage().pixelColor(1, 1), QColor(255, 0, 0));
        shown->close();
    });
    EXPECT_EQ(TrackPopupMenuEx(menu, TPM_RETURNCMD, 10, 10, owner, nullptr), 0);
    DestroyWindow(owner);
    DestroyMenu(menu);
    DeleteObject(mark);
}

TEST_F(QtDesktopTest, MessageBoxAnsweredByKeys)
{
    QtDesktop::SetShownHook([](QWidget* widget) { Press(widget, Qt::Key_Return); });
    EXPECT_EQ(MessageBoxA(nullptr, "Overwrite?", "Quorix", MB_YESNO | MB_DEFBUTTON2), IDNO);
    QtDesktop::SetShownHook([](QWidget* widget) { Press(widget, Qt::Key_Escape); });
    EXPECT_EQ(MessageBoxA(nullptr, "Really?", "Quorix", MB_YESNOCANCEL | MB_ICONQUESTION), IDCANCEL);
}

// A message the box's pump hands on may open a loop that Qt runs (a file
// dialog's own box, asked by a key): the program's timers go on inside it.
constexpr UINT WM_OPEN_LOOP = WM_USER + 1;
QWidget* g_shownBox = nullptr;
QEventLoop* g_innerLoop = nullptr;

void CALLBACK TickInsideTheLoop(HWND, UINT, UINT_PTR, DWORD)
{
    if (++g_ticks == 3 && g_innerLoop)
        g_innerLoop->quit();
}

LRESULT CALLBACK OpensALoop(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != WM_OPEN_LOOP)
        return DefWindowProcA(hwnd, message, wParam, lParam);
    QEventLoop loop;
    g_innerLoop = &loop;
    SetTimer(hwnd, 8, 5, TickInsideTheLoop);
    // Without its ticks the loop would wait for ever: a bound for the test.
    QTimer::singleShot(3000, &loop, &QEventLoop::quit);
    loop.exec();
    g_innerLoop = nullptr;
    KillTimer(hwnd, 8);
    Press(g_shownBox, Qt::Key_Return);
    return 0;
}

TEST_F(QtDesktopTest, TimersGoOnInsideALoopOpenedByWhatTheBoxHandedOn)
{
    const HWND opener = MakeWindow("QtDesktopLoopOpener", OpensALoop);
    ASSERT_TRUE(opener);
    g_ticks = 0;
    QtDesktop::SetShownHook([opener](QWidget* widget) {
        g_shownBox = widget;
        PostMessageA(opener, WM_OPEN_LOOP, 0, 0);
    });
    EXPECT_EQ(MessageBoxA(nullptr, "Replace?", "Quorix", MB_YESNO | MB_DEFBUTTON2), IDNO);
    EXPECT_GE(g_ticks, 3) << "the program's timer stood still while the inner loop ran";
    DestroyWindow(opener);
}

// While a menu or a box of Qt's is open and our queue holds nothing due,
// Qt's loop sleeps: no tick polls the queue. A post from another thread
// wakes it and is handed on at once.
constexpr UINT WM_FROM_THREAD = WM_USER + 3;
QWidget* g_heldOpen = nullptr;
bool g_postHandedOn = false;

LRESULT CALLBACK ClosesOnPost(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != WM_FROM_THREAD)
        return DefWindowProcA(hwnd, message, wParam, lParam);
    g_postHandedOn = true;
    g_heldOpen->close();
    return 0;
}

TEST_F(QtDesktopTest, AnOpenMenuOrBoxSleepsUntilAPostFromAnotherThread)
{
    quorix::test::TestDisplay();
    const HWND window = MakeWindow("QtDesktopPostTarget", ClosesOnPost);
    ASSERT_TRUE(window);
    const HMENU menu = CreatePopupMenu();
    AppendMenuA(menu, MF_STRING, 1, "Sort by Title");
    const std::pair<const char*, std::function<void()>> kinds[] = {
        {"menu", [&] { TrackPopupMenuEx(menu, TPM_RETURNCMD, 10, 10, window, nullptr); }},
        {"box", [] { MessageBoxA(nullptr, "Replace?", "Quorix", MB_YESNO); }},
    };
    for (const auto& [kind, open] : kinds) {
        SCOPED_TRACE(kind);
        g_postHandedOn = false;
        int sleeps = 0;
        std::thread poster;
        QtDesktop::SetShownHook([&](QWidget* widget) {
            g_heldOpen = widget;
            const auto counting = QObject::connect(QAbstractEventDispatcher::instance(),
                                                   &QAbstractEventDispatcher::aboutToBlock, widget, [&] { ++sleeps; });
            // Held open with nothing due, then the post comes.
            QTimer::singleShot(500, widget, [&, counting] {
                QObject::disconnect(counting);
                poster = std::thread([window] { PostMessageA(window, WM_FROM_THREAD, 0, 0); });
            });
            // A bound for the test, should the post never be handed on.
            QTimer::singleShot(10000, widget, [widget] { widget->close(); });
        });
        open();
        poster.join();
        EXPECT_TRUE(g_postHandedOn);
        // Once shown, it sleeps a few times at most (the box's own start, the
        // held time's end); a pump on a timer wakes dozens of times.
        EXPECT_LE(sleeps, 6);
    }
    DestroyWindow(window);
    DestroyMenu(menu);
}

// Qt breaks a box's text at blanks only: a long path must still fit the screen, whole.
TEST_F(QtDesktopTest, AMessageBoxWithALongPathStaysInsideTheScreen)
{
    const std::string path = "/music/" + std::string(300, 'a') + "/" + std::string(300, 'b') + "/song.flac";
    int width = 0, room = 0;
    QString shown;
    QtDesktop::SetShownHook([&](QWidget* widget) {
        width = widget->frameGeometry().width();
        room = widget->screen()->availableGeometry().width();
        if (const auto* box = qobject_cast<QMessageBox*>(widget))
            shown = box->text();
        Press(widget, Qt::Key_Return);
    });
    EXPECT_EQ(MessageBoxA(nullptr, ("Failed to create '" + path + "'").c_str(), "Quorix", MB_OK), IDOK);
    EXPECT_GT(width, 0);
    EXPECT_LE(width, room);
    shown.remove(QChar(0x200B));
    EXPECT_EQ(shown.toStdString(), "Failed to create '" + path + "'");
}

TEST_F(QtDesktopTest, FileDialogAnsweredProgrammatically)
{
    const std::string folder = quorix::test::Home().string();
    for (const char* name : {"a.mp3", "b.MP3", "c.ogg"})
        std::ofstream(folder + "/" + name) << "x";
    QtDesktop::SetShownHook([](QWidget* widget) {
        auto* dialog = qobject_cast<QFileDialog*>(widget);
        ASSERT_TRUE(dialog);
        dialog->selectNameFilter(dialog->nameFilters().at(1));
        dialog->selectFile("\"a.mp3\" \"b.MP3\"");
        QMetaObject::invokeMethod(dialog, "accept");
    });
    char buffer[512] = "";
    OPENFILENAMEA ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.lpstrFilter = "All\0*.MP3;*.OGG\0MPEG (*.mp3)\0*.MP3\0";
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = buffer;
    ofn.nMaxFile = sizeof buffer;
    ofn.lpstrInitialDir = folder.c_str();
    ofn.Flags = OFN_EXPLORER | OFN_ALLOWMULTISELECT | OFN_FILEMUSTEXIST;
    ASSERT_TRUE(GetOpenFileNameA(&ofn));
    EXPECT_EQ(ofn.nFilterIndex, 2u);
    EXPECT_STREQ(buffer, folder.c_str());
    EXPECT_EQ(ofn.nFileOffset, folder.size() + 1);
    std::vector<std::string> names;
    for (const char* name = buffer + ofn.nFileOffset; *name; name += std::strlen(name) + 1)
        names.push_back(name);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"a.mp3", "b.MP3"}));
}

TEST_F(QtDesktopTest, ClipboardRoundTripsThroughQt)
{
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    const char text[] = "\xE2\x99\xAB song";
    const HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, sizeof text);
    std::memcpy(GlobalLock(block), text, sizeof text);
    SetClipboardData(CF_TEXT, block);
    CloseClipboard();
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), text);

    Desktop().SetClipboardFiles({"/tmp/x y.mp3"});
    ASSERT_TRUE(IsClipboardFormatAvailable(CF_HDROP));
    ASSERT_TRUE(OpenClipboard(nullptr));
    char name[64] = "";
    DragQueryFileA(static_cast<HDROP>(GetClipboardData(CF_HDROP)), 0, name, sizeof name);
    CloseClipboard();
    EXPECT_STREQ(name, "/tmp/x y.mp3");
}

// The file manager is asked to show the file through the session bus; without
// one there the folder opens. Either way the path travels as one argument.
TEST_F(QtDesktopTest, ExplorerSelectShowsTheFileInTheFileManagerOrOpensItsFolder)
{
    const std::filesystem::path home = quorix::test::Home();
    quorix::test::PrivateSessionBus bus(home);
    ASSERT_FALSE(bus.Address().empty());
    quorix::test::RecordingPrograms programs(home);
    const std::filesystem::path song = home / "a \"b\"; $(x) 'c' #.mp3";
    std::ofstream(song) << "x";
    const std::string select = "/e,/select,\"" + song.string() + "\"";
    const auto explore = [&] {
        return reinterpret_cast<INT_PTR>(
            ShellExecuteA(nullptr, "open", "explorer.exe", select.c_str(), nullptr, SW_SHOWNORMAL));
    };

    EXPECT_GT(explore(), 32);
    EXPECT_EQ(programs.Arguments("xdg-open"), std::vector<std::string>{home.string()});

    {
        quorix::test::FakeFileManager fileManager(bus);
        EXPECT_GT(explore(), 32);
        EXPECT_EQ(fileManager.Calls(),
                  QStringList{QUrl::fromLocalFile(QString::fromStdString(song.string())).toString() + " startup:"});
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_FALSE(std::filesystem::exists(home / "xdg-open.args")) << "the folder opened as well";
}

}  // namespace
