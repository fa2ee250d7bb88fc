#pragma once
// The fixture of the whole-program tests: a desktop of the test's own (Xvfb
// with openbox), a program folder and music folder of its own, and the
// `quorix` of this build started there with the no-sound device, as a person
// starts it. Tests drive it only from outside (XTest input, command lines, a
// second start, signals) and check what a person sees and keeps: the windows
// on the screen, their pixels, and the files the program writes.

#include "tests/TemporaryFolder.h"
#include "tests/TestFiles.h"
#include "tests/program/Desktop.h"
#include "tests/program/Screen.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

namespace quorix::test {

// The main window's title while no song plays.
inline constexpr const char* kIdleTitle = "Quorix Audio Player v" QUORIX_VERSION;

// Points of the built-in skin's main window, from its top-left corner.
struct MainWindowPoint {
    int x, y;
};
inline constexpr MainWindowPoint kPlayPauseButton{77, 85};
inline constexpr MainWindowPoint kStopButton{105, 85};
inline constexpr MainWindowPoint kNextButton{132, 85};
inline constexpr MainWindowPoint kCloseButton{385, 13};
inline constexpr MainWindowPoint kToolpoolButton{72, 724};
// Below the playlist's rows, where a click changes nothing.
inline constexpr MainWindowPoint kPlaylistSpace{200, 600};
// The song line with the time at its right, and the visual-effects panel.
struct MainWindowArea {
    int x, y, width, height;
};
inline constexpr MainWindowArea kTimeText{290, 28, 100, 18};
inline constexpr MainWindowArea kVolumeBar{255, 75, 140, 20};
inline constexpr MainWindowArea kSeekBar{14, 52, 372, 8};
inline constexpr MainWindowArea kVisualEffects{8, 112, 384, 66};
inline constexpr MainWindowArea kPlaylistRows{8, 186, 360, 60};
inline constexpr int kPlaylistRowHeight = 13;

class ProgramTest : public testing::Test {
protected:
    void SetUp() override
    {
        for (const char* program : {"Xvfb", "openbox", "xdotool", "sox", "flac"})
            if (!OnPath(program))
                GTEST_SKIP() << program << " is not installed (tools/install-deps)";
        NewDesktop();
    }

    // A desktop of the test's own, also in place of one whose X server went away.
    void NewDesktop()
    {
        screen.reset();
        desktop.emplace();
        ASSERT_TRUE(desktop->ready) << desktop->problem;
        screen.emplace(desktop->display);
        ASSERT_TRUE(screen->IsOpen());
    }

    void TearDown() override
    {
        if (HasFailure())
            KeepEvidence();
        player.reset();
    }

    // A FLAC file of a tone sweeping up from the frequency and swelling four
    // times a second (so that any picture of it moves all along), tagged with
    // the artist "Tester" and the title.
    std::filesystem::path Song(const std::string& title, int seconds = 2, int frequency = 440)
    {
        const auto path = music.Path() / (title + ".flac");
        const auto wave = music.Path() / (title + ".wav");
        Output("sox -n -r 44100 -c 2 -b 16 '" + wave.string() + "' synth " + std::to_string(seconds) + " sine " +
               std::to_string(frequency) + "-" + std::to_string(4 * frequency) + " tremolo 4 90 >/dev/null 2>&1");
        Output("flac -s -f -T ARTIST=Tester -T 'TITLE=" + title + "' -o '" + path.string() + "' '" + wave.string() +
               "' >/dev/null 2>&1");
        std::filesystem::remove(wave);
        EXPECT_TRUE(std::filesystem::exists(path)) << path;
        return path;
    }

    // Starts the player with the arguments; returns once its main window shows.
    void Start(const std::vector<std::string>& arguments = {})
    {
        Launch(arguments);
        WaitMainWindow();
    }

    // Starts the player with the arguments and returns at once: what the
    // start shows before its main window is the test's to answer.
    void Launch(const std::vector<std::string>& arguments = {})
    {
        m_mainId = 0;
        player.emplace(Command(arguments), PlayerEnvironment(), (home.Path() / "output.txt").string(), -1, fileRights);
    }

    void WaitMainWindow()
    {
        ASSERT_TRUE(WaitFor([&] { return MainWindow().has_value(); }, std::chrono::seconds(60)))
            << "the main window never showed";
        // Ready for input once it has drawn its first frame.
        std::this_thread::sleep_for(std::chrono::seconds(1));
    }

    // A box of a start that has no main window yet, whose name holds the
    // text, once drawn and standing still: looked for among all windows, as
    // no main window tells the others apart yet.
    std::optional<ScreenWindow> WaitStartBox(const std::string& name, std::chrono::milliseconds limit)
    {
        std::optional<ScreenWindow> box;
        const bool shown = WaitFor(
            [&] {
                const std::optional<ScreenWindow> before = box;
                box.reset();
                for (const ScreenWindow& window : screen->Windows())
                    if (window.name.find(name) != std::string::npos)
                        box = window;
                std::this_thread::sleep_for(std::chrono::milliseconds(200));
                return box && before && box->x == before->x && box->y == before->y &&
                       screen->Grab(*box).Colours() > 1;
            },
            limit);
        return shown ? box : std::nullopt;
    }

