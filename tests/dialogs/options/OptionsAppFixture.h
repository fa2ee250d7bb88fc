#pragma once
// The running program offscreen with its own component windows, so that its
// options command opens the real dialog; a test gives stages that run one by
// one, each once its condition holds, from a timer inside whichever loop runs.

#include "app/QuorixApp.h"
#include "app/window/QuorixWnd.h"
#include "dialogs/options/OptionsDialog.h"
#include "tests/TestHome.h"
#include "tests/skin/controls/ModalScript.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <chrono>
#include <deque>
#include <functional>
#include <string>
#include <vector>

class OptionsAppFixture : public testing::Test {
protected:
    struct Stage {
        std::function<bool()> ready;
        std::function<void()> action;
    };

    // The desktop's files that registering the file types writes go to the test's own data and configuration folders.
    void SetUp() override
    {
        setenv("SDL_AUDIODRIVER", "quorix-test-none", 1);
        setenv("XDG_RUNTIME_DIR", quorix::test::PrivateRuntimeFolder().c_str(), 1);
        setenv("XDG_DATA_HOME", (quorix::test::Home() / "data").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (quorix::test::Home() / "config").c_str(), 1);
    }
    void TearDown() override
    {
        unsetenv("XDG_RUNTIME_DIR");
        unsetenv("XDG_DATA_HOME");
        unsetenv("XDG_CONFIG_HOME");
    }

    // The stages run in order; the main window closes after the last, or
    // once the time for a run has passed, leaving unfinished set (and pending
    // naming the stage that never came). Counted on the clock, not in ticks:
    // a loaded machine starts the program slowly, and the close waits for a
    // main window to take it.
    void RunStages(std::vector<Stage> stages)
    {
        using namespace std::chrono_literals;
        constexpr auto kLongestRun = 45s;
        const auto deadline = std::chrono::steady_clock::now() + kLongestRun;
        size_t next = 0;
        bool busy = false, givenUp = false;
        const auto step = [&] {
            if (std::chrono::steady_clock::now() >= deadline) {
                if (!givenUp && next < stages.size() && GQuorixWnd && GQuorixWnd->m_hWnd) {
                    givenUp = true;
                    if (COptionsDialog* open = COptionsDialog::GetOpen())
                        open->EndDialog(IDCANCEL);
                    GQuorixWnd->PostMessage(WM_CLOSE);
                }
                return;
            }
            if (busy || next >= stages.size() || !GQuorixWnd)
                return;
            if (stages[next].ready && !stages[next].ready())
                return;
            busy = true;
            stages[next].action();
            busy = false;
            if (++next == stages.size())
                GQuorixWnd->PostMessage(WM_CLOSE);
        };
        // A tick comes every 5 ms at the most: steps for twice the time.
        std::deque<std::function<void()>> steps(2 * kLongestRun / 5ms, step);
        char name[] = "quorix";
        char* argv[] = {name, nullptr};
        app.m_argc = 1;
        app.m_argv = argv;
        ModalScript script(std::move(steps));
        app.InitInstance();
        unfinished = next < stages.size();
        pending = next;
    }

    // The main window's options command (Ctrl+O); posted, so that the stage
    // returns before the dialog's loop runs.
    static Stage OpenOptions()
    {
        return {[] { return GQuorixWnd && GQuorixWnd->m_hWnd && !COptionsDialog::GetOpen(); },
                [] { GQuorixWnd->PostMessage(WM_COMMAND, 255, 0); }};
    }
    static Stage WhenOpen(std::function<void(COptionsDialog&)> action)
    {
        return {[] { return COptionsDialog::GetOpen() && ::IsWindowVisible(COptionsDialog::GetOpen()->m_hWnd); },
                [action] { action(*COptionsDialog::GetOpen()); }};
    }
    static Stage WhenClosed(std::function<void()> action)
    {
        return {[] { return COptionsDialog::GetOpen() == nullptr; }, std::move(action)};
    }

    // A press and release in the middle of a control, as the mouse gives them.
    static void Click(CWnd& control)
    {
        RECT client{};
        ::GetClientRect(control.m_hWnd, &client);
        const LPARAM middle = MAKELPARAM(client.right / 2, client.bottom / 2);
        ::SendMessageA(control.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, middle);
        ::SendMessageA(control.m_hWnd, WM_LBUTTONUP, 0, middle);
    }

    CQuorixApp app;
    bool unfinished = false;
    size_t pending = 0;
};