    // A second start with its own arguments, on the same desktop and program folder.
    Child StartAgain(const std::vector<std::string>& arguments)
    {
        return Child(Command(arguments), PlayerEnvironment(), (home.Path() / "output-second.txt").string(), -1,
                     fileRights);
    }

    // The main window: the program's window in the task bar (its others
    // keep out of it), the largest should a dialog be there too.
    std::optional<ScreenWindow> MainWindow()
    {
        const std::vector<ScreenWindow> windows = screen->Windows();
        std::optional<ScreenWindow> main;
        for (const ScreenWindow& window : windows) {
            if (m_mainId) {
                if (window.id == m_mainId)
                    return window;
            } else if (IsOurs(window.name) && window.inTaskbar &&
                       (!main || window.width * window.height > main->width * main->height)) {
                main = window;
            }
        }
        if (main)
            m_mainId = main->id;
        return main;
    }

    // The next main window looked for may be another process's (a later
    // start that became the player).
    void ForgetMainWindow() { m_mainId = 0; }

    std::string Title()
    {
        const auto main = MainWindow();
        return main ? main->name : std::string();
    }

    // Until the main window's title reads the text. A title too long for a
    // task-bar button scrolls: any turn of "<text> *** " reads the text too.
    bool WaitTitle(const std::string& text, std::chrono::milliseconds limit = std::chrono::seconds(30))
    {
        return WaitFor([&] { return TitleReads(text); }, limit);
    }

    bool TitleReads(const std::string& text)
    {
        const std::string title = Title();
        const std::string round = text + " *** ";
        return title == text || (title.size() == round.size() && (round + round).find(title) != std::string::npos);
    }

    // XTest input on the main window's points.
    void Click(MainWindowPoint point)
    {
        const auto main = MainWindow();
        ASSERT_TRUE(main);
        screen->Click(main->x + point.x, main->y + point.y);
    }

    // Keys go to the window with the focus: a click on the main window
    // gives it the focus, as a person would. A loaded machine's window
    // manager hands it over late, and keys sent before go elsewhere; a box
    // of the program's own may keep it, so the wait is not a check.
    void FocusMainWindow()
    {
        Click(kPlaylistSpace);
        const auto main = MainWindow();
        if (main)
            WaitFor([&] { return KeyboardWindow() == main->id; }, std::chrono::seconds(10));
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }

    // The window that the desktop has given the keyboard; 0 when none.
    uint32_t ActiveWindow()
    {
        return static_cast<uint32_t>(std::strtoul(screen->Run("xdotool getactivewindow").c_str(), nullptr, 10));
    }

    // The window that the X server gives the keys to, which may differ from
    // the one the desktop names active; 0 when none.
    uint32_t KeyboardWindow()
    {
        return static_cast<uint32_t>(std::strtoul(screen->Run("xdotool getwindowfocus").c_str(), nullptr, 10));
    }

    // The first of the program's other windows whose name holds the text.
    std::optional<ScreenWindow> WaitWindow(const std::string& name, std::chrono::milliseconds limit = std::chrono::seconds(20))
    {
        std::optional<ScreenWindow> found;
        WaitFor(
            [&] {
                for (const ScreenWindow& window : OtherWindows())
                    if (window.name.find(name) != std::string::npos) {
                        found = window;
                        return true;
                    }
                return false;
            },
            limit);
        return found;
    }

    // The window once it has drawn itself and stands still: one just mapped
    // may yet be placed by the window manager, and takes no input before.
    std::optional<ScreenWindow> WaitShown(const std::string& name, std::chrono::milliseconds limit = std::chrono::seconds(20))
    {
        std::optional<ScreenWindow> before, now;
        const bool shown = WaitFor(
            [&] {
                before = now;
                now = WaitWindow(name, std::chrono::milliseconds(0));
                std::this_thread::sleep_for(std::chrono::milliseconds(200));
                return before && now && before->x == now->x && before->y == now->y &&
                       screen->Grab(*now).Colours() > 1;
            },
            limit);
        return shown ? now : std::nullopt;
    }

    Pixels Grab(MainWindowArea area)
    {
        const auto main = MainWindow();
        return main ? screen->Grab(main->x + area.x, main->y + area.y, area.width, area.height) : Pixels{};
    }

    // The playlist's rows that show anything, from the top.
    int RowsShown()
    {
        const Pixels rows = Grab(kPlaylistRows);
        if (rows.rgb.empty())
            return 0;
        const uint32_t paper = rows.At(rows.width - 1, rows.height - 1);
        int shown = 0;
        for (int row = 0; (row + 1) * kPlaylistRowHeight <= rows.height; ++row) {
            bool inked = false;
            for (int y = row * kPlaylistRowHeight; y < (row + 1) * kPlaylistRowHeight && !inked; ++y)
                for (int x = 0; x < rows.width && !inked; ++x)
                    inked = rows.At(x, y) != paper;
            if (!inked)
                break;
            ++shown;
        }
        return shown;
    }

    // Until the playlist shows that many rows and nothing below them: a list
    // changed is drawn a while after, later still on a loaded machine.
    bool WaitRowsShown(int count, std::chrono::milliseconds limit = std::chrono::seconds(60))
    {
        return WaitFor([&] { return RowsShown() == count; }, limit);
    }

    // The windows on the screen beside the main window.
    std::vector<ScreenWindow> OtherWindows()
    {
        std::vector<ScreenWindow> others;
        const auto main = MainWindow();
        for (const ScreenWindow& window : screen->Windows())
            if (IsOurs(window.name) && (!main || window.id != main->id))
                others.push_back(window);
        return others;
    }

    // The value of "name:" in the settings file's block, as written there:
    // Setting({"toolpool", "equalizer"}, "preset") gives "0".
    std::string Setting(const std::vector<std::string>& blocks, const std::string& name)
    {
        std::string text = ReadBytes(home.Path() / "quorix.cfg");
        std::string indent = "\t";
        for (const std::string& block : blocks) {
            std::smatch found;
            if (!std::regex_search(text, found,
                                   std::regex("\n" + indent + block + "\r?\n" + indent + "\\{([^]*?)\n" + indent + "\\}")))
                return {};
            text = found[1];
            indent += "\t";
        }
        std::smatch value;
        if (!std::regex_search(text, value, std::regex("\n" + indent + name + ":\\s*([^;]*);")))
            return {};
        return value[1];
    }

    // The environment of the player and of a second start.
    Environment PlayerEnvironment() const
    {
        const char* sanitizer = std::getenv("ASAN_OPTIONS");
        Environment all = environment;
        all.insert(all.end(), {{"DISPLAY", desktop->display},
                {"QUORIX_HOME", home.Path().string()},
                {"XDG_RUNTIME_DIR", runtime.Path().string()},
                // No such driver: the engine keeps time on its no-sound device.
                {"SDL_AUDIODRIVER", "quorix-test-none"},
                {"QT_QPA_PLATFORM", "xcb"},
                {"DBUS_SESSION_BUS_ADDRESS", sessionBus},
                {"ASAN_OPTIONS", std::string(sanitizer ? sanitizer : "") + ":detect_leaks=0"}});
        return all;
    }

    // The player's environment as a start made where there is no display has
    // it (cron, a service): no DISPLAY, and no platform chosen for Qt.
    Environment EnvironmentWithoutDisplay() const
    {
        Environment all = PlayerEnvironment();
        for (auto& [name, value] : all)
            if (name == "DISPLAY" || name == "QT_QPA_PLATFORM")
                value.clear();
        return all;
    }

    // The player's environment as a start has it whose DISPLAY outlived its
    // display (in tmux, over ssh, in cron after the session that set it
    // ended): a display that no server serves, and no platform chosen for Qt.
    Environment EnvironmentWithGoneDisplay() const
    {
        Environment all = EnvironmentWithoutDisplay();
        for (auto& [name, value] : all)
            if (name == "DISPLAY")
                value = ":8765";
        return all;
    }

    TemporaryFolder home{"quorix-program-home"};
    TemporaryFolder music{"quorix-program-music"};
    TemporaryFolder runtime{"quorix-program-runtime"};
    std::optional<Desktop> desktop;
    std::optional<Screen> screen;
    std::optional<Child> player;
    // The session bus the player finds, none when empty.
    std::string sessionBus;
    // More of the player's environment.
    Environment environment;
    // False: file permissions bind the player and a second start as they
    // bind an ordinary user, also when the tests run as root.
    bool fileRights = true;

private:
    // The window manager's and the toolkit's own windows are not the program's.
    static bool IsOurs(const std::string& name) { return name != "Openbox" && name.rfind("Qt ", 0) != 0; }

    std::vector<std::string> Command(std::vector<std::string> arguments) const
    {
        arguments.insert(arguments.begin(), QUORIX_EXECUTABLE);
        return arguments;
    }

    // A picture of the screen and the program's output for a failed test.
    void KeepEvidence()
    {
        const auto folder = std::filesystem::path(testing::TempDir()) /
                            (std::string("quorix-program-") + testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder);
        Output(desktop->Run("import -window root '" + (folder / "screen.png").string() + "'"));
        for (const char* name : {"output.txt", "output-second.txt", "quorix.cfg", "Quorix.xpl", "Quorix.log", "Error.log"})
            if (std::filesystem::exists(home.Path() / name))
                std::filesystem::copy_file(home.Path() / name, folder / name,
                                           std::filesystem::copy_options::overwrite_existing);
        std::cerr << "the screen and the program's files are kept in " << folder << "\n";
    }

    uint32_t m_mainId = 0;
};

}  // namespace quorix::test
